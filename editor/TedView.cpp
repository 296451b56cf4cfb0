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

void TTedCustomEditor::RecalcMetrics() {
    TTedFontMetrics metrics = Window().FontMetrics();
    charWidth_ = std::max(1, metrics.AveCharWidth);
    lineHeight_ = std::max(1, metrics.Height + metrics.ExternalLeading + 1);
    // Showing or hiding a scroll bar changes the client size, so repeat
    // until the view settles.
    for (bool changed = true; changed;) {
        changed = false;
        int width = Window().ClientWidth();
        int columns = std::max(1, (width - leftMargin_ - rightMargin_) / charWidth_);
        if (columns != columnsInView_) {
            columnsInView_ = columns;
            changed = true;
            if (width > 0) {
                UpdateHorizontalScrollBar();
                if (HorizontalRange() == 0) horizontalOffset_ = 0;
            }
        }
        int height = Window().ClientHeight();
        int lines = std::max(1, height / lineHeight_);
        if (lines != linesInView_) {
            linesInView_ = lines;
            changed = true;
            if (height > 0) UpdateVerticalScrollBar();
        }
    }
    InvalidateText(true);
}

void TTedCustomEditor::InvalidateText(bool updateNow) {
    if (!repaintPending_) {
        repaintPending_ = true;
        Window().InvalidateAll();
    }
    if (updateNow) Window().UpdateNow();
}

void TTedCustomEditor::RepaintLines(int first, int last) {
    if (repaintPending_) return;
    if (first > last) std::swap(first, last);
    if (last < topLine_ || first > topLine_ + linesInView_ - 1) return;
    int firstRow = std::max(first - topLine_, 0);
    int lastRow = std::min(last - topLine_, linesInView_ - 1);
    int bottom = lastRow == linesInView_ - 1 ? Window().ClientHeight() : (lastRow + 1) * lineHeight_;
    Window().Invalidate({0, firstRow * lineHeight_, Window().ClientWidth(), bottom});
}

int TTedCustomEditor::HorizontalRange() const {
    int range = std::min(list_->WordWrap() ? list_->WrapColumn() : list_->ParaLengthLimit(), MaxHorizontalRange);
    if (range <= 0 && scrollBarsAlways_) range = 1;
    return range;
}

int TTedCustomEditor::VerticalDivisor() const {
    int n = std::max(0, CountLines() - linesInView_ + 1);
    return n > MaxScrollRange ? (n >> 15) * 2 : 1;
}

int TTedCustomEditor::VerticalRange() const {
    int n = std::max(0, CountLines() - linesInView_ + 1);
    int range = n / VerticalDivisor();
    if (range <= 1 && scrollBarsAlways_) range = 2;
    return range;
}

void TTedCustomEditor::UpdateHorizontalScrollBar() {
    bool hasBar = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    int range = HorizontalRange();
    if (hasBar && (columnsInView_ < range || scrollBarsAlways_))
        Window().SetScrollRange(TTedScrollBar::Horizontal, 0, range);
    else
        Window().SetScrollRange(TTedScrollBar::Horizontal, 0, 0);
    Window().SetScrollPos(TTedScrollBar::Horizontal, horizontalOffset_);
    refreshHThumb_ = false;
}

void TTedCustomEditor::UpdateVerticalScrollBar() {
    bool hasBar = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    if (!hasBar)
        Window().SetScrollRange(TTedScrollBar::Vertical, 0, 0);
    else if (linesInView_ < CountLines() || scrollBarsAlways_)
        Window().SetScrollRange(TTedScrollBar::Vertical, 1, VerticalRange());
    else
        Window().SetScrollRange(TTedScrollBar::Vertical, 1, 1);
    Window().SetScrollPos(TTedScrollBar::Vertical, topLine_ / VerticalDivisor());
    refreshVRange_ = refreshVThumb_ = false;
}

