// The mouse: from a point of the window to a display position, clicking,
// shift-clicking, dragging (whole lines in the left margin), and double
// clicks that select a word or, in the margin, a paragraph.

#include <algorithm>

#include "editor/TedEdit.h"

namespace {
bool IsWhite(char ch) { return ch == ' ' || ch == '\t'; }
} // namespace

TLinePos TTedCustomEditor::MouseToLineCol(int X, int Y) const {
    int line;
    if (Y < 0)
        line = topLine - 1;
    else if (Y >= Window().ClientHeight())
        line = topLine + linesInView;
    else
        // The partial row below the last whole one counts as that row.
        line = std::min(Y / lineHeight, linesInView - 1) + topLine;
    line = std::clamp(line, 1, CountLines());

    // The nearest character boundary.
    int display = (X + charWidth / 2 - leftMargin) / charWidth + horizontalOffset + 1;
    int column = display > 0 ? ColumnAtDisplay(line, display) : 1;
    if (!scrollPastEnd) column = std::min(column, list->LineLength(line) + 1);
    int textRight = leftMargin + columnsInView * charWidth;
    if (X >= textRight - charWidth / 2 && X < Window().ClientWidth()) column = horizontalOffset + columnsInView;
    return {line, column};
}

TTedCursorKind TTedCustomEditor::CursorAt(int X) {
    // While the button is held the press decides what a drag selects.
    if (!mouseCaptured) inMargin = X <= leftMargin;
    return X <= leftMargin ? TTedCursorKind::Margin : TTedCursorKind::IBeam;
}

void TTedCustomEditor::MouseDown(int X, int Y, bool Shift) {
    CursorAt(X);
    // A text without a character or a line break has nowhere to go.
    if (CountParas() == 1 && list->ParaLength(1) == 0) return;
    Window().SetMouseCapture(true);
    mouseCaptured = true;
    marginDrag = inMargin;
    dragLast = {0, 0};
    if (marginDrag) {
        int line = MouseToLineCol(X, Y).Line;
        if (!Shift)
            dragAnchor = {line, 1};
        else
            // Shift keeps the end of the selection away from the click.
            dragAnchor = line < selStartLine.Line ? selEndLine : selStartLine;
    }
    DragStep(X, Y, Shift);
}

bool TTedCustomEditor::MouseMove(int X, int Y) {
    if (!mouseCaptured) return false;
    DragStep(X, Y, true);
    return X < 0 || Y < 0 || X >= Window().ClientWidth() || Y >= Window().ClientHeight();
}

void TTedCustomEditor::MouseUp() {
    if (!mouseCaptured) return;
    mouseCaptured = false;
    Window().SetMouseCapture(false);
}

void TTedCustomEditor::DragStep(int X, int Y, bool Extend) {
    TLinePos at = MouseToLineCol(X, Y);
    if (marginDrag) {
        if (at.Line != dragLast.Line) {
            // A selection that runs out of the window scrolls it; the whole
            // window is repainted once rather than band by band.
            bool outside = at.Line < topLine || at.Line >= topLine + linesInView;
            if (at.Line < dragAnchor.Line || Y < 0)
                SelectRange(at.Line, 1, dragAnchor.Line, dragAnchor.Column, false);
            else if (at.Line == CountLines())
                SelectRange(dragAnchor.Line, dragAnchor.Column, at.Line, list->LineLength(at.Line) + 1, true);
            else
                SelectRange(dragAnchor.Line, dragAnchor.Column, at.Line + 1, 1, true);
            if (outside) InvalidateText(true);
        }
    } else if (at != dragLast) {
        MoveCaretTo(at.Line, at.Column, Extend);
        Window().UpdateNow();
    }
    dragLast = at;
}

void TTedCustomEditor::MouseDoubleClick(int X, int Y, bool Shift) {
    CursorAt(X);
    if (CountParas() == 1 && list->ParaLength(1) == 0) return;
    TLinePos at = MouseToLineCol(X, Y);
    if (inMargin)
        SelectParaAt(at.Line, Shift);
    else
        SelectWordAt(at, Shift);
}

void TTedCustomEditor::SelectParaAt(int Line, bool Shift) {
    int para = list->LineToPara(Line).Para;
    TParaPos paraStart{para, 1};
    TParaPos paraEnd{para, list->ParaLength(para) + 1};
    bool inside = selStart.Para == para && selEnd.Para == para;
    if (!Shift || inside)
        SelectParaRange(paraStart, paraEnd, true);
    else if (selStart.Para < para)
        SelectParaRange(selStart, paraEnd, true);
    else
        SelectParaRange(paraStart, selEnd, false);
}

void TTedCustomEditor::SelectWordAt(TLinePos At, bool Shift) {
    TLineStart line = list->LineToPara(At.Line);
    TParaNode* node = list->GetPara(line.Para);
    const char* text = node->Text();
    int n = node->Length();
    auto at = [text](int offset) { return text[offset - 1]; };
    int lineLength = list->LineLength(At.Line);
    int i = line.Start + std::max(1, std::min(At.Column, lineLength));

    int first = i;
    if (i > 1 && n > 0) {
        // Back over the delimiters under the click, then over the word.
        while (i > 0 && IsWordDelimiter(at(i))) --i;
        while (i > 0 && !IsWordDelimiter(at(i))) --i;
        first = i + 1;
    }
    int end = first;
    while (end <= n && !IsWordDelimiter(at(end))) ++end;
    while (end <= n && IsWhite(at(end))) ++end;

    TParaPos wordStart{line.Para, first};
    TParaPos wordEnd{line.Para, end};
    if (!Shift)
        SelectParaRange(wordStart, wordEnd, true);
    else if (std::pair(selStart.Para, selStart.Offset) < std::pair(wordStart.Para, wordStart.Offset))
        SelectParaRange(selStart, wordEnd, true);
    else
        SelectParaRange(wordStart, selEnd, false);
}
