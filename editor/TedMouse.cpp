// The mouse: from a point of the window to a display position, clicking,
// shift-clicking, dragging (whole lines in the left margin), and double
// clicks that select a word or, in the margin, a paragraph.

#include <algorithm>

#include "editor/TedEdit.h"

namespace {
bool IsWhite(char ch) { return ch == ' ' || ch == '\t'; }
} // namespace

TLinePos TTedCustomEditor::MouseToLineCol(int x, int y) const {
    int line;
    if (y < 0)
        line = topLine_ - 1;
    else if (y >= Window().ClientHeight())
        line = topLine_ + linesInView_;
    else
        // The partial row below the last whole one counts as that row.
        line = std::min(y / lineHeight_, linesInView_ - 1) + topLine_;
    line = std::clamp(line, 1, CountLines());

    // The nearest character boundary.
    int display = (x + charWidth_ / 2 - leftMargin_) / charWidth_ + horizontalOffset_ + 1;
    int column = display > 0 ? ColumnAtDisplay(line, display) : 1;
    if (!scrollPastEnd_) column = std::min(column, list_->LineLength(line) + 1);
    int textRight = leftMargin_ + columnsInView_ * charWidth_;
    if (x >= textRight - charWidth_ / 2 && x < Window().ClientWidth()) column = horizontalOffset_ + columnsInView_;
    return {line, column};
}

TTedCursorKind TTedCustomEditor::CursorAt(int x) {
    // While the button is held the press decides what a drag selects.
    if (!mouseCaptured_) inMargin_ = x <= leftMargin_;
    return x <= leftMargin_ ? TTedCursorKind::Margin : TTedCursorKind::IBeam;
}

void TTedCustomEditor::MouseDown(int x, int y, bool shift) {
    CursorAt(x);
    // A text without a character or a line break has nowhere to go.
    if (CountParas() == 1 && list_->ParaLength(1) == 0) return;
    Window().SetMouseCapture(true);
    mouseCaptured_ = true;
    marginDrag_ = inMargin_;
    dragLast_ = {0, 0};
    if (marginDrag_) {
        int line = MouseToLineCol(x, y).Line;
        if (!shift)
            dragAnchor_ = {line, 1};
        else
            // Shift keeps the end of the selection away from the click.
            dragAnchor_ = line < selStartLine_.Line ? selEndLine_ : selStartLine_;
    }
    DragStep(x, y, shift);
}

bool TTedCustomEditor::MouseMove(int x, int y) {
    if (!mouseCaptured_) return false;
    DragStep(x, y, true);
    return x < 0 || y < 0 || x >= Window().ClientWidth() || y >= Window().ClientHeight();
}

void TTedCustomEditor::MouseUp() {
    if (!mouseCaptured_) return;
    mouseCaptured_ = false;
    Window().SetMouseCapture(false);
}

void TTedCustomEditor::DragStep(int x, int y, bool extend) {
    TLinePos at = MouseToLineCol(x, y);
    if (marginDrag_) {
        if (at.Line != dragLast_.Line) {
            // A selection that runs out of the window scrolls it; the whole
            // window is repainted once rather than band by band.
            bool outside = at.Line < topLine_ || at.Line >= topLine_ + linesInView_;
            if (at.Line < dragAnchor_.Line || y < 0)
                SelectRange(at.Line, 1, dragAnchor_.Line, dragAnchor_.Column, false);
            else if (at.Line == CountLines())
                SelectRange(dragAnchor_.Line, dragAnchor_.Column, at.Line, list_->LineLength(at.Line) + 1, true);
            else
                SelectRange(dragAnchor_.Line, dragAnchor_.Column, at.Line + 1, 1, true);
            if (outside) InvalidateText(true);
        }
    } else if (at != dragLast_) {
        MoveCaretTo(at.Line, at.Column, extend);
        Window().UpdateNow();
    }
    dragLast_ = at;
}

void TTedCustomEditor::MouseDoubleClick(int x, int y, bool shift) {
    CursorAt(x);
    if (CountParas() == 1 && list_->ParaLength(1) == 0) return;
    TLinePos at = MouseToLineCol(x, y);
    if (inMargin_)
        SelectParaAt(at.Line, shift);
    else
        SelectWordAt(at, shift);
}

void TTedCustomEditor::SelectParaAt(int line, bool shift) {
    int para = list_->LineToPara(line).Para;
    TParaPos paraStart{para, 1};
    TParaPos paraEnd{para, list_->ParaLength(para) + 1};
    bool inside = selStart_.Para == para && selEnd_.Para == para;
    if (!shift || inside)
        SelectParaRange(paraStart, paraEnd, true);
    else if (selStart_.Para < para)
        SelectParaRange(selStart_, paraEnd, true);
    else
        SelectParaRange(paraStart, selEnd_, false);
}

void TTedCustomEditor::SelectWordAt(TLinePos at, bool shift) {
    TLineStart line = list_->LineToPara(at.Line);
    TParaNode* node = list_->GetPara(line.Para);
    const char* text = node->Text();
    int n = node->Length();
    auto charAt = [text](int offset) { return text[offset - 1]; };
    int lineLength = list_->LineLength(at.Line);
    int i = line.Start + std::max(1, std::min(at.Column, lineLength));

    int first = i;
    if (i > 1 && n > 0) {
        // Back over the delimiters under the click, then over the word.
        while (i > 0 && IsWordDelimiter(charAt(i))) --i;
        while (i > 0 && !IsWordDelimiter(charAt(i))) --i;
        first = i + 1;
    }
    int end = first;
    while (end <= n && !IsWordDelimiter(charAt(end))) ++end;
    while (end <= n && IsWhite(charAt(end))) ++end;

    TParaPos wordStart{line.Para, first};
    TParaPos wordEnd{line.Para, end};
    if (!shift)
        SelectParaRange(wordStart, wordEnd, true);
    else if (std::pair(selStart_.Para, selStart_.Offset) < std::pair(wordStart.Para, wordStart.Offset))
        SelectParaRange(selStart_, wordEnd, true);
    else
        SelectParaRange(wordStart, selEnd_, false);
}
