// Caret movement, the selection, markers, and keeping every position valid
// while the shared store changes.

#include <algorithm>
#include <cstring>

#include "editor/TedEdit.h"
#include "editor/TedExcept.h"

namespace {
// Strict order: equal places are not before one another, so the swaps that rely on it leave an
// empty selection alone.
bool Before(TParaPos a, TParaPos b) { return a.Para < b.Para || (a.Para == b.Para && a.Offset < b.Offset); }
} // namespace

// The zero byte is excluded first because strchr also finds the terminator of its string and would
// report it as a delimiter.
bool TTedCustomEditor::IsWordDelimiter(char ch) { return ch != '\0' && std::strchr(WordDelimiters, ch) != nullptr; }

// Sets the caret fields without touching the selection, the view or the screen, which are left to
// the caller.
void TTedCustomEditor::SetCaretDirect(int line, int column) {
    caret_.Line = std::clamp(line, 1, CountLines());
    // Clamped after the line, since the limit belongs to the line the caret ends up on.
    caret_.Col = std::clamp(column, 1, MaxColumn(caret_.Line));
    TLineStart start = list_->LineToPara(caret_.Line);
    caret_.Para = start.Para;
    caret_.LineStart = start.Start;
}

// Offsets run from 1 to the length plus 1, the place after the last character: offset 9 in a
// paragraph of 5 becomes 6. The paragraph is clamped first because the offset's limit depends on
// it.
TParaPos TTedCustomEditor::ClampToPara(TParaPos pos) const {
    int para = std::clamp(pos.Para, 1, list_->ParaCount());
    return {para, std::clamp(pos.Offset, 1, list_->ParaLength(para) + 1)};
}

// The line positions are derived from Start and End, so this has to run after either changes or
// after lines are renumbered. Repaint ranges are computed from these cached lines.
void TTedCustomEditor::UpdateSelectionLines() {
    sel_.StartLine = list_->ParaToLine(sel_.Start.Para, sel_.Start.Offset);
    sel_.EndLine = list_->ParaToLine(sel_.End.Para, sel_.End.Offset);
}

// Moves the caret fields first, then the selection, which reads them, then the view. With keepRow
// the view scrolls so that the caret stays on its window row; with absolute the column number is
// kept instead of being mapped by display column to the new line.
void TTedCustomEditor::MoveCaretBy(int deltaColumn, int deltaLine, bool keepRow, bool extend, bool absolute) {
    int row = 0;
    // The row has to be taken before the caret moves. A caret outside the window has no row to
    // keep.
    if (CaretLineInWindow())
        row = caret_.Line - view_.TopLine;
    else
        keepRow = false;

    int count = CountLines();
    int oldLine = caret_.Line;
    int newLine = std::max(1, caret_.Line + deltaLine);
    if (newLine > count) {
        // Returns with caret and selection untouched. MoveRight at the end of the text asks for
        // column 1 of the next line; without this return the caret would jump to column 1 of the
        // last line.
        if (caret_.Line == count) return;
        newLine = count;
    }
    // An absolute move relies on starting from the old column: from column 10 to column 3 the
    // difference is -7, and 10 - 7 gives 3. Mapping the column first would miss the target.
    int column = caret_.Col;
    // No remembered column: a short line on the way clamps it for good.
    if (newLine != caret_.Line && !absolute) column = ColumnAtDisplay(newLine, DisplayColumn(caret_.Line, caret_.Col));
    caret_.Line = newLine;
    caret_.Col = std::clamp(column + deltaColumn, 1, MaxColumn(newLine));
    TLineStart start = list_->LineToPara(newLine);
    caret_.Para = start.Para;
    caret_.LineStart = start.Start;

    if (extend)
        ExtendSelection(true);
    else
        CollapseSelection(true);

    // A move that keeps the row goes on even with the caret in view, because the view itself has
    // to shift.
    if (!keepRow && CaretVisible()) {
        PlaceCaret();
        return;
    }
    int top;
    if (keepRow)
        top = caret_.Line - row;
    else if (caret_.Line < view_.TopLine)
        top = caret_.Line;
    else if (caret_.Line >= view_.TopLine + view_.LinesInView)
        top = caret_.Line - view_.LinesInView + 1;
    else
        top = view_.TopLine;
    top = std::max({top, 1, caret_.Line - view_.LinesInView + 1});

    // The view shows display columns v + 1 to v + ColumnsInView. A caret left of that becomes the
    // first column shown, except that column 2 brings column 1 back too; a caret to the right
    // becomes the last one. With 80 columns in view and v = 0, a caret at 100 gives offset 20,
    // showing 21 to 100.
    int u = CaretDisplayColumn();
    int v = view_.HorizontalOffset;
    int offset = v;
    if (u <= v)
        offset = u > 2 ? u - 1 : 0;
    else if (u > v + view_.ColumnsInView)
        offset = u - view_.ColumnsInView;
    // Going on to a later line (typing that wraps, moving down) returns the
    // view to the left edge, but only where the caret stays in view there.
    if (offset != v && caret_.Line > oldLine && u <= view_.ColumnsInView) offset = 0;
    ScrollBy(offset - v, top - view_.TopLine);
}

