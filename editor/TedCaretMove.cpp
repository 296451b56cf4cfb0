// Caret movement, the selection, markers, and keeping every position valid
// while the shared store changes.

#include <algorithm>
#include <cstring>

#include "editor/TedEdit.h"
#include "editor/TedExcept.h"

namespace {
bool Before(TParaPos a, TParaPos b) { return a.Para < b.Para || (a.Para == b.Para && a.Offset < b.Offset); }
} // namespace

bool TTedCustomEditor::IsWordDelimiter(char Ch) { return Ch != '\0' && std::strchr(WordDelimiters, Ch) != nullptr; }

void TTedCustomEditor::SetCaretDirect(int line, int column) {
    caretLine = std::clamp(line, 1, CountLines());
    caretCol = std::clamp(column, 1, MaxColumn(caretLine));
    TLineStart start = list->LineToPara(caretLine);
    caretPara = start.Para;
    lineStart = start.Start;
}

TParaPos TTedCustomEditor::ClampToPara(TParaPos pos) const {
    int para = std::clamp(pos.Para, 1, list->ParaCount());
    return {para, std::clamp(pos.Offset, 1, list->ParaLength(para) + 1)};
}

void TTedCustomEditor::UpdateSelectionLines() {
    selStartLine = list->ParaToLine(selStart.Para, selStart.Offset);
    selEndLine = list->ParaToLine(selEnd.Para, selEnd.Offset);
}

void TTedCustomEditor::MoveCaretBy(int DeltaColumn, int DeltaLine, bool KeepRow, bool Extend, bool Absolute) {
    int row = 0;
    if (CaretLineInWindow())
        row = caretLine - topLine;
    else
        KeepRow = false;

    int count = CountLines();
    int oldLine = caretLine;
    int newLine = std::max(1, caretLine + DeltaLine);
    if (newLine > count) {
        if (caretLine == count) return;
        newLine = count;
    }
    int column = caretCol;
    // No remembered column: a short line on the way clamps it for good.
    if (newLine != caretLine && !Absolute) column = ColumnAtDisplay(newLine, DisplayColumn(caretLine, caretCol));
    caretLine = newLine;
    caretCol = std::clamp(column + DeltaColumn, 1, MaxColumn(newLine));
    TLineStart start = list->LineToPara(newLine);
    caretPara = start.Para;
    lineStart = start.Start;

    if (Extend)
        ExtendSelection(true);
    else
        CollapseSelection(true);

    if (!KeepRow && CaretVisible()) {
        PlaceCaret();
        return;
    }
    int top;
    if (KeepRow)
        top = caretLine - row;
    else if (caretLine < topLine)
        top = caretLine;
    else if (caretLine >= topLine + linesInView)
        top = caretLine - linesInView + 1;
    else
        top = topLine;
    top = std::max({top, 1, caretLine - linesInView + 1});

    int u = CaretDisplayColumn();
    int v = horizontalOffset;
    int offset = v;
    if (u <= v)
        offset = u > 2 ? u - 1 : 0;
    else if (u > v + columnsInView)
        offset = u - columnsInView;
    // Going on to a later line (typing that wraps, moving down) returns the
    // view to the left edge, but only where the caret stays in view there.
    if (offset != v && caretLine > oldLine && u <= columnsInView) offset = 0;
    ScrollBy(offset - v, top - topLine);
}

void TTedCustomEditor::MoveCaretTo(int Line, int Column, bool Extend) {
    MoveCaretBy(Column - caretCol, Line - caretLine, false, Extend, true);
}

void TTedCustomEditor::MoveCaretToPara(int Para, int Offset, bool Extend) {
    TLinePos pos = list->ParaToLine(Para, Offset);
    MoveCaretTo(pos.Line, pos.Column, Extend);
}

void TTedCustomEditor::SetCaretLineCol(int Line, int Column) {
    if (Line < 1 || Line > CountLines() || Column < 1) throw EInvalidLineOrPara();
    MoveCaretTo(Line, Column, false);
}

