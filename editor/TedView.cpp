// The view: metrics, scroll ranges, scrolling, caret placing and what each
// row of the window shows.

#include <algorithm>
#include <cstdlib>

#include "editor/TedEdit.h"
#include "editor/TedExcept.h"
#include "text/LineWrap.h"

namespace {
// Where the caret goes while it is outside the text area.
constexpr int OffScreen = 32767;
// The horizontal scroll range never exceeds this many columns.
constexpr int MaxHorizontalRange = 512;
// Scroll-bar ranges stay within 16 bits.
constexpr int MaxScrollRange = 32767;

} // namespace

// Turns the font and client size into the cell size and the counts of whole columns and rows, then
// repaints. Both cell sizes and both counts are kept at 1 or more, so the divisions here and the
// page steps elsewhere never meet a zero.
void TTedCustomEditor::RecalcMetrics() {
    TTedFontMetrics metrics = Window().FontMetrics();
    view_.CharWidth = std::max(1, metrics.AveCharWidth);
    view_.LineHeight = std::max(1, metrics.Height + metrics.ExternalLeading + 1);
    // Showing or hiding a scroll bar changes the client size, so repeat
    // until the view settles.
    for (bool changed = true; changed;) {
        changed = false;
        int width = Window().ClientWidth();
        int columns = std::max(1, (width - leftMargin_ - rightMargin_) / view_.CharWidth);
        if (columns != view_.ColumnsInView) {
            view_.ColumnsInView = columns;
            changed = true;
            // A window with no width yet still gets its column count, but its scroll bar is left
            // alone until there is a real size to judge by.
            if (width > 0) {
                UpdateHorizontalScrollBar();
                if (HorizontalRange() == 0) view_.HorizontalOffset = 0;
            }
        }
        // Read only now, because the horizontal bar updated above may have taken some of the
        // height. A vertical bar that changes the width in turn is picked up by the next pass.
        int height = Window().ClientHeight();
        int lines = std::max(1, height / view_.LineHeight);
        if (lines != view_.LinesInView) {
            view_.LinesInView = lines;
            changed = true;
            if (height > 0) UpdateVerticalScrollBar();
        }
    }
    InvalidateText(true);
}

// Requests between two paints are merged: the first one invalidates the window and sets
// pending_.Repaint, and later ones find it set until FinishPaint clears it. With updateNow the
// paint is asked for even if the request was already pending.
void TTedCustomEditor::InvalidateText(bool updateNow) {
    if (!pending_.Repaint) {
        pending_.Repaint = true;
        Window().InvalidateAll();
    }
    if (updateNow) Window().UpdateNow();
}

// Invalidates the rows of a range of text lines, given in either order. Lines outside the view are
// cut off, and nothing is done when a full repaint is already due.
void TTedCustomEditor::RepaintLines(int first, int last) {
    if (pending_.Repaint) return;
    if (first > last) std::swap(first, last);
    if (last < view_.TopLine || first > view_.TopLine + view_.LinesInView - 1) return;
    int firstRow = std::max(first - view_.TopLine, 0);
    int lastRow = std::min(last - view_.TopLine, view_.LinesInView - 1);
    // The last row reaches down to the client edge, so the strip too low for a whole row is
    // repainted too. With a height of 105 and rows of 20 there are 5 rows, and the bottom is 105
    // instead of 100.
    int bottom = lastRow == view_.LinesInView - 1 ? Window().ClientHeight() : (lastRow + 1) * view_.LineHeight;
    Window().Invalidate({0, firstRow * view_.LineHeight, Window().ClientWidth(), bottom});
}

int TTedCustomEditor::HorizontalRange() const {
    int range = std::min(list_->WordWrap() ? list_->WrapColumn() : list_->ParaLengthLimit(), MaxHorizontalRange);
    // A range of 0 would take the bar away in UpdateHorizontalScrollBar, so a bar that must always
    // show gets at least 1.
    if (range <= 0 && scrollBarsAlways_) range = 1;
    return range;
}