// Turns the target into differences from the present caret, so that clamping, selection and
// scrolling stay in MoveCaretBy.
void TTedCustomEditor::MoveCaretTo(int line, int column, bool extend) {
    MoveCaretBy(column - caret_.Col, line - caret_.Line, false, extend, true);
}

void TTedCustomEditor::MoveCaretToPara(int para, int offset, bool extend) {
    TLinePos pos = list_->ParaToLine(para, offset);
    MoveCaretTo(pos.Line, pos.Column, extend);
}

void TTedCustomEditor::SetCaretLineCol(int line, int column) {
    // Refused here because MoveCaretTo would quietly clamp such a position. A column beyond the
    // end of the line still passes and is clamped.
    if (line < 1 || line > CountLines() || column < 1) throw EInvalidLineOrPara();
    MoveCaretTo(line, column, false);
}

// The end equal to CaretEnd follows the caret and the other is the anchor. With the anchor at 5
// and the caret end at 8, moving to 3 sets End to 3; the swap makes the range 3 to 5, and CaretEnd
// 3 marks Start as the end to move next.
void TTedCustomEditor::ExtendSelection(bool repaint) {
    TParaPos p = ClampToPara({caret_.Para, CaretOffset()});
    TParaPos oldStart = sel_.Start;
    TParaPos oldEnd = sel_.End;
    TLinePos oldStartLine = sel_.StartLine;
    TLinePos oldEndLine = sel_.EndLine;
    if (sel_.CaretEnd == sel_.Start)
        sel_.Start = p;
    else
        sel_.End = p;
    if (Before(sel_.End, sel_.Start)) std::swap(sel_.Start, sel_.End);
    sel_.CaretEnd = p;
    if (sel_.Start == oldStart && sel_.End == oldEnd) return;
    UpdateSelectionLines();
    if (!repaint) return;
    int first = caret_.Line;
    int last = caret_.Line;
    auto include = [&](int line) {
        first = std::min(first, line);
        last = std::max(last, line);
    };
    if (sel_.StartLine.Line != oldStartLine.Line) {
        include(oldStartLine.Line);
        include(sel_.StartLine.Line);
    }
    if (sel_.EndLine.Line != oldEndLine.Line) {
        include(oldEndLine.Line);
        include(sel_.EndLine.Line);
    }
    RepaintLines(first, last);
}

void TTedCustomEditor::CollapseSelection(bool repaint) {
    bool had = HasSelection();
    // Read before UpdateSelectionLines overwrites them, since the old highlight has to be painted
    // away.
    int oldFirst = sel_.StartLine.Line;
    int oldLast = sel_.EndLine.Line;
    sel_.Start = sel_.End = sel_.CaretEnd = ClampToPara({caret_.Para, CaretOffset()});
    UpdateSelectionLines();
    if (repaint && had) RepaintLines(oldFirst, oldLast);
}

