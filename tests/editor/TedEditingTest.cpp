/*
 * Checks what editing commands do to the text and the caret, then how paragraph limits, undo,
 * read-only mode, wrapping, the clipboard and the dirty flag behave around them. Single commands
 * are covered by a table: a row gives the text and caret, may adjust settings, runs one command
 * and states the outcome. The later tests follow state across several commands, above all the undo
 * history, where the order of edits decides what one undo takes back. Lines and columns count from
 * 1, and expected texts join their paragraphs with '|'.
 */
#include "EditorFixture.h"

#include <algorithm>

#include "editor/TedExcept.h"
#include "tests/CaseName.h"

namespace {

using tessaly::test::PrintTo;

// One editing command on a small text: the text and caret it leaves.
struct TEditCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* Name;
    std::vector<std::string> Text;
    int Line, Col;
    // May be null. It runs after the caret is placed, so it can move the caret again.
    std::function<void(TTedCustomEditor&)> Setup; // settings and selection before the command
    TTedCommand Command;
    std::string WantText;
    int WantLine, WantCol;
};

// Takes the editor from TEditorTest and the current row from WithParamInterface.
class TEditCommandTest : public TEditorTest, public ::testing::WithParamInterface<TEditCase> {};

TEST_P(TEditCommandTest, LeavesTextAndCaret) {
    const TEditCase& c = GetParam();
    SetText(c.Text);
    editor.SetCaretLineCol(c.Line, c.Col);
    if (c.Setup) c.Setup(editor);
    // Typing gets a 'Z' to insert; the other commands get 0.
    Run(c.Command, c.Command == ccCharacter ? 'Z' : 0);
    EXPECT_EQ(Text(), c.WantText);
    EXPECT_EQ(Caret(), std::make_pair(c.WantLine, c.WantCol));
    // Holds for each row, also those whose Setup selects text: the command must not leave a
    // selection behind.
    EXPECT_FALSE(editor.HasSelection());
}

// Typing replaces the character at the caret, or inserts at the end of the line. Enter adds no
// break: it moves to the next paragraph, or to the end of the last one.
auto Overwrite = [](TTedCustomEditor& e) { e.SetInsertMode(false); };
// A fixed tab fills with blanks up to the next stop, 8 columns apart: from column 1 or 5 to 9,
// from 9 to 17.
auto Fixed = [](TTedCustomEditor& e) { e.SetTabType(ttFixed); };
// A smart tab goes to the column where the next word of the previous line starts: under "abc def"
// from column 1 to 5. Past the last word it goes one past the line's end, column 8 here. If the
// previous line is empty, the next line is used. If it is too short, as "ab" is for column 5, the
// tab acts like a fixed one.
auto Smart = [](TTedCustomEditor& e) { e.SetTabType(ttSmart); };
// The tab type stays at real tabs, so copied indentation keeps its tabs. Only white space left of
// the caret counts: in "    ab" with the caret in column 3, the new paragraph gets 2 blanks in
// front of the remaining "  ab", and the caret lands in column 3.
auto Indent = [](TTedCustomEditor& e) { e.SetAutoIndent(true); };

