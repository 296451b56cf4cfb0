// Caret movement, the selection, markers, and keeping every position valid
// while the shared store changes.

#include <algorithm>
#include <cstring>

#include "editor/TedEdit.h"
#include "editor/TedExcept.h"

namespace {
bool Before(TParaPos a, TParaPos b) { return a.Para < b.Para || (a.Para == b.Para && a.Offset < b.Offset); }
} // namespace

bool TTedCustomEditor::IsWordDelimiter(char ch) { return ch != '\0' && std::strchr(WordDelimiters, ch) != nullptr; }

void TTedCustomEditor::SetCaretDirect(int line, int column) {
    caretLine_ = std::clamp(line, 1, CountLines());
    caretCol_ = std::clamp(column, 1, MaxColumn(caretLine_));
    TLineStart start = list_->LineToPara(caretLine_);
    caretPara_ = start.Para;
    lineStart_ = start.Start;
}

TParaPos TTedCustomEditor::ClampToPara(TParaPos pos) const {
    int para = std::clamp(pos.Para, 1, list_->ParaCount());
    return {para, std::clamp(pos.Offset, 1, list_->ParaLength(para) + 1)};
}

void TTedCustomEditor::UpdateSelectionLines() {
    selStartLine_ = list_->ParaToLine(selStart_.Para, selStart_.Offset);
    selEndLine_ = list_->ParaToLine(selEnd_.Para, selEnd_.Offset);
}

void TTedCustomEditor::MoveCaretBy(int deltaColumn, int deltaLine, bool keepRow, bool extend, bool absolute) {
    int row = 0;
    if (CaretLineInWindow())
        row = caretLine_ - topLine_;
    else
        keepRow = false;

    int count = CountLines();
    int oldLine = caretLine_;
    int newLine = std::max(1, caretLine_ + deltaLine);
    if (newLine > count) {
        if (caretLine_ == count) return;
        newLine = count;
    }
    int column = caretCol_;
    // No remembered column: a short line on the way clamps it for good.
    if (newLine != caretLine_ && !absolute) column = ColumnAtDisplay(newLine, DisplayColumn(caretLine_, caretCol_));
    caretLine_ = newLine;
    caretCol_ = std::clamp(column + deltaColumn, 1, MaxColumn(newLine));
    TLineStart start = list_->LineToPara(newLine);
    caretPara_ = start.Para;
    lineStart_ = start.Start;

    if (extend)
        ExtendSelection(true);
    else
        CollapseSelection(true);

    if (!keepRow && CaretVisible()) {
        PlaceCaret();
        return;
    }
    int top;
    if (keepRow)
        top = caretLine_ - row;
    else if (caretLine_ < topLine_)
        top = caretLine_;
    else if (caretLine_ >= topLine_ + linesInView_)
        top = caretLine_ - linesInView_ + 1;
    else
        top = topLine_;
    top = std::max({top, 1, caretLine_ - linesInView_ + 1});

    int u = CaretDisplayColumn();
    int v = horizontalOffset_;
    int offset = v;
    if (u <= v)
        offset = u > 2 ? u - 1 : 0;
    else if (u > v + columnsInView_)
        offset = u - columnsInView_;
    // Going on to a later line (typing that wraps, moving down) returns the
    // view to the left edge, but only where the caret stays in view there.
    if (offset != v && caretLine_ > oldLine && u <= columnsInView_) offset = 0;
    ScrollBy(offset - v, top - topLine_);
}

void TTedCustomEditor::MoveCaretTo(int line, int column, bool extend) {
    MoveCaretBy(column - caretCol_, line - caretLine_, false, extend, true);
}

void TTedCustomEditor::MoveCaretToPara(int para, int offset, bool extend) {
    TLinePos pos = list_->ParaToLine(para, offset);
    MoveCaretTo(pos.Line, pos.Column, extend);
}

void TTedCustomEditor::SetCaretLineCol(int line, int column) {
    if (line < 1 || line > CountLines() || column < 1) throw EInvalidLineOrPara();
    MoveCaretTo(line, column, false);
}

