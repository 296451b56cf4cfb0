/*
 * Checks where the caret, the selection, the markers and the view end up after commands and edits,
 * in an editor attached to a fake window. A test sets the text, places the caret or a selection,
 * runs commands and compares positions, which count from 1. Single moves are driven by a table,
 * and so are edits made through one editor while a second one holds a selection. Both editors
 * share one store of paragraphs but keep their own caret and selection, so an edit through one has
 * to correct the places of the other.
 */
#include "EditorFixture.h"
#include "editor/TedExcept.h"
#include "tests/CaseName.h"

namespace {

using tessaly::test::PrintTo;

struct TMoveCase {
    const char* Name;
    std::vector<std::string> Text;
    bool Wrap;     // word wrap at column 10
    int Line, Col; // caret before
    TTedCommand Command;
    int WantLine, WantCol;
};

class TMoveTest : public TEditorTest, public ::testing::WithParamInterface<TMoveCase> {};

TEST_P(TMoveTest, CaretLandsWhereTheCommandSays) {
    const TMoveCase& c = GetParam();
    SetText(c.Text);
    if (c.Wrap) {
        // The column is set before wrapping is turned on. "aaaa bbbb cccc" then breaks into "aaaa
        // bbbb " (10 characters) and "cccc".
        editor.SetWrapColumn(10);
        editor.SetWordWrap(true);
    }
    editor.SetCaretLineCol(c.Line, c.Col);
    Run(c.Command);
    EXPECT_EQ(Caret(), std::make_pair(c.WantLine, c.WantCol));
    EXPECT_TRUE(editor.CaretVisible());
}

// Longer than the column 30 one case starts from, yet short enough for the window's 80 columns.
const std::string Long(40, 'x');

// A column one past the last character is the end of a line. On a wrapped line that place is taken
// as the start of the next one, so End stops at 10 on the ten characters "aaaa bbbb ", while the
// paragraph's last line "cccc" allows 5. Vertical moves go by display column: a tab fills columns
// 1 to 8, so the caret after "\t" stands at display column 9 and Down lands on 9, while Up from
// column 5 falls inside the tab and lands on 1.
INSTANTIATE_TEST_SUITE_P(
    Moves, TMoveTest,
    ::testing::Values(
        TMoveCase{"DownKeepsDisplayColumnClampedByShortLine", {Long, "short line", Long}, false, 1, 30, ccDown, 2, 11},
        TMoveCase{"ClampedColumnStaysClampedOnTheNextLine", {"short line", Long}, false, 1, 11, ccDown, 2, 11},
        TMoveCase{"DownFromAfterTabKeepsDisplayColumn", {"\tx", "abcdefghijkl"}, false, 1, 2, ccDown, 2, 9},
        TMoveCase{"UpIntoTabLandsOnTheTab", {"\tx", "abcdefghijkl"}, false, 2, 5, ccUp, 1, 1},
        TMoveCase{"EndOnWrappedLineStopsBeforeLastCharacter", {"aaaa bbbb cccc"}, true, 1, 1, ccEnd, 1, 10},
        TMoveCase{"EndOnParagraphsLastLineGoesAfterIt", {"aaaa bbbb cccc"}, true, 2, 1, ccEnd, 2, 5},
        TMoveCase{"RightAtParagraphEndGoesToNextLine", {"ab", "cd"}, false, 1, 3, ccRight, 2, 1},
        TMoveCase{"RightAtTextEndDoesNothing", {"ab", "cd"}, false, 2, 3, ccRight, 2, 3},
        TMoveCase{"LeftAtStartDoesNothing", {"ab", "cd"}, false, 1, 1, ccLeft, 1, 1},
        TMoveCase{"LeftAtParagraphStartGoesToPreviousEnd", {"ab", "cd"}, false, 2, 1, ccLeft, 1, 3},
        TMoveCase{"LeftOnContinuationLineLandsBeforeLastCharacter", {"aaaa bbbb cccc"}, true, 2, 1, ccLeft, 1, 10},
        TMoveCase{"WordRightSkipsBlanksAndPunctuationTogether", {"one, two"}, false, 1, 2, ccWordRight, 1, 6},
        TMoveCase{"WordRightAtParagraphEndGoesToNextLine", {"one", "two"}, false, 1, 4, ccWordRight, 2, 1},
        TMoveCase{"WordRightOnLastWordGoesToEnd", {"one two"}, false, 1, 6, ccWordRight, 1, 8},
        TMoveCase{"WordLeftGoesToWordStart", {"one, two"}, false, 1, 8, ccWordLeft, 1, 6},
        TMoveCase{"WordLeftSkipsDelimitersFirst", {"one, two"}, false, 1, 6, ccWordLeft, 1, 1},
        TMoveCase{"WordLeftAtFirstParagraphStartDoesNothing", {"one"}, false, 1, 1, ccWordLeft, 1, 1},
        TMoveCase{"WordLeftAtParagraphStartGoesToPreviousEnd", {"one", "two"}, false, 2, 1, ccWordLeft, 1, 4},
        TMoveCase{"LastPageGoesAfterLastCharacter", {"ab", "cde"}, false, 1, 1, ccLastPage, 2, 4},
        TMoveCase{"FirstPageGoesToTheStart", {"ab", "cde"}, false, 2, 3, ccFirstPage, 1, 1}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(TEditorTest, DownOnLastLineChangesNothingNotEvenTheSelection) {
    SetText({"abc", "def"});
    editor.SelectRange(2, 1, 2, 3, true);
    // With no line below, Down leaves "de" selected. Up on the first line differs: it also keeps
    // the caret in place but drops the selection.
    Run(ccDown);
    EXPECT_TRUE(editor.HasSelection());
    EXPECT_EQ(Caret(), std::make_pair(2, 3));
    Run(ccExtendDown);
    // Extending has nowhere to go either, so the end stays at 2,3 instead of moving to the end of
    // the line.
    EXPECT_EQ(editor.SelEnd(), (TParaPos{2, 3}));
}

TEST_F(TEditorTest, UpOnFirstLineKeepsCaretButCollapsesSelection) {
    SetText({"abc", "def"});
    editor.SelectRange(1, 1, 1, 3, true);
    Run(ccUp);
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(Caret(), std::make_pair(1, 3));
}

TEST_F(TEditorTest, WrapAtLeftOffStopsLeftMoveAtParagraphStart) {
    SetText({"ab", "cd"});
    // With the setting on, the same move goes to the end of the line above, 1,3.
    editor.SetWrapAtLeft(false);
    editor.SetCaretLineCol(2, 1);
    Run(ccLeft);
    EXPECT_EQ(Caret(), std::make_pair(2, 1));
    // Word wrap forces it back on.
    editor.SetWordWrap(true);
    EXPECT_TRUE(editor.WrapAtLeft());
}

TEST_F(TEditorTest, ScrollPastEndLetsCaretGoBeyondLineEnd) {
    SetText({"ab"});
    editor.SetScrollPastEnd(true);
    // Column 3 is the end of "ab", so the two moves to the right go into the empty space at
    // columns 4 and 5.
    editor.SetCaretLineCol(1, 3);
    Run(ccRight);
    Run(ccRight);
    EXPECT_EQ(Caret(), std::make_pair(1, 5));
    // The selection reaches only to the end of the text.
    Run(ccExtendLeft);
    // The three steps take the caret from 5 to 4, 3 and 2. The first two cross empty space, so the
    // fixed end counts as column 3 and only "b" is selected.
    Run(ccExtendLeft);
    Run(ccExtendLeft);
    EXPECT_EQ(editor.SelStart(), (TParaPos{1, 2}));
    EXPECT_EQ(editor.SelEnd(), (TParaPos{1, 3}));
    editor.SetScrollPastEnd(false);
    editor.SetCaretLineCol(1, 3);
    // With the option off again, column 3 is the last place on this final line and Right does
    // nothing.
    Run(ccRight);
    EXPECT_EQ(Caret(), std::make_pair(1, 3));
}

TEST_F(TEditorTest, SelectAllNeedsSomeText) {
    SetText({""});
    editor.SelectAll(true);
    EXPECT_FALSE(editor.HasSelection());

    SetText({"ab", "", "cde"});
    editor.SelectAll(false);
    int l1, c1, l2, c2;
    ASSERT_TRUE(editor.GetSelectionBounds(l1, c1, l2, c2));
    EXPECT_EQ((std::vector<int>{l1, c1, l2, c2}), (std::vector<int>{1, 1, 3, 4}));
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
    // The flag picks the end that carries the caret: true puts it at the end of the text, false at
    // the start.
    editor.SelectAll(true);
    EXPECT_EQ(Caret(), std::make_pair(3, 4));

    // A text of one empty line and one line break holds something to select.
    SetText({"", ""});
    editor.SelectAll(true);
    EXPECT_TRUE(editor.HasSelection());
}

TEST_F(TEditorTest, SelectRangeClampsAndPutsCaretAtSecondPositionWithCaretAtEnd) {
    SetText({"1", "2", "3", "4", std::string(20, 'a')});
    // Column 40 is cut to 21, the place after the 20 characters. The bounds come back in text
    // order, 3 to 21, although the positions were given the other way round; the caret still
    // follows the order given, so it stands at 3.
    editor.SelectRange(5, 40, 5, 3, true);
    int l1, c1, l2, c2;
    ASSERT_TRUE(editor.GetSelectionBounds(l1, c1, l2, c2));
    EXPECT_EQ((std::vector<int>{l1, c1, l2, c2}), (std::vector<int>{5, 3, 5, 21}));
    EXPECT_EQ(Caret(), std::make_pair(5, 3));
    // With false the caret goes to the first position given, 40, which is cut to 21.
    editor.SelectRange(5, 40, 5, 3, false);
    EXPECT_EQ(Caret(), std::make_pair(5, 21));
}

TEST_F(TEditorTest, ExtendingPastTheOtherEndSwapsEnds) {
    SetText({"abcdef"});
    editor.SetCaretLineCol(1, 3);
    Run(ccExtendRight);
    Run(ccExtendRight); // selects 3..5, caret at 5
    // The fixed end is 3, where extending began. Moving the caret to 1 makes 3 the end of the
    // selection instead of its start, and the old 3 to 5 part is dropped.
    editor.MoveCaretTo(1, 1, true);
    EXPECT_EQ(editor.SelStart(), (TParaPos{1, 1}));
    EXPECT_EQ(editor.SelEnd(), (TParaPos{1, 3}));
    EXPECT_EQ(editor.CaretEnd(), (TParaPos{1, 1}));
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
}

TEST_F(TEditorTest, NextPageKeepsRowAndStopsTopAtLastFullWindow) {
    std::vector<std::string> lines(60, "line");
    SetText(lines);
    // A page is one line less than the view: 24 lines for a window of 25 rows.
    int page = editor.LinesInView() - 1;
    editor.SetCaretLineCol(3, 1);
    Run(ccNextPage);
    EXPECT_EQ(Caret().first, 3 + page);
    EXPECT_EQ(Caret().first - editor.TopLine(), 2);
    Run(ccNextPage);
    Run(ccNextPage);
    EXPECT_EQ(editor.TopLine(), 60 - editor.LinesInView() + 1);
    EXPECT_EQ(Caret().first, std::min(60, 3 + 3 * page));
    EXPECT_TRUE(editor.CaretVisible());
}

TEST_F(TEditorTest, TopAndBottomOfPageOutsideTheWindowScrollInstead) {
    std::vector<std::string> lines(100, "line");
    SetText(lines);
    editor.SetCaretLineCol(10, 1);
    Run(ccScrollDown);
    for (int i = 0; i < 30; ++i) Run(ccScrollDown);
    ASSERT_FALSE(editor.CaretVisible());
    Run(ccBotOfPage); // caret above the window, line 10 < LinesInView: to the top
    EXPECT_EQ(editor.TopLine(), 1);
    EXPECT_EQ(Caret().first, 10);
    // The caret is in the window this time, so the same command moves it to the bottom row.
    Run(ccBotOfPage);
    EXPECT_EQ(Caret().first, editor.LinesInView());
    // Fifty lines further the top is 51 and the caret's line, 25 in a 25-row view, is out of
    // sight. TopOfPage then brings that line to the top rather than moving the caret.
    for (int i = 0; i < 50; ++i) Run(ccScrollDown);
    Run(ccTopOfPage);
    EXPECT_EQ(editor.TopLine(), editor.LinesInView());
    // One more line puts the caret just above the window. The extending command does nothing
    // there, neither scrolling nor selecting.
    Run(ccScrollDown);
    Run(ccExtTopOfPage); // outside the window: nothing
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.TopLine(), editor.LinesInView() + 1);
    EXPECT_EQ(Caret().first, editor.LinesInView());
}

TEST_F(TEditorTest, MarkersFollowEditsAndVanishWithTheirText) {
    SetText({"abc def", "second", "third", "fourth"});
    editor.SetCaretLineCol(1, 5);
    // Marker 1 stands on the "d" at offset 5. The two characters typed at the start of the
    // paragraph later push it to 7.
    editor.PlaceMarker(1);
    editor.PlaceMarkerAt(2, 2, 3);
    editor.PlaceMarkerAt(3, 3, 1);
    editor.PlaceMarker(10); // ignored
    // There are four paragraphs and offsets start at 1, so paragraph 5 and offset 0 are both
    // refused, whereas the marker number 10 above is passed over without an exception.
    EXPECT_THROW(editor.PlaceMarkerAt(4, 5, 1), EInvalidLineOrCol);
    EXPECT_THROW(editor.PlaceMarkerAt(4, 1, 0), EInvalidLineOrCol);

    editor.SetCaretLineCol(1, 1);
    Type("XY"); // text typed before a marker moves it right
    editor.SetCaretLineCol(2, 2);
    // Removes the "e" of "second"; the "c" under marker 2 slides from offset 3 to 2. The next Del
    // removes that "c" itself.
    Run(ccDel); // before marker 2: it moves left onto the caret
    EXPECT_EQ(editor.Store().Marker(2), (TParaPos{2, 2}));
    Run(ccDel); // the character marker 2 stands on goes: unset
    editor.SetCaretLineCol(3, 1);
    Run(ccDelLine); // marker 3's paragraph goes: unset

    editor.SetCaretLineCol(3, 1);
    editor.JumpToMarker(1);
    EXPECT_EQ(editor.CaretPos(), (TParaPos{1, 7}));
    // An unset marker, stored as 0,0, is no place to go, so the caret stays where marker 1 took
    // it.
    editor.JumpToMarker(2);
    EXPECT_EQ(editor.CaretPos(), (TParaPos{1, 7}));
    EXPECT_EQ(editor.Store().Marker(2), (TParaPos{0, 0}));
    EXPECT_EQ(editor.Store().Marker(3), (TParaPos{0, 0}));
}

TEST_F(TEditorTest, BadPositionsRaise) {
    SetText({"ab", "cd"});
    // The text has two lines, so 0 and 3 are the nearest bad values on either side. A column below
    // 1 raises too, while one that is too large is cut to the line's end.
    EXPECT_THROW(editor.SetCaretLineCol(0, 1), EInvalidLineOrPara);
    EXPECT_THROW(editor.SetCaretLineCol(3, 1), EInvalidLineOrPara);
    EXPECT_THROW(editor.SetCaretLineCol(1, 0), EInvalidLineOrPara);
    editor.SetCaretLineCol(1, 99); // a column beyond the end is clamped
    EXPECT_EQ(Caret(), std::make_pair(1, 3));
    EXPECT_THROW(editor.SetTopLine(0), EInvalidLineOrPara);
    EXPECT_THROW(editor.SetTopLine(3), EInvalidLineOrPara);
    EXPECT_THROW(editor.LengthOfLine(3), EInvalidLineOrPara);
    EXPECT_THROW(editor.LineText(0), EInvalidLineOrPara);
    char buffer[8];
    EXPECT_THROW(editor.CopyLineText(3, buffer, 7), EInvalidLineOrPara);
    EXPECT_THROW(editor.ParaText(3), EInvalidLineOrPara);
}

// Another editor of the same store keeps its caret and selection on the same
// characters whatever kind of edit the first one makes.
struct TRingCase {
    const char* Name;
    // Runs on the first editor; the wanted places below belong to the second one, which starts
    // with its selection from 2,3 to 2,8 and its caret at 2,8.
    std::function<void(TTedCustomEditor&)> Edit;
    TParaPos WantCaret;
    TParaPos WantSelStart;
    TParaPos WantSelEnd;
};

class TRingTest : public TEditorTest, public ::testing::WithParamInterface<TRingCase> {};

TEST_P(TRingTest, OtherEditorKeepsPositionsOnTheSameText) {
    SetText({"first line", "second line", "third line"});
    TFakeWindow otherWindow;
    TTedTextFileEditor other;
    other.SetController(&controller);
    other.SetWindow(&otherWindow);
    // From here both editors work on one store, while `other` keeps its own window, caret and
    // selection.
    other.AttachTo(editor);
    other.SelectRange(2, 3, 2, 8, true); // "cond " selected, caret at its end
    GetParam().Edit(editor);
    EXPECT_EQ(other.CaretPos(), GetParam().WantCaret);
    EXPECT_EQ(other.SelStart(), GetParam().WantSelStart);
    EXPECT_EQ(other.SelEnd(), GetParam().WantSelEnd);
    int col = 0;
    int line = other.GetCaretLineCol(col);
    // The caret's line and column must agree with its paragraph and offset after the edit, so a
    // correction made to just one of the two would show here.
    EXPECT_EQ(other.Store().ParaToLine(other.CaretPos().Para, other.CaretPos().Offset), (TLinePos{line, col}));
}

INSTANTIATE_TEST_SUITE_P(Edits, TRingTest,
                         ::testing::Values(TRingCase{"InsertBefore",
                                                     [](TTedCustomEditor& e) {
                                                         // An insert at column 1 moves all three places one
                                                         // to the right: 8 becomes 9 and 3 becomes 4.
                                                         e.SetCaretLineCol(2, 1);
                                                         e.TypeChar('X');
                                                     },
                                                     {2, 9},
                                                     {2, 4},
                                                     {2, 9}},
                                           TRingCase{"InsertAfter",
                                                     [](TTedCustomEditor& e) {
                                                         // Column 10 lies behind the selection, so nothing
                                                         // moves.
                                                         e.SetCaretLineCol(2, 10);
                                                         e.TypeChar('X');
                                                     },
                                                     {2, 8},
                                                     {2, 3},
                                                     {2, 8}},
                                           TRingCase{"DeleteAcrossSelectionStart",
                                                     [](TTedCustomEditor& e) {
                                                         // Deletes the four characters "seco". The caret goes
                                                         // from 8 to 4; the start, 3, lay inside the deleted
                                                         // part and falls back to 1, where the deletion
                                                         // began.
                                                         e.SelectRange(2, 1, 2, 5, true);
                                                         e.DeleteSelected();
                                                     },
                                                     {2, 4},
                                                     {2, 1},
                                                     {2, 4}},
                                           TRingCase{"SplitBefore",
                                                     [](TTedCustomEditor& e) {
                                                         // Splits after the "s", so the rest becomes
                                                         // paragraph 3 and each offset loses 1: 8 becomes 7
                                                         // and 3 becomes 2.
                                                         e.SetCaretLineCol(2, 2);
                                                         e.BreakParagraph(true, true);
                                                     },
                                                     {3, 7},
                                                     {3, 2},
                                                     {3, 7}},
                                           TRingCase{"JoinIntoPrevious",
                                                     [](TTedCustomEditor& e) {
                                                         // Joins the paragraph to "first line", whose 10
                                                         // characters are added to each offset: 8 becomes 18
                                                         // and 3 becomes 13.
                                                         e.SetCaretLineCol(2, 1);
                                                         e.Backspace();
                                                     },
                                                     {1, 18},
                                                     {1, 13},
                                                     {1, 18}},
                                           TRingCase{"ParagraphDeleted",
                                                     [](TTedCustomEditor& e) {
                                                         // The selected text is gone with its paragraph, so
                                                         // all places collapse to the start of the paragraph
                                                         // that moves up into its position.
                                                         e.SetCaretLineCol(2, 1);
                                                         e.DeleteCaretLine();
                                                     },
                                                     {2, 1},
                                                     {2, 1},
                                                     {2, 1}},
                                           TRingCase{"UndoOfAnInsert",
                                                     [](TTedCustomEditor& e) {
                                                         e.SetCaretLineCol(2, 1);
                                                         e.TypeChar('X');
                                                         // The insert moves the places one to the right and
                                                         // the undo has to move them back, so they end where
                                                         // they began.
                                                         e.UndoLast();
                                                     },
                                                     {2, 8},
                                                     {2, 3},
                                                     {2, 8}}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(TEditorTest, RingSurvivesTheDestructionOfOneEditor) {
    SetText({"shared"});
    {
        // Leaves its scope while still attached; the shared text, with the "!" typed through it,
        // must remain with the first editor.
        TTedTextFileEditor other;
        other.AttachTo(editor);
        other.SetCaretLineCol(1, 7);
        other.TypeChar('!');
        EXPECT_EQ(Text(), "shared!");
    }
    // The first editor's caret was at column 1 throughout, since the "!" went in behind it, so the
    // "X" goes in front.
    Type("X");
    EXPECT_EQ(Text(), "Xshared!");
    TTedTextFileEditor second;
    second.AttachTo(editor);
    editor.ClearAll(true); // clearing only leaves the ring
    EXPECT_EQ(std::string(second.ParaText(1)), "Xshared!");
    EXPECT_EQ(Text(), "");
}

} // namespace

namespace {

// The store's rules can leave another editor's places beyond the end of a
// paragraph or out of order; that editor must still stand on valid places.
TEST_F(TEditorTest, OtherEditorStaysValidWhereTheRulesFallShort) {
    SetText({"ab   cd", "xyz"});
    TTedTextFileEditor other;
    other.AttachTo(editor);
    other.SetCaretLineCol(1, 4); // among the blanks that Enter trims
    editor.SetCaretLineCol(1, 6);
    editor.BreakParagraph(true, true);
    ASSERT_EQ(Text(), "ab|cd|xyz");
    // The blanks are at offsets 3 to 5. Trimming them leaves "ab", whose last place is 3, so the
    // caret at 4 has to be pulled back.
    EXPECT_EQ(other.CaretPos(), (TParaPos{1, 3}));

    // Undoing an Enter at the end of the text takes the last paragraph away;
    // a selection reaching into it keeps its ends in order.
    editor.SetCaretLineCol(3, 4);
    editor.BreakParagraph(true, true);
    // The Enter made an empty paragraph 4, and the selection ends at its start. Undo removes that
    // paragraph, so the end and the caret move to 3,4, the place after "xyz", and stay behind the
    // start at 3,2.
    other.SelectRange(3, 2, 4, 1, true);
    editor.UndoLast();
    ASSERT_EQ(Text(), "ab|cd|xyz");
    EXPECT_EQ(other.SelStart(), (TParaPos{3, 2}));
    EXPECT_EQ(other.SelEnd(), (TParaPos{3, 4}));
    EXPECT_EQ(other.CaretPos(), (TParaPos{3, 4}));
}

} // namespace

namespace {

// Moving on to a later line returns the view to the left edge only where the
// caret is then in view; far right the view scrolls to the caret instead.
TEST_F(TEditorTest, MoveToLaterLineFarRightKeepsCaretInView) {
    SetText({"short", std::string(200, 'x')});
    Run(ccLastPage);
    EXPECT_EQ(Caret(), std::make_pair(2, 201));
    EXPECT_TRUE(editor.CaretVisible());
    // The caret belongs after 200 characters, at column 201. With 80 columns in view the offset is
    // 121, which puts the caret in the last visible column.
    EXPECT_EQ(editor.HorizontalOffset(), 201 - editor.ColumnsInView());
    Run(ccFirstPage);
    // Column 1 is in view once the text is back at the left edge, so no offset may remain.
    EXPECT_EQ(editor.HorizontalOffset(), 0);
}

} // namespace