void TTedCustomEditor::VerticalScrollAction(TTedScrollAction action, int thumb) {
    switch (action) {
    case TTedScrollAction::LineUp: ScrollBy(0, -1); break;
    case TTedScrollAction::LineDown: ScrollBy(0, 1); break;
    case TTedScrollAction::PageUp: ScrollBy(0, -linesInView_); break;
    case TTedScrollAction::PageDown: ScrollBy(0, linesInView_); break;
    case TTedScrollAction::Thumb: {
        // The range is scaled for long texts; its ends must still reach the
        // first and the last page exactly.
        int line;
        if (thumb <= 1)
            line = 1;
        else if (thumb >= VerticalRange())
            line = std::max(1, CountLines() - linesInView_ + 1);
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
    case TTedScrollAction::PageUp: ScrollBy(-(columnsInView_ - 1), 0); break;
    case TTedScrollAction::PageDown: ScrollBy(columnsInView_ - 1, 0); break;
    case TTedScrollAction::Thumb:
        if (thumb >= 0 && thumb != horizontalOffset_) {
            horizontalOffset_ = thumb;
            UpdateHorizontalScrollBar();
            InvalidateText(true);
            PlaceCaret();
        }
        break;
    }
}

void TTedCustomEditor::ScrollBy(int deltaColumns, int deltaLines) {
    int oldOffset = horizontalOffset_;
    int oldTop = topLine_;
    int newOffset = deltaColumns < 0 && -deltaColumns > oldOffset ? 0 : oldOffset + deltaColumns;
    // Never past the point where the last line is at the bottom.
    int newTop = std::max(1, std::min(oldTop + deltaLines, CountLines() - linesInView_ + 1));
    if (newOffset == oldOffset && newTop == oldTop) {
        PlaceCaret();
        return;
    }
    if (newTop != oldTop) {
        SetTopFromLine(newTop);
        Window().SetScrollPos(TTedScrollBar::Vertical, topLine_ / VerticalDivisor());
    }
    if (newOffset != oldOffset) {
        horizontalOffset_ = newOffset;
        Window().SetScrollPos(TTedScrollBar::Horizontal, horizontalOffset_);
    }
    try {
        TTedRect area{leftMargin_, 0, leftMargin_ + columnsInView_ * charWidth_, linesInView_ * lineHeight_};
        int dx = (oldOffset - newOffset) * charWidth_;
        int dy = (oldTop - newTop) * lineHeight_;
        if (repaintPending_) {
            Window().UpdateNow();
        } else if (std::abs(dx) >= area.Right - area.Left || std::abs(dy) >= area.Bottom || (dx != 0 && dy != 0)) {
            InvalidateText(true);
        } else {
            Window().ScrollPixels(area, dx, dy);
            if (showBookmarks_ && dy != 0) Window().ScrollPixels({0, 0, leftMargin_, area.Bottom}, 0, dy);
            Window().UpdateNow();
        }
        PlaceCaret();
    } catch (...) {
        if (topLine_ != oldTop) TopLineNotify(topLine_);
        throw;
    }
    if (topLine_ != oldTop) TopLineNotify(topLine_);
}

void TTedCustomEditor::SetTopFromLine(int line) {
    topLine_ = line;
    TLineStart start = list_->LineToPara(line);
    topPara_ = start.Para;
    topOffset_ = start.Start;
}

void TTedCustomEditor::SetTopLine(int line) {
    if (line < 1 || line > CountLines()) throw EInvalidLineOrPara();
    ScrollBy(0, line - topLine_);
}

bool TTedCustomEditor::CaretVisible() const {
    if (caretLine_ < topLine_ || caretLine_ > topLine_ + linesInView_ - 1) return false;
    int column = CaretDisplayColumn();
    return column >= horizontalOffset_ + 1 && column <= horizontalOffset_ + columnsInView_;
}

void TTedCustomEditor::PlaceCaret() {
    if (caretLine_ > CountLines()) SetCaretDirect(CountLines(), caretCol_);
    int column = CaretDisplayColumn();
    if (Window().HasFocus()) {
        if (CaretVisible())
            Window().MoveCaret((column - horizontalOffset_ - 1) * charWidth_ + leftMargin_,
                               (caretLine_ - topLine_) * lineHeight_);
        else
            Window().MoveCaret(OffScreen, OffScreen);
    }
    // The report runs once the current operation has finished; an editor
    // destroyed meanwhile reports nothing.
    std::weak_ptr<bool> token = alive_;
    int line = caretLine_;
    Window().PostCall([this, token, line, column] {
        if (!token.expired()) StatusNotify(line, column);
    });
}

bool TTedCustomEditor::SelectionShown() const {
    return Window().IsEnabled() && HasSelection() && (!hideSelection_ || Window().HasFocus());
}

TTedRowInfo TTedCustomEditor::DescribeRow(int row) const {
    TTedRowInfo info;
    info.Row = row;
    int top = (row - 1) * lineHeight_;
    info.Rect = {leftMargin_, top, leftMargin_ + columnsInView_ * charWidth_,
                 std::min(top + lineHeight_, std::max(top, Window().ClientHeight()))};
    int line = topLine_ + row - 1;
    if (row < 1 || line > CountLines()) return info;
    info.Line = line;
    info.Expanded = ExpandedLine(line);
    int expandedLength = static_cast<int>(info.Expanded.size());
    if (horizontalOffset_ < expandedLength)
        info.Visible =
            info.Expanded.substr(static_cast<std::size_t>(horizontalOffset_), static_cast<std::size_t>(columnsInView_));
    int visible = static_cast<int>(info.Visible.size());

    if (SelectionShown()) {
        info.HBLine = selStartLine_.Line;
        info.HBCol = DisplayColumn(selStartLine_.Line, selStartLine_.Column);
        info.HELine = selEndLine_.Line;
        info.HECol = DisplayColumn(selEndLine_.Line, selEndLine_.Column);
    }
    auto clamp = [](int n, int most) { return std::clamp(n, 0, std::max(most, 0)); };
    int first = horizontalOffset_ + 1; // display column of the first visible character
    if (info.HBLine == 0 || line < info.HBLine || line > info.HELine) {
        info.Pre = visible;
    } else if (line > info.HBLine && line < info.HELine) {
        info.Hi = visible;
    } else if (line == info.HBLine) {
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
            if (marker.Para == 0 || marker.Offset == 0) continue;
            if (list_->ParaToLine(marker.Para, marker.Offset).Line == line) {
                info.Marker = k;
                info.MarkerTop = top + (lineHeight_ >= MarkerGlyphSize + 2 ? (lineHeight_ - MarkerGlyphSize) / 2 : 0);
                break;
            }
        }
    }
    return info;
}