// How many lines one step of the vertical bar stands for. It is 1 until the number of possible top
// lines passes 32767. For 100,000 top lines it is (100000 >> 15) * 2 = 6, giving a range of 16666.
// Every conversion between bar position and line must use this same divisor.
int TTedCustomEditor::VerticalDivisor() const {
    int n = std::max(0, CountLines() - view_.LinesInView + 1);
    return n > MaxScrollRange ? (n >> 15) * 2 : 1;
}

int TTedCustomEditor::VerticalRange() const {
    // This is the top line that puts the last line at the bottom of the view: 100 lines with 20 in
    // view give 81.
    int n = std::max(0, CountLines() - view_.LinesInView + 1);
    int range = n / VerticalDivisor();
    // UpdateVerticalScrollBar uses the range 1 to 1 for a text that fits, so a bar that must
    // always show needs an end of at least 2.
    if (range <= 1 && scrollBarsAlways_) range = 2;
    return range;
}

void TTedCustomEditor::UpdateHorizontalScrollBar() {
    bool hasBar = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    int range = HorizontalRange();
    // A view scrolled to the right keeps its bar until it is back at the
    // start, however wide the window has grown: the bar is the only way
    // back to the starts of the lines short of moving the caret.
    if (hasBar && (view_.ColumnsInView < range || scrollBarsAlways_ || view_.HorizontalOffset > 0))
        Window().SetScrollRange(TTedScrollBar::Horizontal, 0, range);
    else
        Window().SetScrollRange(TTedScrollBar::Horizontal, 0, 0);
    Window().SetScrollPos(TTedScrollBar::Horizontal, view_.HorizontalOffset);
    pending_.HThumb = false;
}

void TTedCustomEditor::UpdateVerticalScrollBar() {
    bool hasBar = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    if (!hasBar)
        Window().SetScrollRange(TTedScrollBar::Vertical, 0, 0);
    else if (view_.LinesInView < CountLines() || scrollBarsAlways_)
        Window().SetScrollRange(TTedScrollBar::Vertical, 1, VerticalRange());
    else
        Window().SetScrollRange(TTedScrollBar::Vertical, 1, 1);
    Window().SetScrollPos(TTedScrollBar::Vertical, view_.TopLine / VerticalDivisor());
    // Range and thumb have both just been set, so FinishPaint has nothing left to catch up on for
    // this bar.
    pending_.VRange = pending_.VThumb = false;
}

void TTedCustomEditor::VerticalScrollAction(TTedScrollAction action, int thumb) {
    switch (action) {
    case TTedScrollAction::LineUp: ScrollBy(0, -1); break;
    case TTedScrollAction::LineDown: ScrollBy(0, 1); break;
    case TTedScrollAction::PageUp: ScrollBy(0, -view_.LinesInView); break;
    case TTedScrollAction::PageDown: ScrollBy(0, view_.LinesInView); break;
    case TTedScrollAction::Thumb: {
        // The range is scaled for long texts; its ends must still reach the
        // first and the last page exactly.
        int line;
        if (thumb <= 1)
            line = 1;
        else if (thumb >= VerticalRange())
            line = std::max(1, CountLines() - view_.LinesInView + 1);
        else
            line = std::min(thumb * VerticalDivisor(), CountLines());
        SetTopLine(line);
        break;
    }
    }
}

void TTedCustomEditor::HorizontalScrollAction(TTedScrollAction action, int thumb) {
    switch (action) {
    case TTedScrollAction::LineUp: ScrollBy(-1, 0); break;
    case TTedScrollAction::LineDown: ScrollBy(1, 0); break;
    // One column less than the view, so that a column of the old page stays visible as a guide.
    case TTedScrollAction::PageUp: ScrollBy(-(view_.ColumnsInView - 1), 0); break;
    case TTedScrollAction::PageDown: ScrollBy(view_.ColumnsInView - 1, 0); break;
    case TTedScrollAction::Thumb:
        // The horizontal thumb is the column offset itself, with no divisor. The whole bar is
        // updated and not just its position, because a return to 0 may remove a bar that was kept
        // only for the way back.
        if (thumb >= 0 && thumb != view_.HorizontalOffset) {
            view_.HorizontalOffset = thumb;
            UpdateHorizontalScrollBar();
            InvalidateText(true);
            PlaceCaret();
        }
        break;
    }
}