void TTedCustomEditor::ExtendSelection(bool repaint) {
    TParaPos p = ClampToPara({caretPara_, CaretOffset()});
    TParaPos oldStart = selStart_;
    TParaPos oldEnd = selEnd_;
    TLinePos oldStartLine = selStartLine_;
    TLinePos oldEndLine = selEndLine_;
    if (caretEnd_ == selStart_)
        selStart_ = p;
    else
        selEnd_ = p;
    if (Before(selEnd_, selStart_)) std::swap(selStart_, selEnd_);
    caretEnd_ = p;
    if (selStart_ == oldStart && selEnd_ == oldEnd) return;
    UpdateSelectionLines();
    if (!repaint) return;
    int first = caretLine_;
    int last = caretLine_;
    auto include = [&](int line) {
        first = std::min(first, line);
        last = std::max(last, line);
    };
    if (selStartLine_.Line != oldStartLine.Line) {
        include(oldStartLine.Line);
        include(selStartLine_.Line);
    }
    if (selEndLine_.Line != oldEndLine.Line) {
        include(oldEndLine.Line);
        include(selEndLine_.Line);
    }
    RepaintLines(first, last);
}

void TTedCustomEditor::CollapseSelection(bool repaint) {
    bool had = HasSelection();
    int oldFirst = selStartLine_.Line;
    int oldLast = selEndLine_.Line;
    selStart_ = selEnd_ = caretEnd_ = ClampToPara({caretPara_, CaretOffset()});
    UpdateSelectionLines();
    if (repaint && had) RepaintLines(oldFirst, oldLast);
}

void TTedCustomEditor::SetSelectionDirect(TParaPos from, TParaPos to) {
    selStart_ = from;
    selEnd_ = to;
    if (Before(selEnd_, selStart_)) std::swap(selStart_, selEnd_);
    caretEnd_ = to;
    UpdateSelectionLines();
}

void TTedCustomEditor::SelectRange(int line1, int col1, int line2, int col2, bool caretAtEnd) {
    if (list_->ByteCount() == 0) return;
    int count = CountLines();
    line1 = std::clamp(line1, 1, count);
    line2 = std::clamp(line2, 1, count);
    col1 = std::clamp(col1, 1, list_->LineLength(line1) + 1);
    col2 = std::clamp(col2, 1, list_->LineLength(line2) + 1);
    if (caretAtEnd) {
        SetCaretDirect(line1, col1);
        CollapseSelection(true);
        MoveCaretTo(line2, col2, true);
    } else {
        SetCaretDirect(line2, col2);
        CollapseSelection(true);
        MoveCaretTo(line1, col1, true);
    }
}

void TTedCustomEditor::SelectAll(bool caretAtEnd) { SelectRange(1, 1, MaxInt32, MaxParaLength, caretAtEnd); }

// --- Markers -------------------------------------------------------------------

void TTedCustomEditor::PlaceMarker(int index) {
    if (index < 0 || index >= TParaList::MarkerCount) return;
    list_->SetMarker(index, caretPara_, CaretOffset());
    InvalidateText(false);
}

void TTedCustomEditor::PlaceMarkerAt(int index, int line, int column) {
    if (index < 0 || index >= TParaList::MarkerCount) return;
    if (line < 1 || line > CountLines() || column < 1) throw EInvalidLineOrCol();
    list_->SetMarkerAtLine(index, line, column);
    InvalidateText(false);
}

void TTedCustomEditor::JumpToMarker(int index) {
    if (index < 0 || index >= TParaList::MarkerCount) return;
    TParaPos marker = list_->Marker(index);
    if (marker.Para == 0 || marker.Offset == 0) return;
    MoveCaretToPara(marker.Para, marker.Offset, false);
}

// --- Movement commands -----------------------------------------------------------

void TTedCustomEditor::MoveLeft(bool extend) {
    if (CaretOffset() >= 2)
        MoveCaretToPara(caretPara_, CaretOffset() - 1, extend);
    else if (caretLine_ != 1 && wrapAtLeft_)
        MoveCaretTo(caretLine_ - 1, list_->LineLength(caretLine_ - 1) + 1, extend);
}