// The places are stored unclamped and nothing is repainted, so the caller must pass valid ones.
// CaretEnd equals one of the two ends, as ExtendSelection needs to tell the moving end from the
// anchor.
void TTedCustomEditor::SetSelectionDirect(TParaPos from, TParaPos to) {
    sel_.Start = from;
    sel_.End = to;
    if (Before(sel_.End, sel_.Start)) std::swap(sel_.Start, sel_.End);
    sel_.CaretEnd = to;
    UpdateSelectionLines();
}

// Puts the caret on the anchor end, collapses the selection there and then extends to the other
// end. The last step goes through MoveCaretTo, so the view follows the end that holds the caret. A
// text of no bytes keeps its selection as it is.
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

// The oversized limits are cut to the last line and its end by SelectRange.
void TTedCustomEditor::SelectAll(bool caretAtEnd) { SelectRange(1, 1, MaxInt32, MaxParaLength, caretAtEnd); }

// --- Markers -------------------------------------------------------------------

void TTedCustomEditor::PlaceMarker(int index) {
    // Marker indexes start at 0; one out of range is ignored, not raised.
    if (index < 0 || index >= TParaList::MarkerCount) return;
    list_->SetMarker(index, caret_.Para, CaretOffset());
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
    // Places count from 1, so a zero marks a marker that is not set.
    if (marker.Para == 0 || marker.Offset == 0) return;
    MoveCaretToPara(marker.Para, marker.Offset, false);
}

// --- Movement commands -----------------------------------------------------------

void TTedCustomEditor::MoveLeft(bool extend) {
    // Steps by paragraph offset, not column, so that it crosses wrapped lines: with LineStart 40
    // and column 1, offset 41 goes to 40. Leaving the paragraph at its start needs wrapAtLeft_.
    if (CaretOffset() >= 2)
        MoveCaretToPara(caret_.Para, CaretOffset() - 1, extend);
    else if (caret_.Line != 1 && wrapAtLeft_)
        MoveCaretTo(caret_.Line - 1, list_->LineLength(caret_.Line - 1) + 1, extend);
}

void TTedCustomEditor::MoveRight(bool extend) {
    // In a paragraph of 5 characters, offsets 1 to 5 step on within it, and 6 goes to the next
    // line unless scrollPastEnd_ lets the caret run on.
    if (CaretOffset() <= list_->ParaLength(caret_.Para) || scrollPastEnd_)
        MoveCaretToPara(caret_.Para, CaretOffset() + 1, extend);
    else
        MoveCaretTo(caret_.Line + 1, 1, extend);
}

void TTedCustomEditor::MoveEnd(bool extend) {
    // For a paragraph of 60 characters wrapped after 40, the first line gives 0 + 40 < 60 and
    // column 40; the last gives 40 + 20 = 60 and column 21.
    int length = list_->LineLength(caret_.Line);
    // Before the last character of a line that wraps: after it would be the
    // start of the next line.
    if (caret_.LineStart + length < list_->ParaLength(caret_.Para))
        MoveCaretTo(caret_.Line, length, extend);
    else
        MoveCaretTo(caret_.Line, length + 1, extend);
}

// Goes back over delimiters, then over the word before them. In "ab cd", with the blank as a
// delimiter, offset 6 leads to 4 and offset 4 to 1.
void TTedCustomEditor::MoveWordLeft(bool extend) {
    int a = CaretOffset();
    if (a > 1) {
        TParaNode* para = list_->GetPara(caret_.Para);
        const char* text = para->Text();
        // Here i counts the characters before the caret. The minimum keeps a caret standing past
        // the paragraph's end from reading beyond the text.
        int i = std::min(a, para->Length() + 1) - 1;
        while (i > 0 && IsWordDelimiter(text[i - 1])) --i;
        while (i > 0 && !IsWordDelimiter(text[i - 1])) --i;
        MoveCaretToPara(caret_.Para, i + 1, extend);
    } else if (caret_.Para > 1) {
        // From the start of a paragraph the caret stops at the end of the one before, not at its
        // last word, whatever wrapAtLeft_ says.
        MoveCaretTo(caret_.Line - 1, list_->LineLength(caret_.Line - 1) + 1, extend);
    }
}