bool TTedCustomEditor::DrawLineHook(TTedCanvas* editorCanvas, const TTedRowInfo& row) {
    if (!OnDrawLine) return false;
    bool wasDrawn = false;
    const char* shown = row.Expanded.c_str();
    OnDrawLine(*this, editorCanvas, row.Rect, shown, static_cast<int>(row.Expanded.size()), row.Line, horizontalOffset_,
               columnsInView_, row.HBLine, row.HBCol, row.HELine, row.HECol, wasDrawn);
    return wasDrawn;
}

void TTedCustomEditor::FinishPaint() {
    repaintPending_ = false;
    if (refreshVRange_ || refreshVThumb_) UpdateVerticalScrollBar();
    if (refreshHThumb_) UpdateHorizontalScrollBar();
    PlaceCaret();
}

// --- Column helpers --------------------------------------------------------------

std::string TTedCustomEditor::ExpandedLine(int line) const {
    TLineText text = list_->GetLine(line);
    int tabSize = list_->TabSize();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length));
    for (int i = 0; i < text.Length; ++i) {
        if (text.Text[i] == '\t')
            out.append(static_cast<std::size_t>(tabSize - static_cast<int>(out.size()) % tabSize), ' ');
        else
            out.push_back(text.Text[i]);
    }
    return out;
}

int TTedCustomEditor::DisplayColumn(int line, int column) const {
    TLineText text = list_->GetLine(line);
    return ColumnOfOffset(text.Text, text.Length, column, list_->TabSize());
}

int TTedCustomEditor::ColumnAtDisplay(int line, int displayColumn) const {
    TLineText text = list_->GetLine(line);
    return OffsetOfColumn(text.Text, text.Length, displayColumn, list_->TabSize());
}

int TTedCustomEditor::MaxColumn(int line) const {
    int limit = list_->ParaLengthLimit();
    int most = scrollPastEnd_ ? limit + 1 : list_->LineLength(line) + 1;
    if (DisplayColumn(line, most) > limit) most = ColumnAtDisplay(line, limit) + 1;
    return most;
}