void TTedCustomEditor::ExtendSelection(bool Repaint) {
    TParaPos p = ClampToPara({caretPara, CaretOffset()});
    TParaPos oldStart = selStart;
    TParaPos oldEnd = selEnd;
    TLinePos oldStartLine = selStartLine;
    TLinePos oldEndLine = selEndLine;
    if (caretEnd == selStart)
        selStart = p;
    else
        selEnd = p;
    if (Before(selEnd, selStart)) std::swap(selStart, selEnd);
    caretEnd = p;
    if (selStart == oldStart && selEnd == oldEnd) return;
    UpdateSelectionLines();
    if (!Repaint) return;
    int first = caretLine;
    int last = caretLine;
    auto include = [&](int line) {
        first = std::min(first, line);
        last = std::max(last, line);
    };
    if (selStartLine.Line != oldStartLine.Line) {
        include(oldStartLine.Line);
        include(selStartLine.Line);
    }
    if (selEndLine.Line != oldEndLine.Line) {
        include(oldEndLine.Line);
        include(selEndLine.Line);
    }
    RepaintLines(first, last);
}

void TTedCustomEditor::CollapseSelection(bool Repaint) {
    bool had = HasSelection();
    int oldFirst = selStartLine.Line;
    int oldLast = selEndLine.Line;
    selStart = selEnd = caretEnd = ClampToPara({caretPara, CaretOffset()});
    UpdateSelectionLines();
    if (Repaint && had) RepaintLines(oldFirst, oldLast);
}

void TTedCustomEditor::SetSelectionDirect(TParaPos from, TParaPos to) {
    selStart = from;
    selEnd = to;
    if (Before(selEnd, selStart)) std::swap(selStart, selEnd);
    caretEnd = to;
    UpdateSelectionLines();
}

void TTedCustomEditor::SelectRange(int Line1, int Col1, int Line2, int Col2, bool CaretAtEnd) {
    if (list->ByteCount() == 0) return;
    int count = CountLines();
    Line1 = std::clamp(Line1, 1, count);
    Line2 = std::clamp(Line2, 1, count);
    Col1 = std::clamp(Col1, 1, list->LineLength(Line1) + 1);
    Col2 = std::clamp(Col2, 1, list->LineLength(Line2) + 1);
    if (CaretAtEnd) {
        SetCaretDirect(Line1, Col1);
        CollapseSelection(true);
        MoveCaretTo(Line2, Col2, true);
    } else {
        SetCaretDirect(Line2, Col2);
        CollapseSelection(true);
        MoveCaretTo(Line1, Col1, true);
    }
}

void TTedCustomEditor::SelectAll(bool CaretAtEnd) { SelectRange(1, 1, MaxInt32, MaxParaLength, CaretAtEnd); }

// --- Markers -------------------------------------------------------------------

void TTedCustomEditor::PlaceMarker(int Index) {
    if (Index < 0 || Index >= TParaList::MarkerCount) return;
    list->SetMarker(Index, caretPara, CaretOffset());
    InvalidateText(false);
}

void TTedCustomEditor::PlaceMarkerAt(int Index, int Line, int Column) {
    if (Index < 0 || Index >= TParaList::MarkerCount) return;
    if (Line < 1 || Line > CountLines() || Column < 1) throw EInvalidLineOrCol();
    list->SetMarkerAtLine(Index, Line, Column);
    InvalidateText(false);
}

void TTedCustomEditor::JumpToMarker(int Index) {
    if (Index < 0 || Index >= TParaList::MarkerCount) return;
    TParaPos marker = list->Marker(Index);
    if (marker.Para == 0 || marker.Offset == 0) return;
    MoveCaretToPara(marker.Para, marker.Offset, false);
}

// --- Movement commands -----------------------------------------------------------

void TTedCustomEditor::MoveLeft(bool extend) {
    if (CaretOffset() >= 2)
        MoveCaretToPara(caretPara, CaretOffset() - 1, extend);
    else if (caretLine != 1 && wrapAtLeft)
        MoveCaretTo(caretLine - 1, list->LineLength(caretLine - 1) + 1, extend);
}

void TTedCustomEditor::MoveRight(bool extend) {
    if (CaretOffset() <= list->ParaLength(caretPara) || scrollPastEnd)
        MoveCaretToPara(caretPara, CaretOffset() + 1, extend);
    else
        MoveCaretTo(caretLine + 1, 1, extend);
}