// Skips the rest of the word and the delimiters after it, to the next word's start or just past
// the paragraph's end: in "ab cd", offset 1 leads to 4 and 4 to 6. From the paragraph's end it
// goes to the next line.
void TTedCustomEditor::MoveWordRight(bool extend) {
    int a = CaretOffset();
    TParaNode* para = list_->GetPara(caret_.Para);
    int n = para->Length();
    if (a > n) {
        MoveCaretTo(caret_.Line + 1, 1, extend);
        return;
    }
    const char* text = para->Text();
    int i = a;
    while (i <= n && !IsWordDelimiter(text[i - 1])) ++i;
    while (i <= n && IsWordDelimiter(text[i - 1])) ++i;
    MoveCaretToPara(caret_.Para, i, extend);
}

// False tells the caller that the command is not one of these and has not been carried out.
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
    case ccHome: MoveCaretTo(caret_.Line, 1, false); break;
    case ccExtendHome: MoveCaretTo(caret_.Line, 1, true); break;
    case ccEnd: MoveEnd(false); break;
    case ccExtendEnd: MoveEnd(true); break;
    case ccWordLeft: MoveWordLeft(false); break;
    case ccExtWordLeft: MoveWordLeft(true); break;
    case ccWordRight: MoveWordRight(false); break;
    case ccExtWordRight: MoveWordRight(true); break;
    // The four page commands pass keepRow, so the text moves under a caret that stays on its row.
    case ccPrevPage: MoveCaretBy(0, -PageLines(), true, false, false); break;
    case ccExtendPgUp: MoveCaretBy(0, -PageLines(), true, true, false); break;
    case ccNextPage: MoveCaretBy(0, PageLines(), true, false, false); break;
    case ccExtendPgDn: MoveCaretBy(0, PageLines(), true, true, false); break;
    case ccTopOfPage:
        // With the caret's line out of the window there is no page to move within, so the view
        // goes to the caret and the caret stays.
        if (CaretLineInWindow())
            MoveCaretBy(0, view_.TopLine - caret_.Line, false, false, false);
        else
            SetTopLine(caret_.Line);
        break;
    case ccBotOfPage:
        if (CaretLineInWindow())
            MoveCaretBy(0, view_.TopLine + view_.LinesInView - 1 - caret_.Line, false, false, false);
        else
            SetTopLine(std::max(1, caret_.Line - view_.LinesInView + 1));
        break;
    case ccExtTopOfPage:
        // The extending form does nothing with the caret out of view, so the selection cannot jump
        // by an unseen distance.
        if (CaretLineInWindow()) MoveCaretBy(0, view_.TopLine - caret_.Line, false, true, false);
        break;
    case ccExtBotOfPage:
        if (CaretLineInWindow())
            MoveCaretBy(0, view_.TopLine + view_.LinesInView - 1 - caret_.Line, false, true, false);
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
    caret_.Line = line.Line;
    caret_.Para = start.Para;
    caret_.LineStart = start.Start;
    // Taken from the offset and not from the line's own column, so a place past the end keeps its
    // excess until the caller clamps it. Offset 45 on a line starting after 40 characters is
    // column 5.
    caret_.Col = std::max(1, pos.Offset - caret_.LineStart);
}

