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
    charWidth = std::max(1, metrics.AveCharWidth);
    lineHeight = std::max(1, metrics.Height + metrics.ExternalLeading + 1);
    // Showing or hiding a scroll bar changes the client size, so repeat
    // until the view settles.
    for (bool changed = true; changed;) {
        changed = false;
        int width = Window().ClientWidth();
        int columns = std::max(1, (width - leftMargin - rightMargin) / charWidth);
        if (columns != columnsInView) {
            columnsInView = columns;
            changed = true;
            if (width > 0) {
                UpdateHorizontalScrollBar();
                if (HorizontalRange() == 0) horizontalOffset = 0;
            }
        }
        int height = Window().ClientHeight();
        int lines = std::max(1, height / lineHeight);
        if (lines != linesInView) {
            linesInView = lines;
            changed = true;
            if (height > 0) UpdateVerticalScrollBar();
        }
    }
    InvalidateText(true);
}

void TTedCustomEditor::InvalidateText(bool UpdateNow) {
    if (!repaintPending) {
        repaintPending = true;
        Window().InvalidateAll();
    }
    if (UpdateNow) Window().UpdateNow();
}

void TTedCustomEditor::RepaintLines(int First, int Last) {
    if (repaintPending) return;
    if (First > Last) std::swap(First, Last);
    if (Last < topLine || First > topLine + linesInView - 1) return;
    int firstRow = std::max(First - topLine, 0);
    int lastRow = std::min(Last - topLine, linesInView - 1);
    int bottom = lastRow == linesInView - 1 ? Window().ClientHeight() : (lastRow + 1) * lineHeight;
    Window().Invalidate({0, firstRow * lineHeight, Window().ClientWidth(), bottom});
}

int TTedCustomEditor::HorizontalRange() const {
    int range = std::min(list->WordWrap() ? list->WrapColumn() : list->ParaLengthLimit(), MaxHorizontalRange);
    if (range <= 0 && scrollBarsAlways) range = 1;
    return range;
}

int TTedCustomEditor::VerticalDivisor() const {
    int n = std::max(0, CountLines() - linesInView + 1);
    return n > MaxScrollRange ? (n >> 15) * 2 : 1;
}

int TTedCustomEditor::VerticalRange() const {
    int n = std::max(0, CountLines() - linesInView + 1);
    int range = n / VerticalDivisor();
    if (range <= 1 && scrollBarsAlways) range = 2;
    return range;
}

void TTedCustomEditor::UpdateHorizontalScrollBar() {
    bool hasBar = scrollBars == ssHorizontal || scrollBars == ssBoth;
    int range = HorizontalRange();
    if (hasBar && (columnsInView < range || scrollBarsAlways))
        Window().SetScrollRange(TTedScrollBar::Horizontal, 0, range);
    else
        Window().SetScrollRange(TTedScrollBar::Horizontal, 0, 0);
    Window().SetScrollPos(TTedScrollBar::Horizontal, horizontalOffset);
    refreshHThumb = false;
}

void TTedCustomEditor::UpdateVerticalScrollBar() {
    bool hasBar = scrollBars == ssVertical || scrollBars == ssBoth;
    if (!hasBar)
        Window().SetScrollRange(TTedScrollBar::Vertical, 0, 0);
    else if (linesInView < CountLines() || scrollBarsAlways)
        Window().SetScrollRange(TTedScrollBar::Vertical, 1, VerticalRange());
    else
        Window().SetScrollRange(TTedScrollBar::Vertical, 1, 1);
    Window().SetScrollPos(TTedScrollBar::Vertical, topLine / VerticalDivisor());
    refreshVRange = refreshVThumb = false;
}