void TTedCustomEditor::MoveRight(bool extend) {
    if (CaretOffset() <= list_->ParaLength(caretPara_) || scrollPastEnd_)
        MoveCaretToPara(caretPara_, CaretOffset() + 1, extend);
    else
        MoveCaretTo(caretLine_ + 1, 1, extend);
}

void TTedCustomEditor::MoveEnd(bool extend) {
    int length = list_->LineLength(caretLine_);
    // Before the last character of a line that wraps: after it would be the
    // start of the next line.
    if (lineStart_ + length < list_->ParaLength(caretPara_))
        MoveCaretTo(caretLine_, length, extend);
    else
        MoveCaretTo(caretLine_, length + 1, extend);
}

void TTedCustomEditor::MoveWordLeft(bool extend) {
    int a = CaretOffset();
    if (a > 1) {
        TParaNode* para = list_->GetPara(caretPara_);
        const char* text = para->Text();
        int i = std::min(a, para->Length() + 1) - 1;
        while (i > 0 && IsWordDelimiter(text[i - 1])) --i;
        while (i > 0 && !IsWordDelimiter(text[i - 1])) --i;
        MoveCaretToPara(caretPara_, i + 1, extend);
    } else if (caretPara_ > 1) {
        MoveCaretTo(caretLine_ - 1, list_->LineLength(caretLine_ - 1) + 1, extend);
    }
}

void TTedCustomEditor::MoveWordRight(bool extend) {
    int a = CaretOffset();
    TParaNode* para = list_->GetPara(caretPara_);
    int n = para->Length();
    if (a > n) {
        MoveCaretTo(caretLine_ + 1, 1, extend);
        return;
    }
    const char* text = para->Text();
    int i = a;
    while (i <= n && !IsWordDelimiter(text[i - 1])) ++i;
    while (i <= n && IsWordDelimiter(text[i - 1])) ++i;
    MoveCaretToPara(caretPara_, i, extend);
}

bool TTedCustomEditor::MoveCommand(TTedCommand command) {
    switch (command) {
    case ccLeft: MoveLeft(false); break;
    case ccExtendLeft: MoveLeft(true); break;
    case ccRight: MoveRight(false); break;
    case ccExtendRight: MoveRight(true); break;
    case ccUp: MoveCaretBy(0, -1, false, false, false); break;
    case ccExtendUp: MoveCaretBy(0, -1, false, true, false); break;
    case ccDown: MoveCaretBy(0, 1, false, false, false); break;
    case ccExtendDown: MoveCaretBy(0, 1, false, true, false); break;
    case ccHome: MoveCaretTo(caretLine_, 1, false); break;
    case ccExtendHome: MoveCaretTo(caretLine_, 1, true); break;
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
            MoveCaretBy(0, topLine_ - caretLine_, false, false, false);
        else
            SetTopLine(caretLine_);
        break;
    case ccBotOfPage:
        if (CaretLineInWindow())
            MoveCaretBy(0, topLine_ + linesInView_ - 1 - caretLine_, false, false, false);
        else
            SetTopLine(std::max(1, caretLine_ - linesInView_ + 1));
        break;
    case ccExtTopOfPage:
        if (CaretLineInWindow()) MoveCaretBy(0, topLine_ - caretLine_, false, true, false);
        break;
    case ccExtBotOfPage:
        if (CaretLineInWindow()) MoveCaretBy(0, topLine_ + linesInView_ - 1 - caretLine_, false, true, false);
        break;
    case ccFirstPage: MoveCaretTo(1, 1, false); break;
    case ccExtFirstPage: MoveCaretTo(1, 1, true); break;
    case ccLastPage: MoveCaretTo(CountLines(), list_->LineLength(CountLines()) + 1, false); break;
    case ccExtLastPage: MoveCaretTo(CountLines(), list_->LineLength(CountLines()) + 1, true); break;
    case ccScrollUp: ScrollBy(0, -1); break;
    case ccScrollDown: ScrollBy(0, 1); break;
    default: return false;
    }
    return true;
}

// --- Keeping positions valid -------------------------------------------------------

