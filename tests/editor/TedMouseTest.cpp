// The mouse: points to display positions, clicks, shift-clicks, drags in
// the text and in the left margin (scrolling while held outside the
// window), and double clicks, through the fake window (left margin 15,
// characters 8 x 17 pixels, 80 columns by 25 rows).

#include "EditorFixture.h"

namespace {

class TMouseTest : public TEditorTest {
protected:
    // A point inside the cell of a column and a row, nearer its left edge.
    static int X(int column) { return 15 + (column - 1) * 8 + 1; }
    static int Y(int row) { return (row - 1) * 17 + 5; }
    static constexpr int MarginX = 5;

    void Click(int x, int y, bool shift = false) {
        editor.MouseDown(x, y, shift);
        editor.MouseUp();
    }

    std::vector<std::string> Lines(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
        return lines;
    }

    std::pair<TParaPos, TParaPos> Sel() const { return {editor.SelStart(), editor.SelEnd()}; }
};

using TP = TParaPos;

TEST_F(TMouseTest, PointsMapToTheNearestCharacterBoundary) {
    SetText({"abcdefgh", "\tx", "short"});
    struct TCase {
        int X, Y;
        TLinePos Want;
    } cases[] = {
        {15 + 2 * 8 + 3, Y(1), {1, 3}},   // left half of the third cell
        {15 + 2 * 8 + 4, Y(1), {1, 4}},   // its right half: the next boundary
        {0, Y(1), {1, 1}},                // in the margin
        {X(9), Y(2), {2, 2}},             // display column 9 lies after the tab
        {X(5), Y(2), {2, 1}},             // inside the tab's expansion
        {X(40), Y(3), {3, 6}},            // right of the line's end
        {X(3), -4, {1, 3}},               // above the window: line 0, clamped
        {X(3), 25 * 17 + 30, {3, 3}},     // below: clamped to the last line
        {15 + 80 * 8 - 4, Y(1), {1, 80}}, // at the text area's right edge
    };
    for (const TCase& c : cases) EXPECT_EQ(editor.MouseToLineCol(c.X, c.Y), c.Want) << "x " << c.X << " y " << c.Y;

    // Where the caret may stand past the end, a click may put it there.
    editor.SetScrollPastEnd(true);
    EXPECT_EQ(editor.MouseToLineCol(X(40), Y(3)), (TLinePos{3, 40}));
}

TEST_F(TMouseTest, ClickInThePartialRowPicksTheLastWholeRow) {
    window.Height = 25 * 17 + 10;
    editor.Resized();
    SetText(Lines(40));
    ASSERT_EQ(editor.LinesInView(), 25);
    Click(X(2), 25 * 17 + 3);
    EXPECT_EQ(Caret(), std::make_pair(25, 2));
    EXPECT_EQ(editor.TopLine(), 1);
}

TEST_F(TMouseTest, ClickPlacesTheCaretAndCapturesUntilRelease) {
    SetText({"hello world", "second"});
    editor.MouseDown(X(40), Y(1), false);
    EXPECT_TRUE(window.Captured);
    EXPECT_TRUE(editor.MouseCaptured());
    EXPECT_EQ(Caret(), std::make_pair(1, 12)); // after the last character
    editor.MouseUp();
    EXPECT_FALSE(window.Captured);
    EXPECT_FALSE(editor.HasSelection());
    // Without the button a move does nothing.
    EXPECT_FALSE(editor.MouseMove(X(3), Y(2)));
    EXPECT_EQ(Caret(), std::make_pair(1, 12));
}

TEST_F(TMouseTest, PressOnAnEmptyTextDoesNothing) {
    SetText({""});
    editor.MouseDown(X(3), Y(1), false);
    EXPECT_FALSE(window.Captured);
    editor.MouseDoubleClick(X(3), Y(1), false);
    EXPECT_FALSE(editor.HasSelection());
}

TEST_F(TMouseTest, ShiftClickExtendsTheSelection) {
    SetText({"hello world", "second"});
    Click(X(3), Y(1));
    Click(X(4), Y(2), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 3}, TP{2, 4}));
    Click(X(1), Y(1), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 1}, TP{1, 3}));
    Click(X(5), Y(2));
    EXPECT_FALSE(editor.HasSelection());
}