// All relative scrolling, and SetTopLine as well, comes through here. The new position is stored
// first, then the pixels are moved or repainted, then the caret is placed, and the top line is
// reported last, so the handler finds a finished view.
void TTedCustomEditor::ScrollBy(int deltaColumns, int deltaLines) {
    int oldOffset = view_.HorizontalOffset;
    int oldTop = view_.TopLine;
    // Moving left stops at column 0; moving right has no limit here.
    int newOffset = deltaColumns < 0 && -deltaColumns > oldOffset ? 0 : oldOffset + deltaColumns;
    // Never past the point where the last line is at the bottom.
    int newTop = std::max(1, std::min(oldTop + deltaLines, CountLines() - view_.LinesInView + 1));
    if (newOffset == oldOffset && newTop == oldTop) {
        PlaceCaret();
        return;
    }
    if (newTop != oldTop) {
        // Must come before any painting below, since DescribeRow works out its text from
        // view_.TopLine.
        SetTopFromLine(newTop);
        Window().SetScrollPos(TTedScrollBar::Vertical, view_.TopLine / VerticalDivisor());
    }
    if (newOffset != oldOffset) {
        view_.HorizontalOffset = newOffset;
        // Back at the start, a bar kept only for the way back goes.
        if (newOffset == 0)
            UpdateHorizontalScrollBar();
        else
            Window().SetScrollPos(TTedScrollBar::Horizontal, view_.HorizontalOffset);
    }
    try {
        TTedRect area{leftMargin_, 0, leftMargin_ + view_.ColumnsInView * view_.CharWidth,
                      view_.LinesInView * view_.LineHeight};
        // The picture moves against the scroll: going from offset 10 to 13 with characters 8 wide
        // gives dx = -24, a shift to the left.
        int dx = (oldOffset - newOffset) * view_.CharWidth;
        int dy = (oldTop - newTop) * view_.LineHeight;
        // With a full repaint pending, the pixels on screen may be out of date, so they are
        // painted afresh and not shifted. Shifting is also given up for a move along both axes or
        // one as large as the area, where no old pixels could be reused.
        if (pending_.Repaint) {
            Window().UpdateNow();
        } else if (std::abs(dx) >= area.Right - area.Left || std::abs(dy) >= area.Bottom || (dx != 0 && dy != 0)) {
            InvalidateText(true);
        } else {
            Window().ScrollPixels(area, dx, dy);
            // The text area begins at leftMargin_, so the marker glyphs beside it need their own
            // shift. They follow the lines only, never the columns.
            if (showBookmarks_ && dy != 0) Window().ScrollPixels({0, 0, leftMargin_, area.Bottom}, 0, dy);
            Window().UpdateNow();
        }
        PlaceCaret();
    } catch (...) {
        // The top line has already changed even though painting failed, so it is reported before
        // the exception goes on.
        if (view_.TopLine != oldTop) TopLineNotify(view_.TopLine);
        throw;
    }
    if (view_.TopLine != oldTop) TopLineNotify(view_.TopLine);
}

// Keeps the top line and its paragraph and offset in step; set them only together. It neither
// checks the line nor paints nor reports.
void TTedCustomEditor::SetTopFromLine(int line) {
    view_.TopLine = line;
    TLineStart start = list_->LineToPara(line);
    view_.TopPara = start.Para;
    view_.TopOffset = start.Start;
}

// Rejects lines outside the text, but a valid line need not end up on top, because ScrollBy stops
// at the last full page: with 100 lines and 20 in view, asking for 95 gives 81.
void TTedCustomEditor::SetTopLine(int line) {
    if (line < 1 || line > CountLines()) throw EInvalidLineOrPara();
    ScrollBy(0, line - view_.TopLine);
}