void TTedCustomEditor::MoveEnd(bool extend) {
    int length = list->LineLength(caretLine);
    // Before the last character of a line that wraps: after it would be the
    // start of the next line.
    if (lineStart + length < list->ParaLength(caretPara))
        MoveCaretTo(caretLine, length, extend);
    else
        MoveCaretTo(caretLine, length + 1, extend);
}

void TTedCustomEditor::MoveWordLeft(bool extend) {
    int a = CaretOffset();
    if (a > 1) {
        TParaNode* para = list->GetPara(caretPara);
        const char* text = para->Text();
        int i = std::min(a, para->Length() + 1) - 1;
        while (i > 0 && IsWordDelimiter(text[i - 1])) --i;
        while (i > 0 && !IsWordDelimiter(text[i - 1])) --i;
        MoveCaretToPara(caretPara, i + 1, extend);
    } else if (caretPara > 1) {
        MoveCaretTo(caretLine - 1, list->LineLength(caretLine - 1) + 1, extend);
    }
}

void TTedCustomEditor::MoveWordRight(bool extend) {
    int a = CaretOffset();
    TParaNode* para = list->GetPara(caretPara);
    int n = para->Length();
    if (a > n) {
        MoveCaretTo(caretLine + 1, 1, extend);
        return;
    }
    const char* text = para->Text();
    int i = a;
    while (i <= n && !IsWordDelimiter(text[i - 1])) ++i;
    while (i <= n && IsWordDelimiter(text[i - 1])) ++i;
    MoveCaretToPara(caretPara, i, extend);
}

bool TTedCustomEditor::MoveCommand(TTedCommand Command) {
    switch (Command) {
    case ccLeft: MoveLeft(false); break;
    case ccExtendLeft: MoveLeft(true); break;
    case ccRight: MoveRight(false); break;
    case ccExtendRight: MoveRight(true); break;
    case ccUp: MoveCaretBy(0, -1, false, false, false); break;
    case ccExtendUp: MoveCaretBy(0, -1, false, true, false); break;
    case ccDown: MoveCaretBy(0, 1, false, false, false); break;
    case ccExtendDown: MoveCaretBy(0, 1, false, true, false); break;
    case ccHome: MoveCaretTo(caretLine, 1, false); break;
    case ccExtendHome: MoveCaretTo(caretLine, 1, true); break;
    case ccEnd: MoveEnd(false); break;
    case ccExtendEnd: MoveEnd(true); break;
    case ccWordLeft: MoveWordLeft(false); break;
    case ccExtWordLeft: MoveWordLeft(true); break;
    case ccWordRight: MoveWordRight(false); break;
    case ccExtWordRight: MoveWordRight(true); break;
    case ccPrevPage: MoveCaretBy(0, -PageLines(), true, false, false); break;
    case ccExtendPgUp: MoveCaretBy(0, -PageLines(), true, true, false); break;
    case ccNextPage: MoveCaretBy(0, PageLines(), true, false, false); break;
    case ccExtendPgDn: MoveCaretBy(0, PageLines(), true, true, false); break;
    case ccTopOfPage:
        if (CaretLineInWindow())
            MoveCaretBy(0, topLine - caretLine, false, false, false);
        else
            SetTopLine(caretLine);
        break;
    case ccBotOfPage:
        if (CaretLineInWindow())
            MoveCaretBy(0, topLine + linesInView - 1 - caretLine, false, false, false);
        else
            SetTopLine(std::max(1, caretLine - linesInView + 1));
        break;
    case ccExtTopOfPage:
        if (CaretLineInWindow()) MoveCaretBy(0, topLine - caretLine, false, true, false);
        break;
    case ccExtBotOfPage:
        if (CaretLineInWindow()) MoveCaretBy(0, topLine + linesInView - 1 - caretLine, false, true, false);
        break;
    case ccFirstPage: MoveCaretTo(1, 1, false); break;
    case ccExtFirstPage: MoveCaretTo(1, 1, true); break;
    case ccLastPage: MoveCaretTo(CountLines(), list->LineLength(CountLines()) + 1, false); break;
    case ccExtLastPage: MoveCaretTo(CountLines(), list->LineLength(CountLines()) + 1, true); break;
    case ccScrollUp: ScrollBy(0, -1); break;
    case ccScrollDown: ScrollBy(0, 1); break;
    default: return false;
    }
    return true;
}