TEST_F(TMouseTest, DragSelectsFromThePress) {
    SetText({"hello world", "second"});
    editor.MouseDown(X(7), Y(1), false);
    EXPECT_FALSE(editor.MouseMove(X(4), Y(2)));
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 7}, TP{2, 4}));
    EXPECT_FALSE(editor.MouseMove(X(2), Y(1)));
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 2}, TP{1, 7}));
    EXPECT_EQ(editor.CaretEnd(), (TP{1, 2}));
    editor.MouseUp();
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 2}, TP{1, 7}));
}

TEST_F(TMouseTest, HoldingBelowTheWindowScrollsOneLinePerStep) {
    SetText(Lines(60));
    editor.MouseDown(X(2), Y(3), false);
    int below = 25 * 17 + 40;
    for (int step = 1; step <= 5; ++step) {
        EXPECT_TRUE(editor.MouseMove(X(2), below));
        EXPECT_EQ(editor.TopLine(), 1 + step);
        EXPECT_EQ(Caret(), std::make_pair(25 + step, 2));
    }
    EXPECT_EQ(Sel(), std::make_pair(TP{3, 2}, TP{30, 2}));
    // Back inside, the drag follows the mouse again without repeating.
    EXPECT_FALSE(editor.MouseMove(X(2), Y(1)));
    EXPECT_EQ(editor.TopLine(), 6);
    EXPECT_EQ(Sel(), std::make_pair(TP{3, 2}, TP{6, 2}));
    editor.MouseUp();
}

TEST_F(TMouseTest, HoldingAboveTheWindowScrollsUpOneLinePerStep) {
    SetText(Lines(60));
    editor.SetTopLine(20);
    editor.MouseDown(X(2), Y(5), false);
    for (int step = 1; step <= 3; ++step) {
        EXPECT_TRUE(editor.MouseMove(X(2), -10));
        EXPECT_EQ(editor.TopLine(), 20 - step);
    }
    EXPECT_EQ(Sel(), std::make_pair(TP{17, 2}, TP{24, 2}));
    editor.MouseUp();
}

TEST_F(TMouseTest, DraggingPastTheRightEdgeScrollsSideways) {
    SetText({std::string(200, 'x')});
    editor.MouseDown(X(5), Y(1), false);
    // Near the right edge but inside: the last whole column, no scrolling.
    EXPECT_FALSE(editor.MouseMove(15 + 80 * 8 - 2, Y(1)));
    EXPECT_EQ(Caret(), std::make_pair(1, 80));
    EXPECT_EQ(editor.HorizontalOffset(), 0);
    // Outside the window the caret goes past the view and pulls it along,
    // again on every repeat.
    int right = window.Width + 20;
    EXPECT_TRUE(editor.MouseMove(right, Y(1)));
    int first = editor.HorizontalOffset();
    EXPECT_GT(first, 0);
    EXPECT_TRUE(editor.MouseMove(right, Y(1)));
    EXPECT_GT(editor.HorizontalOffset(), first);
    EXPECT_TRUE(editor.CaretVisible());
    EXPECT_EQ(editor.SelStart(), (TP{1, 5}));
    editor.MouseUp();
}

TEST_F(TMouseTest, CursorOverTheMarginSetsTheInMarginFlag) {
    EXPECT_EQ(editor.CursorAt(15), TTedCursorKind::Margin);
    EXPECT_TRUE(editor.InMargin());
    EXPECT_EQ(editor.CursorAt(16), TTedCursorKind::IBeam);
    EXPECT_FALSE(editor.InMargin());
}

TEST_F(TMouseTest, MarginDragSelectsWholeLines) {
    SetText(Lines(10));
    editor.MouseDown(MarginX, Y(3), false);
    EXPECT_EQ(Sel(), std::make_pair(TP{3, 1}, TP{4, 1}));
    // Leaving the margin while the button is held keeps selecting lines.
    editor.CursorAt(X(5));
    editor.MouseMove(X(5), Y(6));
    EXPECT_EQ(Sel(), std::make_pair(TP{3, 1}, TP{7, 1}));
    EXPECT_EQ(editor.CaretEnd(), (TP{7, 1}));
    editor.MouseMove(MarginX, Y(1));
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 1}, TP{3, 1}));
    EXPECT_EQ(editor.CaretEnd(), (TP{1, 1}));
    // The last line has no break to take: up to its end.
    editor.MouseMove(MarginX, Y(10));
    EXPECT_EQ(Sel(), std::make_pair(TP{3, 1}, TP{10, 8}));
    editor.MouseUp();
    EXPECT_FALSE(window.Captured);
}

