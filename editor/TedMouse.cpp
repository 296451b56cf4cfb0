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
        line = view_.TopLine - 1;
    else if (y >= Window().ClientHeight())
        line = view_.TopLine + view_.LinesInView;
    else
        // The partial row below the last whole one counts as that row.
        line = std::min(y / view_.LineHeight, view_.LinesInView - 1) + view_.TopLine;
    line = std::clamp(line, 1, CountLines());

    // The nearest character boundary.
    int display = (x + view_.CharWidth / 2 - leftMargin_) / view_.CharWidth + view_.HorizontalOffset + 1;
    int column = display > 0 ? ColumnAtDisplay(line, display) : 1;
    if (!scrollPastEnd_) column = std::min(column, list_->LineLength(line) + 1);
    int textRight = leftMargin_ + view_.ColumnsInView * view_.CharWidth;
    if (x >= textRight - view_.CharWidth / 2 && x < Window().ClientWidth())
        column = view_.HorizontalOffset + view_.ColumnsInView;
    return {line, column};
}

TTedCursorKind TTedCustomEditor::CursorAt(int x) {
    // While the button is held the press decides what a drag selects.
    if (!mouse_.Captured) mouse_.InMargin = x <= leftMargin_;
    return x <= leftMargin_ ? TTedCursorKind::Margin : TTedCursorKind::IBeam;
}

void TTedCustomEditor::MouseDown(int x, int y, bool shift) {
    CursorAt(x);
    // A text without a character or a line break has nowhere to go.
    if (CountParas() == 1 && list_->ParaLength(1) == 0) return;
    Window().SetMouseCapture(true);
    mouse_.Captured = true;
    mouse_.MarginDrag = mouse_.InMargin;
    mouse_.DragLast = {0, 0};
    if (mouse_.MarginDrag) {
        int line = MouseToLineCol(x, y).Line;
        if (!shift)
            mouse_.DragAnchor = {line, 1};
        else
            // Shift keeps the end of the selection away from the click.
            mouse_.DragAnchor = line < sel_.StartLine.Line ? sel_.EndLine : sel_.StartLine;
    }
    DragStep(x, y, shift);
}

bool TTedCustomEditor::MouseMove(int x, int y) {
    if (!mouse_.Captured) return false;
    DragStep(x, y, true);
    return x < 0 || y < 0 || x >= Window().ClientWidth() || y >= Window().ClientHeight();
}

void TTedCustomEditor::MouseUp() {
    if (!mouse_.Captured) return;
    mouse_.Captured = false;
    Window().SetMouseCapture(false);
}

void TTedCustomEditor::DragStep(int x, int y, bool extend) {
    TLinePos at = MouseToLineCol(x, y);
    if (mouse_.MarginDrag) {
        if (at.Line != mouse_.DragLast.Line) {
            // A selection that runs out of the window scrolls it; the whole
            // window is repainted once rather than band by band.
            bool outside = at.Line < view_.TopLine || at.Line >= view_.TopLine + view_.LinesInView;
            if (at.Line < mouse_.DragAnchor.Line || y < 0)
                SelectRange(at.Line, 1, mouse_.DragAnchor.Line, mouse_.DragAnchor.Column, false);
            else if (at.Line == CountLines())
                SelectRange(mouse_.DragAnchor.Line, mouse_.DragAnchor.Column, at.Line, list_->LineLength(at.Line) + 1,
                            true);
            else
                SelectRange(mouse_.DragAnchor.Line, mouse_.DragAnchor.Column, at.Line + 1, 1, true);
            if (outside) InvalidateText(true);
        }
    } else if (at != mouse_.DragLast) {
        MoveCaretTo(at.Line, at.Column, extend);
        Window().UpdateNow();
    }
    mouse_.DragLast = at;
}

void TTedCustomEditor::MouseDoubleClick(int x, int y, bool shift) {
    CursorAt(x);
    if (CountParas() == 1 && list_->ParaLength(1) == 0) return;
    TLinePos at = MouseToLineCol(x, y);
    if (mouse_.InMargin)
        SelectParaAt(at.Line, shift);
    else
        SelectWordAt(at, shift);
}

void TTedCustomEditor::SelectParaAt(int line, bool shift) {
    int para = list_->LineToPara(line).Para;
    TParaPos paraStart{para, 1};
    TParaPos paraEnd{para, list_->ParaLength(para) + 1};
    bool inside = sel_.Start.Para == para && sel_.End.Para == para;
    if (!shift || inside)
        SelectParaRange(paraStart, paraEnd, true);
    else if (sel_.Start.Para < para)
        SelectParaRange(sel_.Start, paraEnd, true);
    else
        SelectParaRange(paraStart, sel_.End, false);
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
    else if (std::pair(sel_.Start.Para, sel_.Start.Offset) < std::pair(wordStart.Para, wordStart.Offset))
        SelectParaRange(sel_.Start, wordEnd, true);
    else
        SelectParaRange(wordStart, sel_.End, false);
}