void TTedCustomEditor::VerticalScrollAction(TTedScrollAction Action, int Thumb) {
    switch (Action) {
    case TTedScrollAction::LineUp: ScrollBy(0, -1); break;
    case TTedScrollAction::LineDown: ScrollBy(0, 1); break;
    case TTedScrollAction::PageUp: ScrollBy(0, -linesInView); break;
    case TTedScrollAction::PageDown: ScrollBy(0, linesInView); break;
    case TTedScrollAction::Thumb: {
        // The range is scaled for long texts; its ends must still reach the
        // first and the last page exactly.
        int line;
        if (Thumb <= 1)
            line = 1;
        else if (Thumb >= VerticalRange())
            line = std::max(1, CountLines() - linesInView + 1);
        else
            line = std::min(Thumb * VerticalDivisor(), CountLines());
        SetTopLine(line);
        break;
    }
    }
}

void TTedCustomEditor::HorizontalScrollAction(TTedScrollAction Action, int Thumb) {
    switch (Action) {
    case TTedScrollAction::LineUp: ScrollBy(-1, 0); break;
    case TTedScrollAction::LineDown: ScrollBy(1, 0); break;
    case TTedScrollAction::PageUp: ScrollBy(-(columnsInView - 1), 0); break;
    case TTedScrollAction::PageDown: ScrollBy(columnsInView - 1, 0); break;
    case TTedScrollAction::Thumb:
        if (Thumb >= 0 && Thumb != horizontalOffset) {
            horizontalOffset = Thumb;
            UpdateHorizontalScrollBar();
            InvalidateText(true);
            PlaceCaret();
        }
        break;
    }
}

void TTedCustomEditor::ScrollBy(int DeltaColumns, int DeltaLines) {
    int oldOffset = horizontalOffset;
    int oldTop = topLine;
    int newOffset = DeltaColumns < 0 && -DeltaColumns > oldOffset ? 0 : oldOffset + DeltaColumns;
    // Never past the point where the last line is at the bottom.
    int newTop = std::max(1, std::min(oldTop + DeltaLines, CountLines() - linesInView + 1));
    if (newOffset == oldOffset && newTop == oldTop) {
        PlaceCaret();
        return;
    }
    if (newTop != oldTop) {
        SetTopFromLine(newTop);
        Window().SetScrollPos(TTedScrollBar::Vertical, topLine / VerticalDivisor());
    }
    if (newOffset != oldOffset) {
        horizontalOffset = newOffset;
        Window().SetScrollPos(TTedScrollBar::Horizontal, horizontalOffset);
    }
    try {
        TTedRect area{leftMargin, 0, leftMargin + columnsInView * charWidth, linesInView * lineHeight};
        int dx = (oldOffset - newOffset) * charWidth;
        int dy = (oldTop - newTop) * lineHeight;
        if (repaintPending) {
            Window().UpdateNow();
        } else if (std::abs(dx) >= area.Right - area.Left || std::abs(dy) >= area.Bottom || (dx != 0 && dy != 0)) {
            InvalidateText(true);
        } else {
            Window().ScrollPixels(area, dx, dy);
            if (showBookmarks && dy != 0) Window().ScrollPixels({0, 0, leftMargin, area.Bottom}, 0, dy);
            Window().UpdateNow();
        }
        PlaceCaret();
    } catch (...) {
        if (topLine != oldTop) TopLineNotify(topLine);
        throw;
    }
    if (topLine != oldTop) TopLineNotify(topLine);
}

void TTedCustomEditor::SetTopFromLine(int line) {
    topLine = line;
    TLineStart start = list->LineToPara(line);
    topPara = start.Para;
    topOffset = start.Start;
}

void TTedCustomEditor::SetTopLine(int Line) {
    if (Line < 1 || Line > CountLines()) throw EInvalidLineOrPara();
    ScrollBy(0, Line - topLine);
}

bool TTedCustomEditor::CaretVisible() const {
    if (caretLine < topLine || caretLine > topLine + linesInView - 1) return false;
    int column = CaretDisplayColumn();
    return column >= horizontalOffset + 1 && column <= horizontalOffset + columnsInView;
}

void TTedCustomEditor::PlaceCaret() {
    if (caretLine > CountLines()) SetCaretDirect(CountLines(), caretCol);
    int column = CaretDisplayColumn();
    if (Window().HasFocus()) {
        if (CaretVisible())
            Window().MoveCaret((column - horizontalOffset - 1) * charWidth + leftMargin,
                               (caretLine - topLine) * lineHeight);
        else
            Window().MoveCaret(OffScreen, OffScreen);
    }
    // The report runs once the current operation has finished; an editor
    // destroyed meanwhile reports nothing.
    std::weak_ptr<bool> token = alive;
    int line = caretLine;
    Window().PostCall([this, token, line, column] {
        if (!token.expired()) StatusNotify(line, column);
    });
}