TEST_F(TMouseTest, MarginDragSelectsDisplayLinesOfAWrappedParagraph) {
    SetText({"aaaa bbbb cccc dddd", "next"});
    editor.SetWrapColumn(10);
    editor.SetWordWrap(true);
    editor.MouseDown(MarginX, Y(2), false);
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 11}, TP{2, 1}));
    editor.MouseUp();
}

TEST_F(TMouseTest, ShiftClickInTheMarginKeepsTheFarEndOfTheSelection) {
    SetText(Lines(10));
    editor.SelectRange(4, 3, 4, 5, true);
    editor.MouseDown(MarginX, Y(7), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{4, 3}, TP{8, 1}));
    editor.MouseUp();
    editor.SelectRange(4, 3, 4, 5, true);
    editor.MouseDown(MarginX, Y(2), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{2, 1}, TP{4, 5}));
    editor.MouseUp();
}

TEST_F(TMouseTest, DoubleClickSelectsTheWordWithItsBlanks) {
    SetText({"hello  world, foo_bar"});
    struct TCase {
        int Column;
        TP From, To;
    } cases[] = {
        {9, {1, 8}, {1, 13}},   // "world": the comma is not white space
        {3, {1, 1}, {1, 8}},    // "hello" and both blanks
        {7, {1, 1}, {1, 8}},    // a blank: the word before it
        {13, {1, 8}, {1, 13}},  // the comma: the word before it
        {18, {1, 15}, {1, 22}}, // an underscore joins the word
        {40, {1, 15}, {1, 22}}, // past the end: the last word
    };
    for (const TCase& c : cases) {
        editor.MouseDoubleClick(X(c.Column), Y(1), false);
        EXPECT_EQ(Sel(), std::make_pair(c.From, c.To)) << "column " << c.Column;
        EXPECT_EQ(editor.CaretEnd(), c.To);
    }
}

TEST_F(TMouseTest, ShiftDoubleClickExtendsToTheWord) {
    SetText({"one two three four"});
    editor.SelectRange(1, 6, 1, 7, true);
    editor.MouseDoubleClick(X(16), Y(1), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 6}, TP{1, 19}));
    EXPECT_EQ(editor.CaretEnd(), (TP{1, 19}));
    editor.SelectRange(1, 10, 1, 12, true);
    editor.MouseDoubleClick(X(2), Y(1), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 1}, TP{1, 12}));
    EXPECT_EQ(editor.CaretEnd(), (TP{1, 1}));
}

TEST_F(TMouseTest, DoubleClickInTheMarginSelectsTheWholeParagraph) {
    SetText({"first", "aaaa bbbb cccc dddd", "last"});
    editor.SetWrapColumn(10);
    editor.SetWordWrap(true);
    ASSERT_EQ(editor.CountLines(), 4);
    editor.MouseDoubleClick(MarginX, Y(3), false); // the paragraph's second line
    EXPECT_EQ(Sel(), std::make_pair(TP{2, 1}, TP{2, 20}));
    EXPECT_EQ(editor.CaretEnd(), (TP{2, 20}));

    // With Shift it joins the selection to the paragraph.
    editor.SelectRange(1, 2, 1, 3, true);
    editor.MouseDoubleClick(MarginX, Y(4), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{1, 2}, TP{3, 5}));
    EXPECT_EQ(editor.CaretEnd(), (TP{3, 5}));
    editor.SelectRange(4, 2, 4, 3, true);
    editor.MouseDoubleClick(MarginX, Y(2), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{2, 1}, TP{3, 3}));
    EXPECT_EQ(editor.CaretEnd(), (TP{2, 1}));
    // A selection inside the paragraph gives way to the whole paragraph.
    editor.SelectRange(2, 2, 2, 3, true);
    editor.MouseDoubleClick(MarginX, Y(2), true);
    EXPECT_EQ(Sel(), std::make_pair(TP{2, 1}, TP{2, 20}));
}

} // namespace
