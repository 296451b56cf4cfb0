/*
 * Checks how window size, scroll position, caret, selection and markers turn into columns, rows,
 * pixels and scroll bar ranges. The tests set fields such as Width on the window directly, call
 * the editor method that takes them in, such as Resized, and read the result from the editor or
 * from what the window recorded. Repaint tests run the queued work and clear the records first, so
 * that what they count belongs to one action. The expected numbers rest on cells of 8 by 17
 * pixels, margins of 15 and 5, and a starting view of 80 columns by 25 lines.
 */
#include "EditorFixture.h"
#include "tests/CaseName.h"

namespace {

using tessaly::test::PrintTo;

// The count must not be negative: the cast to size_t would turn it into a huge length.
std::vector<std::string> Lines(int count, const std::string& text = "line") {
    return std::vector<std::string>(static_cast<std::size_t>(count), text);
}

TEST_F(TEditorTest, ViewKeepsAtLeastOneColumnAndOneLine) {
    window.Width = 10; // narrower than both margins
    window.Height = 5; // lower than one line
    editor.Resized();
    EXPECT_EQ(editor.ColumnsInView(), 1);
    EXPECT_EQ(editor.LinesInView(), 1);
    // Both sizes leave a remainder, 7 pixels across and 16 down, one short of another column or
    // line, so the counts must round down.
    window.Width = 15 + 5 + 33 * 8 + 7;
    window.Height = 10 * 17 + 16;
    editor.Resized();
    EXPECT_EQ(editor.ColumnsInView(), 33);
    EXPECT_EQ(editor.LinesInView(), 10);
}

TEST_F(TEditorTest, LongTextScalesVerticalRangeAndThumbEndsReachBothEnds) {
    std::string text;
    for (int i = 1; i <= 100000; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetText({""});
    editor.InsertAtCaret(text);
    editor.Relayout(false);
    // The highest top line that still fills the window, which is also the number of possible top
    // lines.
    int n = editor.CountLines() - editor.LinesInView() + 1;
    // With n a little under 100000, n >> 15 is 3 and the divisor 6. VMax is then 16662, well
    // inside the limit of 32767.
    EXPECT_EQ(editor.VerticalDivisor(), (n >> 15) * 2);
    EXPECT_LE(window.VMax, 32767);
    EXPECT_EQ(window.VMax, n / editor.VerticalDivisor());
    // Multiplying alone would give 16662 * 6 = 99972, a few lines short of the end, so the last
    // thumb position has to be mapped to the last top line itself.
    editor.VerticalScrollAction(TTedScrollAction::Thumb, window.VMax);
    EXPECT_EQ(editor.TopLine(), editor.CountLines() - editor.LinesInView() + 1);
    editor.VerticalScrollAction(TTedScrollAction::Thumb, 1);
    EXPECT_EQ(editor.TopLine(), 1);
    editor.VerticalScrollAction(TTedScrollAction::Thumb, 100);
    EXPECT_EQ(editor.TopLine(), 100 * editor.VerticalDivisor());
}

TEST_F(TEditorTest, ScrollBarsHideWhenEverythingFits) {
    SetText(Lines(5));
    // An empty vertical range is 1 to 1 because top lines count from 1, while the horizontal
    // offset counts from 0.
    EXPECT_EQ(std::make_pair(window.VMin, window.VMax), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(window.HMin, window.HMax), std::make_pair(0, 512)); // 80 columns < 512
    editor.SetWrapColumn(60);
    editor.SetWordWrap(true);
    EXPECT_EQ(window.HMax, 0); // 60 columns fit in 80
    editor.SetScrollBarsAlways(true);
    EXPECT_EQ(window.HMax, 60);
    EXPECT_EQ(window.VMax, 2);
    // Taking the bars away also clears the setting made above, and both vertical limits become 0
    // rather than 1.
    editor.SetScrollBars(ssNone);
    EXPECT_FALSE(editor.ScrollBarsAlways());
    EXPECT_EQ(std::make_pair(window.VMin, window.VMax), std::make_pair(0, 0));
}

TEST_F(TEditorTest, EditsRepaintOnlyTheBandOfChangedLines) {
    SetText(Lines(40));
    window.RunQueued();
    // The caret is moved and the queue run before the records are cleared, so the repaint caused
    // by the move is not counted with the typing.
    editor.SetCaretLineCol(3, 2);
    window.RunQueued();
    window.ClearRecords();
    Type("x");
    ASSERT_EQ(window.Invalidated.size(), 1u);
    EXPECT_EQ(window.Invalidated[0], (TTedRect{0, 2 * 17, window.Width, 3 * 17}));
    EXPECT_EQ(window.InvalidateAllCount, 0);

    window.ClearRecords();
    editor.RepaintLines(30, 24); // either order; the last whole row reaches the bottom
    ASSERT_EQ(window.Invalidated.size(), 1u);
    EXPECT_EQ(window.Invalidated[0], (TTedRect{0, 23 * 17, window.Width, window.Height}));
    window.ClearRecords();
    editor.RepaintLines(26, 40); // below the window
    EXPECT_TRUE(window.Invalidated.empty());
}

TEST_F(TEditorTest, ScrollingMovesPixelsOrRepaintsWhole) {
    SetText(Lines(100));
    window.RunQueued();
    std::vector<int> tops;
    editor.OnTopLineChanged = [&](TTedCustomEditor&, int line) { tops.push_back(line); };
    window.ClearRecords();
    editor.ScrollBy(0, 2);
    // The two areas are scrolled separately, each with its own clip. The right margin is in
    // neither: the text clip ends at 15 + 80 * 8 = 655.
    ASSERT_EQ(window.Scrolls.size(), 2u); // text area and the marker margin
    EXPECT_EQ(window.Scrolls[0].Clip, (TTedRect{15, 0, 15 + 80 * 8, 25 * 17}));
    // Negative Dy moves the pixels up, as the text does when the top line goes from 1 to 3.
    EXPECT_EQ(window.Scrolls[0].Dy, -2 * 17);
    EXPECT_EQ(window.Scrolls[1].Clip, (TTedRect{0, 0, 15, 25 * 17}));
    EXPECT_EQ(tops, std::vector<int>{3});

    window.ClearRecords();
    editor.ScrollBy(3, 1); // both ways at once: everything is repainted
    EXPECT_TRUE(window.Scrolls.empty());
    EXPECT_EQ(window.InvalidateAllCount, 1);

    editor.ScrollBy(0, 1000); // never past the last full window
    EXPECT_EQ(editor.TopLine(), 100 - 25 + 1);
    EXPECT_EQ(tops.back(), 76);
    // The offset was 3 after the diagonal scroll, so this would give -97 without the lower limit.
    editor.ScrollBy(-100, 0);
    EXPECT_EQ(editor.HorizontalOffset(), 0);
    // The horizontal range ends at 512, so 600 steps of one column show that the arrow is not held
    // to it.
    for (int i = 0; i < 600; ++i) // the arrow keeps going past the range
        editor.HorizontalScrollAction(TTedScrollAction::LineDown);
    EXPECT_EQ(editor.HorizontalOffset(), 600);
}

TEST_F(TEditorTest, CaretIsPlacedInItsCellAndStatusArrivesQueued) {
    SetText({"\tab", "xyz"});
    window.Focused = true;
    editor.FocusGained();
    std::vector<std::pair<int, int>> status;
    editor.OnShowStatus = [&](TTedCustomEditor&, int line, int col) { status.emplace_back(line, col); };
    window.RunQueued();
    // Drops the reports caused by gaining the focus, leaving those that follow the caret move.
    status.clear();
    editor.SetCaretLineCol(1, 3); // after the tab and "a": display column 10
    EXPECT_TRUE(status.empty());  // not before the operation has finished
    // The tab fills columns 1 to 8 and "a" takes column 9, so the caret stands before column 10,
    // at 9 * 8 + 15 = 87. The status also reports this display column, not the character position
    // 3.
    EXPECT_EQ(window.CaretX, (10 - 1) * 8 + 15);
    EXPECT_EQ(window.CaretY, 0);
    window.RunQueued();
    EXPECT_EQ(status.back(), std::make_pair(1, 10));

    editor.ScrollBy(20, 0); // caret column out of view
    // With 20 columns scrolled out, column 10 is left of the view, and the caret is parked at a
    // far coordinate.
    EXPECT_EQ(window.CaretX, 32767);
    EXPECT_EQ(window.CaretY, 32767);
}

TEST_F(TEditorTest, NoStatusReportAfterTheEditorIsGone) {
    int reports = 0;
    {
        TTedTextFileEditor other;
        other.SetController(&controller);
        other.SetWindow(&window);
        other.OnShowStatus = [&](TTedCustomEditor&, int, int) { ++reports; };
        // The report is still queued when the block ends and the editor is destroyed. The window
        // and the counter outlive it, so running the queue afterwards would show a report that had
        // not been dropped.
        other.PlaceCaret();
    }
    window.Paint = nullptr;
    window.RunQueued();
    EXPECT_EQ(reports, 0);
}

TEST_F(TEditorTest, FocusGainTakesTheControllersInsertMode) {
    window.Focused = true;
    editor.FocusGained();
    EXPECT_TRUE(window.CaretExists);
    editor.FocusLost();
    EXPECT_FALSE(window.CaretExists);
    editor.SetInsertMode(false); // without the focus: replaced at the next gain
    editor.FocusGained();
    EXPECT_TRUE(editor.InsertMode());
    EXPECT_TRUE(window.CaretInsertMode);
    // Unlike SetInsertMode without the focus, the key command changes the mode for the controller
    // too, so overwrite mode is still there after the focus is lost and gained again.
    Run(ccIns);
    EXPECT_FALSE(window.CaretInsertMode);
    editor.FocusLost();
    editor.FocusGained();
    EXPECT_FALSE(editor.InsertMode());
}

// The three segments of a row for a selection, with the view scrolled.
struct TRowCase {
    const char* Name;
    int Offset;         // horizontal offset
    // Lines and columns count from 1, and the end column is not part of the selection: 3 to 6
    // covers columns 3, 4 and 5.
    int L1, C1, L2, C2; // selection
    int Row;
    // Expected numbers of visible characters before, inside and after the selection.
    int Pre, Hi, Post;
};

class TRowTest : public TEditorTest, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(TRowTest, SplitsVisiblePartIntoSegments) {
    const TRowCase& c = GetParam();
    window.Width = 15 + 5 + 10 * 8; // ten columns
    editor.Resized();
    SetText({"0123456789abcdef", "", "ghijklmnopqrstuv", "wxyz"});
    // The window has no focus here, so a hidden selection would give Hi as 0 in every case.
    editor.SetHideSelection(false);
    editor.SelectRange(c.L1, c.C1, c.L2, c.C2, true);
    // Selecting may itself have scrolled the view, so the scroll is made last and by the
    // difference from the current offset.
    editor.ScrollBy(c.Offset - editor.HorizontalOffset(), 0);
    TTedRowInfo row = editor.DescribeRow(c.Row);
    EXPECT_EQ(row.Pre, c.Pre);
    EXPECT_EQ(row.Hi, c.Hi);
    EXPECT_EQ(row.Post, c.Post);
    EXPECT_EQ(row.Pre + row.Hi + row.Post, static_cast<int>(row.Visible.size()));
}

// In StartScrolledOut columns 1 to 4 are hidden and 5 to 14 visible. The selection covers 3 to 7,
// of which 5, 6 and 7 show, giving 0, 3 and 7.
INSTANTIATE_TEST_SUITE_P(Selections, TRowTest,
                         ::testing::Values(TRowCase{"InsideOneLine", 0, 1, 3, 1, 6, 1, 2, 3, 5},
                                           TRowCase{"StartScrolledOut", 4, 1, 3, 1, 8, 1, 0, 3, 7},
                                           TRowCase{"EndScrolledOut", 0, 1, 5, 1, 14, 1, 4, 6, 0},
                                           TRowCase{"FirstLineOfSeveral", 0, 1, 5, 3, 3, 1, 4, 6, 0},
                                           TRowCase{"EmptyLineInsideShowsNothing", 0, 1, 5, 3, 3, 2, 0, 0, 0},
                                           TRowCase{"LastLineOfSeveral", 0, 1, 5, 3, 3, 3, 0, 2, 8},
                                           TRowCase{"LineAfterSelection", 0, 1, 5, 3, 3, 4, 4, 0, 0},
                                           TRowCase{"PastEndOfShortLine", 0, 3, 1, 4, 5, 4, 0, 4, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(TEditorTest, SelectionShowsOnlyWhenEnabledAndFocusedOrNotHidden) {
    SetText({"abcdef"});
    editor.SelectRange(1, 2, 1, 4, true);
    EXPECT_FALSE(editor.SelectionShown()); // HideSelection and no focus
    EXPECT_EQ(editor.DescribeRow(1).Hi, 0);
    editor.FocusGained();
    window.Focused = true;
    EXPECT_EQ(editor.DescribeRow(1).Hi, 2);
    // No editor method is called after the change: DescribeRow reads the window's state each time.
    window.Enabled = false;
    EXPECT_EQ(editor.DescribeRow(1).Hi, 0);
}

TEST_F(TEditorTest, MarkerGlyphNeedsRoomInTheMarginAndLowestNumberWins) {
    SetText({"abc", "def"});
    editor.SetCaretLineCol(2, 2);
    editor.PlaceMarker(7);
    editor.PlaceMarkerAt(4, 2, 1);
    EXPECT_EQ(editor.DescribeRow(1).Marker, -1);
    TTedRowInfo row = editor.DescribeRow(2);
    EXPECT_EQ(row.Marker, 4);
    // Row 2 starts at pixel 17, and a glyph 12 high is centred in the 17 pixel row with the half
    // pixel dropped: 17 + 2 = 19.
    EXPECT_EQ(row.MarkerTop, 17 + (17 - 12) / 2);
    editor.SetLeftMargin(5);
    EXPECT_EQ(editor.DescribeRow(2).Marker, -1);
    editor.SetLeftMargin(15);
    editor.SetShowBookmarks(false);
    EXPECT_EQ(editor.DescribeRow(2).Marker, -1);
}

TEST_F(TEditorTest, RowsShowExpandedTabsAndNothingBeyondTheText) {
    SetText({"a\tb"});
    TTedRowInfo row = editor.DescribeRow(1);
    // The tab runs to the end of column 8, so it becomes seven spaces after "a" and "b" lands in
    // column 9.
    EXPECT_EQ(row.Visible, "a       b");
    EXPECT_EQ(row.Line, 1);
    EXPECT_EQ(editor.DescribeRow(2).Line, 0);
    std::string drawn;
    editor.OnDrawLine = [&](TTedCustomEditor&, TTedCanvas*, const TTedRect&, const char* s, int len, int line, int pos,
                            int count, int, int, int, int, bool& wasDrawn) {
        drawn = std::string(s, static_cast<std::size_t>(len)) + "/" + std::to_string(line) + "/" + std::to_string(pos) +
                "/" + std::to_string(count);
        // This flag is what DrawLineHook returns, telling its caller that the line needs no
        // further drawing.
        wasDrawn = true;
    };
    EXPECT_TRUE(editor.DrawLineHook(nullptr, row));
    // The count is the 80 columns in view, not the 9 characters of text.
    EXPECT_EQ(drawn, "a       b/1/0/80");
}

TEST_F(TEditorTest, WrapToWindowFollowsTheWidth) {
    editor.SetWordWrap(true);
    editor.SetWrapToWindow(true);
    EXPECT_EQ(editor.WrapColumn(), editor.ColumnsInView() - 2);
    window.Width -= 10 * 8;
    editor.Resized();
    // Ten columns fewer leave 70, and two are kept free. The margin then grows by one cell, which
    // takes another column without a call to Resized.
    EXPECT_EQ(editor.WrapColumn(), 68);
    editor.SetLeftMargin(15 + 8);
    EXPECT_EQ(editor.WrapColumn(), 67);
}

} // namespace