bool TTedCustomEditor::SelectionShown() const {
    return Window().IsEnabled() && HasSelection() && (!hideSelection || Window().HasFocus());
}

TTedRowInfo TTedCustomEditor::DescribeRow(int Row) const {
    TTedRowInfo info;
    info.Row = Row;
    int top = (Row - 1) * lineHeight;
    info.Rect = {leftMargin, top, leftMargin + columnsInView * charWidth,
                 std::min(top + lineHeight, std::max(top, Window().ClientHeight()))};
    int line = topLine + Row - 1;
    if (Row < 1 || line > CountLines()) return info;
    info.Line = line;
    info.Expanded = ExpandedLine(line);
    int expandedLength = static_cast<int>(info.Expanded.size());
    if (horizontalOffset < expandedLength)
        info.Visible =
            info.Expanded.substr(static_cast<std::size_t>(horizontalOffset), static_cast<std::size_t>(columnsInView));
    int visible = static_cast<int>(info.Visible.size());

    if (SelectionShown()) {
        info.HBLine = selStartLine.Line;
        info.HBCol = DisplayColumn(selStartLine.Line, selStartLine.Column);
        info.HELine = selEndLine.Line;
        info.HECol = DisplayColumn(selEndLine.Line, selEndLine.Column);
    }
    auto clamp = [](int n, int most) { return std::clamp(n, 0, std::max(most, 0)); };
    int first = horizontalOffset + 1; // display column of the first visible character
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
    if (showBookmarks && leftMargin >= MarkerGlyphSize) {
        for (int k = 0; k < TParaList::MarkerCount; ++k) {
            TParaPos marker = list->Marker(k);
            if (marker.Para == 0 || marker.Offset == 0) continue;
            if (list->ParaToLine(marker.Para, marker.Offset).Line == line) {
                info.Marker = k;
                info.MarkerTop = top + (lineHeight >= MarkerGlyphSize + 2 ? (lineHeight - MarkerGlyphSize) / 2 : 0);
                break;
            }
        }
    }
    return info;
}

bool TTedCustomEditor::DrawLineHook(TTedCanvas* EditorCanvas, const TTedRowInfo& Row) {
    if (!OnDrawLine) return false;
    bool wasDrawn = false;
    const char* shown = Row.Expanded.c_str();
    OnDrawLine(*this, EditorCanvas, Row.Rect, shown, static_cast<int>(Row.Expanded.size()), Row.Line, horizontalOffset,
               columnsInView, Row.HBLine, Row.HBCol, Row.HELine, Row.HECol, wasDrawn);
    return wasDrawn;
}

void TTedCustomEditor::FinishPaint() {
    repaintPending = false;
    if (refreshVRange || refreshVThumb) UpdateVerticalScrollBar();
    if (refreshHThumb) UpdateHorizontalScrollBar();
    PlaceCaret();
}

// --- Column helpers --------------------------------------------------------------

std::string TTedCustomEditor::ExpandedLine(int line) const {
    TLineText text = list->GetLine(line);
    int tabSize = list->TabSize();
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
    TLineText text = list->GetLine(line);
    return ColumnOfOffset(text.Text, text.Length, column, list->TabSize());
}

int TTedCustomEditor::ColumnAtDisplay(int line, int displayColumn) const {
    TLineText text = list->GetLine(line);
    return OffsetOfColumn(text.Text, text.Length, displayColumn, list->TabSize());
}

int TTedCustomEditor::MaxColumn(int line) const {
    int limit = list->ParaLengthLimit();
    int most = scrollPastEnd ? limit + 1 : list->LineLength(line) + 1;
    if (DisplayColumn(line, most) > limit) most = ColumnAtDisplay(line, limit) + 1;
    return most;
}