// Runs after the store has changed: rule maps an old place to where it stands now. The window's
// top is handled for each editor, but caret and selection are left alone for the requester, the
// editor that made the change.
void TTedCustomEditor::AdjustPositions(bool requester, bool topApplies, bool keepTop, bool paraDeleted, int para,
                                       const std::function<void(TParaPos&)>& rule) {
    int oldTop = view_.TopLine;
    if (keepTop) {
        SetTopFromLine(std::min(view_.TopLine, CountLines()));
    } else {
        // TopOffset counts the characters before the top line, while places count from 1; hence
        // the + 1 here and the - 1 on the way back.
        TParaPos top{view_.TopPara, view_.TopOffset + 1};
        if (topApplies) rule(top);
        int line = list_->ParaToLine(top.Para, top.Offset).Line;
        // In the changed paragraph the line breaks may have moved, so the top is derived anew from
        // its line. Elsewhere the line keeps its start and gets new numbers.
        if (top.Para == para || paraDeleted) {
            SetTopFromLine(line);
        } else {
            view_.TopLine = line;
            view_.TopPara = top.Para;
            view_.TopOffset = top.Offset - 1;
        }
    }

    if (!requester) {
        // Has to be worked out before the rules rewrite the selection's ends.
        bool bothInDeleted = paraDeleted && sel_.Start.Para == para && sel_.End.Para == para;
        TParaPos caret{caret_.Para, CaretOffset()};
        rule(caret);
        rule(sel_.Start);
        rule(sel_.End);
        rule(sel_.CaretEnd);
        // The rules can leave a place beyond its paragraph's end (blanks
        // trimmed at a split point): bring every place back into the text.
        sel_.Start = ClampToPara(sel_.Start);
        sel_.End = ClampToPara(sel_.End);
        sel_.CaretEnd = ClampToPara(sel_.CaretEnd);
        // A selection wholly inside the deleted paragraph has no text left and collapses onto the
        // caret.
        if (bothInDeleted) sel_.Start = sel_.End = sel_.CaretEnd = ClampToPara(caret);
        RederiveCaret(caret);
        SetCaretDirect(caret_.Line, caret_.Col);
        UpdateSelectionLines();
        InvalidateText(false);
    }
    pending_.VRange = pending_.VThumb = pending_.HThumb = true;
    if (view_.TopLine != oldTop) TopLineNotify(view_.TopLine);
}

void TTedCustomEditor::ParaDeleted(int para, bool requester) {
    AdjustPositions(requester, para <= view_.TopPara, false, true, para, [&](TParaPos& pos) {
        // Noted before the adjustment changes pos.Para. If paragraph 3 of 3 goes, the count is
        // already 2, so a place that was in it moves to the end of paragraph 2.
        bool inside = pos.Para == para;
        list_->AdjustForDeletedPara(pos, para);
        // When the last paragraph goes, what stood in it ends up at the end
        // of the text, after everything before it, not at the start of the
        // new last paragraph: a selection keeps its ends in order.
        if (inside && para > list_->ParaCount()) pos = {list_->ParaCount(), list_->ParaLength(list_->ParaCount()) + 1};
    });
}

void TTedCustomEditor::TextDeleted(int para, int offset, int count, bool requester) {
    AdjustPositions(requester, para <= view_.TopPara, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForDeletedText(pos, para, offset, count); });
}

void TTedCustomEditor::ParaSplit(int para, int offset, int indent, bool requester) {
    // Enter pressed at the top of the window keeps the top line where it is,
    // so the new paragraph shows there.
    bool keepTop = requester && para == view_.TopPara && offset == view_.TopOffset + 1;
    AdjustPositions(requester, para <= view_.TopPara, keepTop, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForSplit(pos, para, offset, indent); });
}

void TTedCustomEditor::TextInserted(int para, int offset, int count, bool requester) {
    // Text inserted exactly at the top line's start does not push the top down, so it shows in the
    // window: with TopOffset 40, an insertion at 40 counts as before the top and one at 41 does
    // not.
    bool beforeTop = para < view_.TopPara || (para == view_.TopPara && offset < view_.TopOffset + 1);
    AdjustPositions(requester, beforeTop, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForInsertedText(pos, para, offset, count); });
}

void TTedCustomEditor::ParasJoined(int para, int offset, bool requester) {
    AdjustPositions(requester, para <= view_.TopPara, false, false, para,
                    [&](TParaPos& pos) { TParaList::AdjustForJoin(pos, para, offset); });
}

// The text is the same but its line breaks differ: paragraph offsets still hold, and whatever
// counts in lines is derived from them again.
void TTedCustomEditor::WrappingChanged() {
    RederiveCaret({caret_.Para, CaretOffset()});
    caret_.Col = std::min(caret_.Col, MaxColumn(caret_.Line));
    UpdateSelectionLines();
    int oldTop = view_.TopLine;
    // Finds the line that now holds the first character of the old top line, so the view stays at
    // the same text even if its line number changes.
    SetTopFromLine(list_->ParaToLine(view_.TopPara, view_.TopOffset + 1).Line);
    Relayout(false);
    if (view_.TopLine != oldTop) TopLineNotify(view_.TopLine);
}