void TTedCustomEditor::RederiveCaret(TParaPos pos) {
    TLinePos line = list_->ParaToLine(pos.Para, pos.Offset);
    TLineStart start = list_->LineToPara(line.Line);
    caretLine_ = line.Line;
    caretPara_ = start.Para;
    lineStart_ = start.Start;
    caretCol_ = std::max(1, pos.Offset - lineStart_);
}

void TTedCustomEditor::AdjustPositions(bool requester, bool topApplies, bool keepTop, bool paraDeleted, int para,
                                       const std::function<void(TParaPos&)>& rule) {
    int oldTop = topLine_;
    if (keepTop) {
        SetTopFromLine(std::min(topLine_, CountLines()));
    } else {
        TParaPos top{topPara_, topOffset_ + 1};
        if (topApplies) rule(top);
        int line = list_->ParaToLine(top.Para, top.Offset).Line;
        if (top.Para == para || paraDeleted) {
            SetTopFromLine(line);
        } else {
            topLine_ = line;
            topPara_ = top.Para;
            topOffset_ = top.Offset - 1;
        }
    }

    if (!requester) {
        bool bothInDeleted = paraDeleted && selStart_.Para == para && selEnd_.Para == para;
        TParaPos caret{caretPara_, CaretOffset()};
        rule(caret);
        rule(selStart_);
        rule(selEnd_);
        rule(caretEnd_);
        // The rules can leave a place beyond its paragraph's end (blanks
        // trimmed at a split point): bring every place back into the text.
        selStart_ = ClampToPara(selStart_);
        selEnd_ = ClampToPara(selEnd_);
        caretEnd_ = ClampToPara(caretEnd_);
        if (bothInDeleted) selStart_ = selEnd_ = caretEnd_ = ClampToPara(caret);
        RederiveCaret(caret);
        SetCaretDirect(caretLine_, caretCol_);
        UpdateSelectionLines();
        InvalidateText(false);
    }
    refreshVRange_ = refreshVThumb_ = refreshHThumb_ = true;
    if (topLine_ != oldTop) TopLineNotify(topLine_);
}

void TTedCustomEditor::ParaDeleted(int para, bool requester) {
    AdjustPositions(requester, para <= topPara_, false, true, para, [&](TParaPos& pos) {
        bool inside = pos.Para == para;
        list_->AdjustForDeletedPara(pos, para);
        // When the last paragraph goes, what stood in it ends up at the end
        // of the text, after everything before it, not at the start of the
        // new last paragraph: a selection keeps its ends in order.
        if (inside && para > list_->ParaCount()) pos = {list_->ParaCount(), list_->ParaLength(list_->ParaCount()) + 1};
    });
}

void TTedCustomEditor::TextDeleted(int para, int offset, int count, bool requester) {
    AdjustPositions(requester, para <= topPara_, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForDeletedText(pos, para, offset, count); });
}

void TTedCustomEditor::ParaSplit(int para, int offset, int indent, bool requester) {
    // Enter pressed at the top of the window keeps the top line where it is,
    // so the new paragraph shows there.
    bool keepTop = requester && para == topPara_ && offset == topOffset_ + 1;
    AdjustPositions(requester, para <= topPara_, keepTop, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForSplit(pos, para, offset, indent); });
}

void TTedCustomEditor::TextInserted(int para, int offset, int count, bool requester) {
    bool beforeTop = para < topPara_ || (para == topPara_ && offset < topOffset_ + 1);
    AdjustPositions(requester, beforeTop, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForInsertedText(pos, para, offset, count); });
}

void TTedCustomEditor::ParasJoined(int para, int offset, bool requester) {
    AdjustPositions(requester, para <= topPara_, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForJoin(pos, para, offset); });
}

void TTedCustomEditor::WrappingChanged() {
    RederiveCaret({caretPara_, CaretOffset()});
    caretCol_ = std::min(caretCol_, MaxColumn(caretLine_));
    UpdateSelectionLines();
    int oldTop = topLine_;
    SetTopFromLine(list_->ParaToLine(topPara_, topOffset_ + 1).Line);
    Relayout(false);
    if (topLine_ != oldTop) TopLineNotify(topLine_);
}