// --- Keeping positions valid -------------------------------------------------------

void TTedCustomEditor::RederiveCaret(TParaPos pos) {
    TLinePos line = list->ParaToLine(pos.Para, pos.Offset);
    TLineStart start = list->LineToPara(line.Line);
    caretLine = line.Line;
    caretPara = start.Para;
    lineStart = start.Start;
    caretCol = std::max(1, pos.Offset - lineStart);
}

void TTedCustomEditor::AdjustPositions(bool requester, bool topApplies, bool keepTop, bool paraDeleted, int para,
                                       const std::function<void(TParaPos&)>& rule) {
    int oldTop = topLine;
    if (keepTop) {
        SetTopFromLine(std::min(topLine, CountLines()));
    } else {
        TParaPos top{topPara, topOffset + 1};
        if (topApplies) rule(top);
        int line = list->ParaToLine(top.Para, top.Offset).Line;
        if (top.Para == para || paraDeleted) {
            SetTopFromLine(line);
        } else {
            topLine = line;
            topPara = top.Para;
            topOffset = top.Offset - 1;
        }
    }

    if (!requester) {
        bool bothInDeleted = paraDeleted && selStart.Para == para && selEnd.Para == para;
        TParaPos caret{caretPara, CaretOffset()};
        rule(caret);
        rule(selStart);
        rule(selEnd);
        rule(caretEnd);
        // The rules can leave a place beyond its paragraph's end (blanks
        // trimmed at a split point): bring every place back into the text.
        selStart = ClampToPara(selStart);
        selEnd = ClampToPara(selEnd);
        caretEnd = ClampToPara(caretEnd);
        if (bothInDeleted) selStart = selEnd = caretEnd = ClampToPara(caret);
        RederiveCaret(caret);
        SetCaretDirect(caretLine, caretCol);
        UpdateSelectionLines();
        InvalidateText(false);
    }
    refreshVRange = refreshVThumb = refreshHThumb = true;
    if (topLine != oldTop) TopLineNotify(topLine);
}

void TTedCustomEditor::ParaDeleted(int para, bool requester) {
    AdjustPositions(requester, para <= topPara, false, true, para, [&](TParaPos& pos) {
        bool inside = pos.Para == para;
        list->AdjustForDeletedPara(pos, para);
        // When the last paragraph goes, what stood in it ends up at the end
        // of the text, after everything before it, not at the start of the
        // new last paragraph: a selection keeps its ends in order.
        if (inside && para > list->ParaCount()) pos = {list->ParaCount(), list->ParaLength(list->ParaCount()) + 1};
    });
}

void TTedCustomEditor::TextDeleted(int para, int offset, int count, bool requester) {
    AdjustPositions(requester, para <= topPara, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForDeletedText(pos, para, offset, count); });
}

void TTedCustomEditor::ParaSplit(int para, int offset, int indent, bool requester) {
    // Enter pressed at the top of the window keeps the top line where it is,
    // so the new paragraph shows there.
    bool keepTop = requester && para == topPara && offset == topOffset + 1;
    AdjustPositions(requester, para <= topPara, keepTop, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForSplit(pos, para, offset, indent); });
}

void TTedCustomEditor::TextInserted(int para, int offset, int count, bool requester) {
    bool beforeTop = para < topPara || (para == topPara && offset < topOffset + 1);
    AdjustPositions(requester, beforeTop, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForInsertedText(pos, para, offset, count); });
}

void TTedCustomEditor::ParasJoined(int para, int offset, bool requester) {
    AdjustPositions(requester, para <= topPara, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForJoin(pos, para, offset); });
}

void TTedCustomEditor::WrappingChanged() {
    RederiveCaret({caretPara, CaretOffset()});
    caretCol = std::min(caretCol, MaxColumn(caretLine));
    UpdateSelectionLines();
    int oldTop = topLine;
    SetTopFromLine(list->ParaToLine(topPara, topOffset + 1).Line);
    Relayout(false);
    if (topLine != oldTop) TopLineNotify(topLine);
}