bool TTedCustomEditor::CaretVisible() const {
    if (caret_.Line < view_.TopLine || caret_.Line > view_.TopLine + view_.LinesInView - 1) return false;
    int column = CaretDisplayColumn();
    // Display columns count from 1 and the offset from 0: at offset 10 with 80 columns in view,
    // columns 11 to 90 are visible.
    return column >= view_.HorizontalOffset + 1 && column <= view_.HorizontalOffset + view_.ColumnsInView;
}

void TTedCustomEditor::PlaceCaret() {
    // The text may have become shorter since the caret was set; a caret below the end is brought
    // to the last line before its column is worked out.
    if (caret_.Line > CountLines()) SetCaretDirect(CountLines(), caret_.Col);
    int column = CaretDisplayColumn();
    if (Window().HasFocus()) {
        if (CaretVisible())
            Window().MoveCaret((column - view_.HorizontalOffset - 1) * view_.CharWidth + leftMargin_,
                               (caret_.Line - view_.TopLine) * view_.LineHeight);
        else
            Window().MoveCaret(OffScreen, OffScreen);
    }
    // The report runs once the current operation has finished; an editor
    // destroyed meanwhile reports nothing.
    std::weak_ptr<bool> token = alive_;
    // Line and column are copied into the posted call, so it reports the caret as it is now, even
    // if it moves again before the call runs. The report is posted with or without the focus.
    int line = caret_.Line;
    Window().PostCall([this, token, line, column] {
        if (!token.expired()) StatusNotify(line, column);
    });
}

bool TTedCustomEditor::SelectionShown() const {
    return Window().IsEnabled() && HasSelection() && (!hideSelection_ || Window().HasFocus());
}

// Works out what one row shows, without drawing: rows count from 1. A row below the end of the
// text returns early with only its number and rectangle filled in.
TTedRowInfo TTedCustomEditor::DescribeRow(int row) const {
    TTedRowInfo info;
    info.Row = row;
    int top = (row - 1) * view_.LineHeight;
    info.Rect = {leftMargin_, top, leftMargin_ + view_.ColumnsInView * view_.CharWidth,
                 std::min(top + view_.LineHeight, std::max(top, Window().ClientHeight()))};
    int line = view_.TopLine + row - 1;
    if (row < 1 || line > CountLines()) return info;
    info.Line = line;
    info.Expanded = ExpandedLine(line);
    int expandedLength = static_cast<int>(info.Expanded.size());
    if (view_.HorizontalOffset < expandedLength)
        info.Visible = info.Expanded.substr(static_cast<std::size_t>(view_.HorizontalOffset),
                                            static_cast<std::size_t>(view_.ColumnsInView));
    int visible = static_cast<int>(info.Visible.size());

    if (SelectionShown()) {
        // Without a shown selection these fields keep their defaults, and the test for HBLine == 0
        // below relies on that. Columns are converted to display columns so that they match the
        // expanded text.
        info.HBLine = sel_.StartLine.Line;
        info.HBCol = DisplayColumn(sel_.StartLine.Line, sel_.StartLine.Column);
        info.HELine = sel_.EndLine.Line;
        info.HECol = DisplayColumn(sel_.EndLine.Line, sel_.EndLine.Column);
    }
    auto clamp = [](int n, int most) { return std::clamp(n, 0, std::max(most, 0)); };
    int first = view_.HorizontalOffset + 1; // display column of the first visible character
    if (info.HBLine == 0 || line < info.HBLine || line > info.HELine) {
        info.Pre = visible;
    } else if (line > info.HBLine && line < info.HELine) {
        info.Hi = visible;
    } else if (line == info.HBLine) {
        // Pre, Hi and Post split the visible characters into before, inside and after the
        // selection, and add up to visible. At offset 10, first is 11; a selection from column 15
        // to 20 with 80 characters visible gives Pre 4, Hi 20 - 11 - 4 = 5 and Post 71. The end
        // column is not highlighted. A start left of the view clamps Pre to 0.
        info.Pre = clamp(info.HBCol - first, visible);
        info.Hi = line == info.HELine ? clamp(info.HECol - first - info.Pre, visible - info.Pre) : visible - info.Pre;
        info.Post = visible - info.Pre - info.Hi;
    } else {
        info.Hi = clamp(info.HECol - first, visible);
        info.Post = visible - info.Hi;
    }

    // The lowest-numbered marker on the line shows; a margin narrower than
    // a glyph shows none.
    if (showBookmarks_ && leftMargin_ >= MarkerGlyphSize) {
        for (int k = 0; k < TParaList::MarkerCount; ++k) {
            TParaPos marker = list_->Marker(k);
            // A paragraph or offset of 0 means that the marker is not set.
            if (marker.Para == 0 || marker.Offset == 0) continue;
            if (list_->ParaToLine(marker.Para, marker.Offset).Line == line) {
                info.Marker = k;
                info.MarkerTop =
                    top + (view_.LineHeight >= MarkerGlyphSize + 2 ? (view_.LineHeight - MarkerGlyphSize) / 2 : 0);
                break;
            }
        }
    }
    return info;
}