// DelWord also takes the blank behind the word, so "hello world" loses "llo " from column 3, but
// on a comma it takes just that. DelLine removes the line with its break; the last line has none,
// so it is emptied and stays.
INSTANTIATE_TEST_SUITE_P(
    Edits, TEditCommandTest,
    ::testing::Values(
        TEditCase{"TypeInserts", {"abc"}, 1, 2, nullptr, ccCharacter, "aZbc", 1, 3},
        TEditCase{"OverwriteReplaces", {"abc"}, 1, 2, Overwrite, ccCharacter, "aZc", 1, 3},
        TEditCase{"OverwriteAtEndInserts", {"abc"}, 1, 4, Overwrite, ccCharacter, "abcZ", 1, 5},
        TEditCase{"OverwriteSelectionInsertsAndKeepsNextCharacter",
                  {"abcdef"},
                  1,
                  1,
                  [](TTedCustomEditor& e) {
                      // The 'Z' takes the place of "bc" alone. Overwriting on top of that would
                      // cost the 'd' as well.
                      e.SetInsertMode(false);
                      e.SelectRange(1, 2, 1, 4, true);
                  },
                  ccCharacter,
                  "aZdef",
                  1,
                  3},
        TEditCase{"EnterSplits", {"abc  def"}, 1, 6, nullptr, ccNewLine, "abc|def", 2, 1},
        TEditCase{"EnterAtEndKeepsTrailingBlanks", {"ab  "}, 1, 5, nullptr, ccNewLine, "ab  |", 2, 1},
        TEditCase{"EnterAtColumnOneInsertsAbove", {"    ab"}, 1, 1, Indent, ccNewLine, "|    ab", 2, 1},
        TEditCase{"AutoIndentCountsOnlyWhiteSpaceLeftOfCaret", {"    ab"}, 1, 3, Indent, ccNewLine, "|    ab", 2, 3},
        TEditCase{"AutoIndentCopiesIndentation", {"  ab cd"}, 1, 6, Indent, ccNewLine, "  ab|  cd", 2, 3},
        TEditCase{"AutoIndentWithRealTabsUsesTabs", {"\t  abc"}, 1, 5, Indent, ccNewLine, "\t  a|\t  bc", 2, 4},
        TEditCase{"AutoIndentWithBlanksForOtherTabTypes",
                  {"\tabc"},
                  1,
                  3,
                  [](TTedCustomEditor& e) {
                      // The indentation is measured in columns and rebuilt with blanks: one tab is
                      // 8 columns, so the caret ends in column 9.
                      e.SetAutoIndent(true);
                      e.SetTabType(ttSmart);
                  },
                  ccNewLine,
                  "\ta|        bc",
                  2,
                  9},
        TEditCase{"EnterInOverwriteModeOnlyMoves", {"abc", "def"}, 1, 2, Overwrite, ccNewLine, "abc|def", 2, 1},
        TEditCase{"EnterInOverwriteModeOnLastParagraphGoesToEnd",
                  {"abc", "def"},
                  2,
                  1,
                  Overwrite,
                  ccNewLine,
                  "abc|def",
                  2,
                  4},
        TEditCase{"FixedTabFromColumnOne", {"abc"}, 1, 1, Fixed, ccTab, "        abc", 1, 9},
        TEditCase{"FixedTabFromColumnFive", {"abcd"}, 1, 5, Fixed, ccTab, "abcd    ", 1, 9},
        TEditCase{"FixedTabFromColumnNine", {"abcdefgh"}, 1, 9, Fixed, ccTab, "abcdefgh        ", 1, 17},
        TEditCase{"FixedTabMeasuresAfterDeletingSelection",
                  {"abcdefgh"},
                  1,
                  1,
                  [](TTedCustomEditor& e) {
                      // The selected "cdef" goes first, which puts the caret in column 3. From
                      // there the stop at column 9 is 6 blanks away.
                      e.SetTabType(ttFixed);
                      e.SelectRange(1, 3, 1, 7, true);
                  },
                  ccTab,
                  "ab      gh",
                  1,
                  9},
        TEditCase{"FixedTabInOverwriteModeReplaces",
                  {"abcdefghij"},
                  1,
                  5,
                  [](TTedCustomEditor& e) {
                      // The four blanks from column 5 to 9 replace "efgh" instead of pushing it to
                      // the right.
                      e.SetTabType(ttFixed);
                      e.SetInsertMode(false);
                  },
                  ccTab,
                  "abcd    ij",
                  1,
                  9},
        TEditCase{"SmartTabGoesUnderNextWord", {"abc def", ""}, 2, 1, Smart, ccTab, "abc def|    ", 2, 5},
        TEditCase{
            "SmartTabPastLastWordGoesOnePastLineEnd", {"abc def", "xyzw"}, 2, 5, Smart, ccTab, "abc def|xyzw   ", 2, 8},
        TEditCase{"SmartTabConsultsNextLineWhenPreviousIsEmpty",
                  {"", "ab", "    x"},
                  2,
                  1,
                  Smart,
                  ccTab,
                  "|    ab|    x",
                  2,
                  5},
        TEditCase{"SmartTabFallsBackToFixedOnShortPreviousLine",
                  {"ab", "abcdefghij"},
                  2,
                  5,
                  Smart,
                  ccTab,
                  "ab|abcd    efghij",
                  2,
                  9},
        TEditCase{"RealTabTypesTab", {"ab"}, 1, 2, nullptr, ccTab, "a\tb", 1, 3},
        TEditCase{"BackspaceAtStartDoesNothing", {"ab"}, 1, 1, nullptr, ccBack, "ab", 1, 1},
        TEditCase{"BackspaceJoinsWithPrevious", {"ab", "cd"}, 2, 1, nullptr, ccBack, "abcd", 1, 3},
        TEditCase{"BackspaceWithoutWrapAtLeftDeletesNothing",
                  {"ab", "cd"},
                  2,
                  1,
                  [](TTedCustomEditor& e) { e.SetWrapAtLeft(false); },
                  ccBack,
                  "ab|cd",
                  2,
                  1},
        TEditCase{"BackspaceBeyondLineEndOnlyMoves",
                  {"ab", "cd"},
                  1,
                  6,
                  [](TTedCustomEditor& e) {
                      // Column 6 lies beyond the end of "ab", so the caret is placed again once
                      // ScrollPastEnd permits it. Backspace then has nothing to delete and just
                      // steps back to column 5.
                      e.SetScrollPastEnd(true);
                      e.SetCaretLineCol(1, 6);
                  },
                  ccBack,
                  "ab|cd",
                  1,
                  5},
        TEditCase{"DeleteAtParagraphEndJoins", {"ab", "cd"}, 1, 3, nullptr, ccDel, "abcd", 1, 3},
        TEditCase{"DeleteBeyondEndJoinsWithBlanks",
                  {"ab", "cd"},
                  1,
                  5,
                  [](TTedCustomEditor& e) {
                      // The caret stands two columns beyond "ab". Columns 3 and 4 are filled with
                      // blanks before the join, so that "cd" starts at the caret.
                      e.SetScrollPastEnd(true);
                      e.SetCaretLineCol(1, 5);
                  },
                  ccDel,
                  "ab  cd",
                  1,
                  5},
        TEditCase{"DeleteAtTextEndChangesNothing", {"ab"}, 1, 3, nullptr, ccDel, "ab", 1, 3},
        TEditCase{"DeleteSelectionOverParagraphs",
                  {"abc", "def", "ghi"},
                  1,
                  1,
                  [](TTedCustomEditor& e) { e.SelectRange(1, 2, 3, 2, false); },
                  ccDel,
                  "ahi",
                  1,
                  2},
        TEditCase{"DelEolAfterLastCharacterDeletesNothing", {"abc", "d"}, 1, 4, nullptr, ccDelEol, "abc|d", 1, 4},
        TEditCase{"DelEolDeletesRestOfLine", {"abc", "d"}, 1, 2, nullptr, ccDelEol, "a|d", 1, 2},
        TEditCase{"DelLineOnEmptyLastLineDoesNothing", {"abc", ""}, 2, 1, nullptr, ccDelLine, "abc|", 2, 1},
        TEditCase{"DelLineOnLastLineEmptiesIt", {"abc", "def"}, 2, 2, nullptr, ccDelLine, "abc|", 2, 1},
        TEditCase{"DelLineTakesTheBreak", {"abc", "def"}, 1, 2, nullptr, ccDelLine, "def", 1, 1},
        TEditCase{"DelWordTakesRestOfWordAndBlank", {"hello world"}, 1, 3, nullptr, ccDelWord, "heworld", 1, 3},
        TEditCase{"DelWordOnCommaTakesOnlyIt", {"a,b"}, 1, 2, nullptr, ccDelWord, "ab", 1, 2},
        TEditCase{"DelWordAtEndJoins", {"ab", "cd"}, 1, 3, nullptr, ccDelWord, "abcd", 1, 3}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(TEditorTest, JoinBeyondParagraphLimitReportsAndKeepsText) {
    SetText({"abcd", "efgh"});
    // Joining would make a paragraph of 4 + 4 = 8 characters, above the limit of 6, so the whole
    // join is refused and nothing is cut off.
    editor.SetParaLengthLimit(6);
    editor.SetCaretLineCol(1, 5);
    std::vector<int> codes;
    editor.OnError = [&](TTedCustomEditor&, int& code) { codes.push_back(code); };
    Run(ccDel);
    EXPECT_EQ(codes, std::vector<int>{errCannotJoin});
    EXPECT_EQ(Text(), "abcd|efgh");

    // The refused join changed neither text nor caret, so the same command can be run again to see
    // the exception that replaces the report.
    editor.OnError = nullptr;
    try {
        Run(ccDel);
        FAIL() << "no exception";
    } catch (const EEditorError& e) {
        EXPECT_EQ(e.ErrorCode, errCannotJoin);
        EXPECT_STREQ(e.what(), "Cannot join paragraphs. New paragraph size exceeds maximum paragraph size");
    }
    EXPECT_EQ(Caret(), std::make_pair(1, 5));
}

TEST_F(TEditorTest, TypingPastParagraphLimitReportsAndDoesNotMoveCaret) {
    SetText({"abc"});
    // The paragraph is now exactly full, so a single further character is too many.
    editor.SetParaLengthLimit(3);
    editor.SetCaretLineCol(1, 2);
    EXPECT_THROW(Type("x"), EEditorError);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
}

TEST_F(TEditorTest, UndoAndRedoRestoreTextAndCaret) {
    SetText({"abc def"});
    editor.SetCaretLineCol(1, 4);
    Type("XYZ");
    // The caret move and the break come after the typing and form a newer undo step, so the first
    // undo takes back just the break.
    editor.SetCaretLineCol(1, 1);
    Run(ccNewLine);
    EXPECT_EQ(Text(), "|abcXYZ def");
    Run(ccUndo);
    EXPECT_EQ(Text(), "abcXYZ def");
    Run(ccUndo); // the typing run is one group
    EXPECT_EQ(Text(), "abc def");
    EXPECT_EQ(Caret(), std::make_pair(1, 4));
    Run(ccUndo); // nothing left: a beep
    EXPECT_EQ(window.Beeps, 1);
    Run(ccRedo);
    EXPECT_EQ(Text(), "abcXYZ def");
    // Redo leaves the caret behind the restored text: column 4 plus 3 characters is 7.
    EXPECT_EQ(Caret(), std::make_pair(1, 7));
    Type("!"); // a new edit ends the redo side
    EXPECT_FALSE(editor.RedoAvailable());
    Run(ccRedo);
    EXPECT_EQ(window.Beeps, 2);
}

TEST_F(TEditorTest, UndoScrollsToAChangeOutOfView) {
    std::vector<std::string> lines(100, "line");
    SetText(lines);
    editor.SetCaretLineCol(90, 1);
    Type("X");
    Run(ccFirstPage);
    ASSERT_EQ(editor.TopLine(), 1);
    Run(ccUndo);
    EXPECT_EQ(Caret(), std::make_pair(90, 1));
    EXPECT_TRUE(editor.CaretVisible());
}

TEST_F(TEditorTest, ReadOnlyTurnsEditsIntoNoOpsButStillMoves) {
    SetText({"abc", "def"});
    // Typed before the switch to read-only, so there is an edit that could be undone. Undo must
    // still be unavailable and answer with a beep.
    Type("x");
    editor.SetReadOnly(true);
    editor.SetCaretLineCol(1, 3);
    Type("Q");
    Run(ccDel);
    Run(ccDelLine);
    Run(ccTab);
    EXPECT_EQ(editor.InsertAtCaret("zz"), 0);
    EXPECT_EQ(Text(), "xabc|def");
    // Back and Enter keep their caret movement in read-only mode and lose only the edit.
    Run(ccBack); // moves left
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
    Run(ccNewLine); // moves to the next paragraph
    EXPECT_EQ(Caret(), std::make_pair(2, 1));
    Run(ccIns);
    EXPECT_FALSE(editor.InsertMode());
    EXPECT_FALSE(editor.UndoAvailable());
    Run(ccUndo);
    EXPECT_EQ(window.Beeps, 1);
    EXPECT_EQ(Text(), "xabc|def");
}

TEST_F(TEditorTest, InsertAtCaretReplacesSelectionInOneUndoGroup) {
    SetText({"abcdef"});
    editor.SelectRange(1, 2, 1, 5, true);
    // Replaces "bcd"; the CR LF and the lone LF make one break each. The result 0 is also what a
    // read-only editor returns, so it does not show that text went in.
    EXPECT_EQ(editor.InsertAtCaret("X\r\nY\nZ"), 0);
    EXPECT_EQ(Text(), "aX|Y|Zef");
    EXPECT_EQ(Caret(), std::make_pair(3, 2));
    // One undo has to bring back the deleted selection as well as remove the inserted text.
    Run(ccUndo);
    EXPECT_EQ(Text(), "abcdef");
}

TEST_F(TEditorTest, TypingThatWrapsReturnsViewToTheLeft) {
    // The fixed part is the default margins, 15 and 5. The window is narrower than the wrap column
    // set below, so the view has to scroll sideways before a line wraps.
    window.Width = 15 + 5 + 10 * 8; // ten columns
    editor.Resized();
    SetText({""});
    editor.SetWrapColumn(30);
    editor.SetWordWrap(true);
    // Six groups of five characters fill the 30 columns exactly, so the next character is the one
    // that wraps.
    Type("aaaa bbbb cccc dddd eeee ffff ");
    EXPECT_GT(editor.HorizontalOffset(), 0);
    Type("g");
    EXPECT_EQ(Caret(), std::make_pair(2, 2));
    EXPECT_EQ(editor.HorizontalOffset(), 0);
    // Thirteen characters now stand on the second line and the caret is in column 14, beyond the
    // ten visible columns but well short of the wrap column.
    Type("gggggggggggg");
    EXPECT_TRUE(editor.CaretVisible());
    EXPECT_GT(editor.HorizontalOffset(), 0);
}

TEST_F(TEditorTest, ClipboardCopiesWithLineBreaksAndPastesInChunks) {
    SetText({"a", "", "b"});
    editor.SelectAll(true);
    editor.ClipboardCopy();
    EXPECT_EQ(window.Clipboard, std::string("a\r\n\r\nb"));

    // Ends at column 1 of a paragraph: the break before it, nothing of it.
    editor.SelectRange(1, 1, 3, 1, true);
    editor.ClipboardCopy();
    EXPECT_EQ(window.Clipboard, std::string("a\r\n\r\n"));

    editor.SetReadOnly(true);
    // On read-only text a cut must not remove the selection.
    editor.ClipboardCut();
    EXPECT_EQ(Text(), "a||b");
    editor.SetReadOnly(false);

    // The first chunk runs over the CR LF at its end, so the break is not
    // cut in two (which would make an extra paragraph).
    std::string big;
    while (big.size() + 102 < 61439) big += std::string(100, 'x') + "\r\n";
    // The loop ends after 602 rows of 102 bytes, 61404 in all. Another 35 bytes fill up the first
    // 61439, so the CR LF begins exactly where the chunk would end and "yy" is left for the second
    // one.
    big += std::string(61439 - big.size(), 'x') + "\r\nyy";
    const int breaks = static_cast<int>(std::count(big.begin(), big.end(), '\n'));
    window.Clipboard = big;
    SetText({""});
    // Raised from the default of 8192 because the paste is more than 61000 bytes long and the undo
    // below needs its history.
    editor.SetUndoBufferSize(65535);
    editor.ClipboardPaste();
    EXPECT_EQ(editor.CountParas(), breaks + 1);
    EXPECT_EQ(std::string(editor.ParaText(breaks + 1)), "yy");
    Run(ccUndo); // each chunk is an undo group of its own
    // Only the second chunk was taken back: the 604 paragraphs remain, and the last one, which
    // held "yy", is empty again.
    EXPECT_EQ(editor.CountParas(), breaks + 1);
    EXPECT_EQ(std::string(editor.ParaText(breaks + 1)), "");
}

TEST_F(TEditorTest, DirtyFollowsEditsSaveMarksAndUndo) {
    SetText({"abc"});
    EXPECT_FALSE(editor.Dirty());
    Type("x");
    EXPECT_TRUE(editor.Dirty());
    // Marks the present state as saved while the 'x' can still be undone. The undo then leaves
    // that state, so the document counts as modified although its text is back to "abc".
    editor.SetDirty(false);
    EXPECT_FALSE(editor.Dirty());
    Run(ccUndo);
    EXPECT_TRUE(editor.Dirty());
}

} // namespace
