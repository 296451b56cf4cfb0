// The mouse through Qt's events: clicks, the margin, drags and double
// clicks.

#include "WidgetFixture.h"

#include <QTest>

namespace {
// Turns a selection into text so a test can compare it in one step. Columns count from 1 and the
// end column is exclusive: bounds 1 and 8 give substr(0, 7). With no selection, or one over
// several lines, the marker string comes back and matches none of the expected words.
std::string Selected(TTedTextFileEditor& editor) {
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    if (!editor.GetSelectionBounds(l1, c1, l2, c2) || l1 != l2) return "<not one line>";
    return editor.LineText(l1).substr(static_cast<std::size_t>(c1 - 1), static_cast<std::size_t>(c2 - c1));
}
} // namespace

class TWidgetMouseTest : public TWidgetTest {
protected:
    // One pixel inside the cell's left edge, so the caret belongs before the character in that
    // column, not after it; half a line down keeps the point well inside the row.
    QPoint Cell(int row, int col) const { return {CellLeft(col) + 1, RowTop(row) + widget.Editor().LineHeight() / 2}; }
    QPoint Margin(int row) const { return {2, RowTop(row) + widget.Editor().LineHeight() / 2}; }
    std::pair<int, int> Caret() {
        int col = 0;
        int line = Editor().GetCaretLineCol(col);
        return {line, col};
    }
};

TEST_F(TWidgetMouseTest, ClickPastTheEndOfALinePutsTheCaretAfterItsLastCharacter) {
    SetText({"short", "a longer line"});
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, Cell(1, 20));
    EXPECT_EQ(Caret(), std::pair(1, 6));
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, Cell(2, 4));
    EXPECT_EQ(Caret(), std::pair(2, 4));
}

// The resize leaves a strip of lineHeight - 4 pixels under the last whole row: with 16-pixel lines
// and a viewport 200 high, 200 % 16 is 8, the window grows by 4 and 204 % 16 is 12.
TEST_F(TWidgetMouseTest, ClickInThePartialRowPicksTheLastWholeRow) {
    std::vector<std::string> paras;
    for (int i = 1; i <= 40; ++i) paras.push_back("line " + std::to_string(i));
    SetText(paras);
    const int lineHeight = Editor().LineHeight();
    widget.resize(widget.width(), widget.height() + lineHeight - widget.viewport()->height() % lineHeight - 4);
    // The click goes to the second pixel of the strip, so the strip must be at least two pixels
    // high or the click would miss the viewport.
    ASSERT_GE(widget.viewport()->height() % lineHeight, 2);
    const int lines = Editor().LinesInView();
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(CellLeft(3), lines * lineHeight + 1));
    EXPECT_EQ(Caret(), std::pair(lines, 3));
    EXPECT_EQ(Editor().TopLine(), 1);
}

// The plain click sets the anchor at (1, 7), so it has to come first; the Shift click moves only
// the other end. The end column is exclusive, which leaves the blank after "second" outside.
TEST_F(TWidgetMouseTest, ShiftClickExtendsTheSelectionFromTheCaret) {
    SetText({"first line", "second line"});
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, Cell(1, 7));
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(2, 7));
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    ASSERT_TRUE(Editor().GetSelectionBounds(l1, c1, l2, c2));
    EXPECT_EQ(std::tuple(l1, c1, l2, c2), std::tuple(1, 7, 2, 7));
}

TEST_F(TWidgetMouseTest, DragInTheMarginSelectsWholeLines) {
    SetText({"one", "two", "three", "four", "five", "six"});
    QTest::mousePress(widget.viewport(), Qt::LeftButton, {}, Margin(2));
    QTest::mouseMove(widget.viewport(), Margin(3));
    QTest::mouseMove(widget.viewport(), Margin(4));
    QTest::mouseRelease(widget.viewport(), Qt::LeftButton, {}, Margin(4));
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    ASSERT_TRUE(Editor().GetSelectionBounds(l1, c1, l2, c2));
    EXPECT_EQ(std::tuple(l1, c1, l2, c2), std::tuple(2, 1, 5, 1));
    EXPECT_FALSE(Editor().MouseCaptured());
}

TEST_F(TWidgetMouseTest, DoubleClickSelectsTheWordWithItsTrailingBlanks) {
    struct TCase {
        int Col;
        std::string Word;
    };
    // Column 6 is a blank and still picks the word before it. "world" stops at the comma, so it
    // has no blanks to take, and "again" ends with the line.
    for (const TCase& c : {TCase{2, "hello  "}, TCase{9, "world"}, TCase{6, "hello  "}, TCase{16, "again"}}) {
        SetText({"hello  world, again"});
        QTest::mouseDClick(widget.viewport(), Qt::LeftButton, {}, Cell(1, c.Col));
        EXPECT_EQ(Selected(Editor()), c.Word) << "column " << c.Col;
    }
}

TEST_F(TWidgetMouseTest, DoubleClickInTheMarginSelectsTheWholeWrappedParagraph) {
    Editor().SetWordWrap(true);
    Editor().SetWrapColumn(10);
    SetText({"start", "aaaa bbbb cccc dddd eeee", "end"});
    // At least five rows means the middle paragraph fills rows 2 to 4, so row 3 is a continuation
    // row, not the paragraph's start.
    ASSERT_GE(Editor().CountLines(), 5);
    QTest::mouseDClick(widget.viewport(), Qt::LeftButton, {}, Margin(3));
    EXPECT_EQ(Editor().SelStart(), (TParaPos{2, 1}));
    // The paragraph has 24 characters, so column 25 is just after the last one and its paragraph
    // end is not selected.
    EXPECT_EQ(Editor().SelEnd(), (TParaPos{2, 25}));
}

TEST_F(TWidgetMouseTest, DragHeldBelowTheWindowScrollsUntilTheButtonIsReleased) {
    std::vector<std::string> paras;
    for (int i = 1; i <= 300; ++i) paras.push_back("line " + std::to_string(i));
    SetText(paras);
    QTest::mousePress(widget.viewport(), Qt::LeftButton, {}, Cell(2, 2));
    QTest::mouseMove(widget.viewport(), QPoint(CellLeft(2), widget.viewport()->height() + 10));
    const int first = Editor().TopLine();
    // The mouse stands still; the view goes on scrolling line by line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Editor().TopLine() > first + 2; }, 3000));
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    ASSERT_TRUE(Editor().GetSelectionBounds(l1, c1, l2, c2));
    // The anchor stays where the button went down, although that line may have left the view.
    EXPECT_EQ(std::pair(l1, c1), std::pair(2, 2));
    QTest::mouseRelease(widget.viewport(), Qt::LeftButton, {}, QPoint(CellLeft(2), widget.viewport()->height() + 10));
    const int released = Editor().TopLine();
    // Long enough for a scroll step still pending after the release to show itself.
    QTest::qWait(150);
    EXPECT_EQ(Editor().TopLine(), released);
}