// Lets a handler draw the row itself; the result is true only if it says that it did. It gets the
// whole expanded line, not just the visible part, with the offset and column count to cut it by.
// The text pointer belongs to row and is good only while row lives.
bool TTedCustomEditor::DrawLineHook(TTedCanvas* editorCanvas, const TTedRowInfo& row) {
    if (!OnDrawLine) return false;
    bool wasDrawn = false;
    const char* shown = row.Expanded.c_str();
    OnDrawLine(*this, editorCanvas, row.Rect, shown, static_cast<int>(row.Expanded.size()), row.Line,
               view_.HorizontalOffset, view_.ColumnsInView, row.HBLine, row.HBCol, row.HELine, row.HECol, wasDrawn);
    return wasDrawn;
}

// Has to run after each paint: while pending_.Repaint stays set, InvalidateText and RepaintLines
// invalidate nothing. The flag is cleared first, so that a request made during the bar updates
// below counts as a new one.
void TTedCustomEditor::FinishPaint() {
    pending_.Repaint = false;
    if (pending_.VRange || pending_.VThumb) UpdateVerticalScrollBar();
    if (pending_.HThumb) UpdateHorizontalScrollBar();
    PlaceCaret();
}

// --- Column helpers --------------------------------------------------------------

std::string TTedCustomEditor::ExpandedLine(int line) const {
    TLineText text = list_->GetLine(line);
    int tabSize = list_->TabSize();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length));
    for (int i = 0; i < text.Length; ++i) {
        // A tab fills up to the next multiple of the tab size, counted on the output so far. With
        // a tab size of 4, "ab", a tab and "c" give two blanks and put "c" in column 5. The tab
        // size must not be 0.
        if (text.Text[i] == '\t')
            out.append(static_cast<std::size_t>(tabSize - static_cast<int>(out.size()) % tabSize), ' ');
        else
            out.push_back(text.Text[i]);
    }
    return out;
}

// Uses the tab size that ExpandedLine uses, so carets and highlights line up with the drawn text.
// ColumnAtDisplay goes the other way.
int TTedCustomEditor::DisplayColumn(int line, int column) const {
    TLineText text = list_->GetLine(line);
    return ColumnOfOffset(text.Text, text.Length, column, list_->TabSize());
}

int TTedCustomEditor::ColumnAtDisplay(int line, int displayColumn) const {
    TLineText text = list_->GetLine(line);
    return OffsetOfColumn(text.Text, text.Length, displayColumn, list_->TabSize());
}

// The furthest column the caret may take on a line: one past the length limit when scrolling past
// the end is on, otherwise one past the line's last character.
int TTedCustomEditor::MaxColumn(int line) const {
    int limit = list_->ParaLengthLimit();
    int most = scrollPastEnd_ ? limit + 1 : list_->LineLength(line) + 1;
    // Tabs can place a column far to the right of its number, so the limit is checked again in
    // display columns and the result cut back to fit.
    if (DisplayColumn(line, most) > limit) most = ColumnAtDisplay(line, limit) + 1;
    return most;
}
