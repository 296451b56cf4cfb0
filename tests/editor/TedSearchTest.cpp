// Find and replace: the matcher on its own (skip table, case folding, a
// randomised comparison with std::string's find and rfind) and the editor's
// LocateText / FindAndReplace through the fake window.
//
// TESSALY_SEED and TESSALY_STEPS choose a randomised run; the default is
// short, for CI.

#include "EditorFixture.h"
#include "editor/TedExcept.h"
#include "platform/Cp1252Table.h"
#include "platform/Cp1252Upper.h"
#include "tests/RandomRun.h"

#include "tests/CaseName.h"
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <random>
#include <tuple>

namespace {

using tessaly::test::PrintTo;

// Folds through the table the first test below checks, one byte for one byte, so an offset found
// in the folded copy is also valid in the original text. The cast to unsigned char comes first
// because a plain char may be negative from 0x80 up and would index before the table.
std::string Upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(Cp1252UpperMap[static_cast<unsigned char>(ch)]);
    return s;
}

// --- The upper-case table and the matcher --------------------------------------

// Each byte's capital must be what Unicode's simple upper-casing gives, taken
// back into the code page, and the byte itself where the code page has no
// such capital.
TEST(Cp1252Upper, AgreesWithUnicodeUpperCasing) {
    // towupper_l takes its answers from the locale passed in, so a UTF-8 one is opened here
    // instead of relying on the process locale. Where the system has none, the test is skipped, as
    // there is nothing to compare with.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
    for (int b = 0; b < 256; ++b) {
        char32_t code = UnicodeFromCp1252(static_cast<unsigned char>(b));
        auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), utf8));
        // Two routes lead to the byte itself: the character has no capital, or its capital is
        // outside the code page. Byte 0xB5 is the second kind, its capital being the Greek U+039C.
        // Byte 0xFF does change: U+00FF becomes U+0178, which the code page holds at 0x9F.
        unsigned char want = Cp1252FromUnicode(upper).value_or(static_cast<unsigned char>(b));
        EXPECT_EQ(Cp1252UpperMap[static_cast<std::size_t>(b)], want) << "byte " << b;
    }
    freelocale(utf8);
}

// The skip is the distance from a byte's last counted place to the end of the pattern, N - 1 -
// index: 4 - 3 = 1 for 'a', 4 - 1 = 3 for 'b', 4 - 2 = 2 for 'c'. Counting the final 'b' would
// give it a skip of 0, and the scan could stand still.
TEST(TTedSearch, SkipTableTakesTheLastOccurrenceBeforeTheLastCharacter) {
    // N = 5: 'a' last occurs (before the end) at index 3, 'b' at index 1,
    // 'c' at 2; the final 'b' does not count.
    TTedSearch search("abcab", true);
    EXPECT_EQ(search.Skip('a'), 1);
    EXPECT_EQ(search.Skip('b'), 3);
    EXPECT_EQ(search.Skip('c'), 2);
    // A byte that is not in the pattern lets the scan pass the full length, 5. With case
    // respected, 'A' is such a byte too.
    EXPECT_EQ(search.Skip('z'), 5);
    EXPECT_EQ(search.Skip('A'), 5);

    // Without case the entries belong to the capitals, for both cases of a
    // byte in the text.
    TTedSearch folded("abcab", false);
    // The pattern itself is stored in capitals, so only the text has to be folded while scanning.
    EXPECT_EQ(folded.Pattern(), "ABCAB");
    EXPECT_EQ(folded.Skip('a'), 1);
    EXPECT_EQ(folded.Skip('A'), 1);
    EXPECT_EQ(folded.Skip('\xE9'), folded.Skip('\xC9'));
}

// The cut text behaves as if it had been given that way: the last counted 'x' is at index 253, so
// its skip is 254 - 253 = 1, and an absent byte skips 255, not 300.
TEST(TTedSearch, CutsTheSearchTextTo255Characters) {
    TTedSearch search(std::string(300, 'x'), true);
    EXPECT_EQ(search.Length(), 255);
    EXPECT_EQ(search.Skip('x'), 1);
    EXPECT_EQ(search.Skip('y'), 255);
}

// First and Last are offsets from 0, with -1 for no match. Text is measured with strlen, so a case
// cannot hold a NUL.
struct TMatchCase {
    const char* Name;
    const char* Text;
    const char* Pattern;
    bool MatchCase;
    int First, Last;
};

class TMatchTest : public ::testing::TestWithParam<TMatchCase> {};

// One matcher serves both directions, so a search must not leave state behind that changes the
// next one.
TEST_P(TMatchTest, FindsLeftmostAndLastOccurrence) {
    const TMatchCase& c = GetParam();
    TTedSearch search(c.Pattern, c.MatchCase);
    int length = static_cast<int>(std::strlen(c.Text));
    EXPECT_EQ(search.FindFirst(c.Text, length), c.First);
    EXPECT_EQ(search.FindLast(c.Text, length), c.Last);
}

// Where a letter such as 'e' follows a hex escape, the literal is split, because the compiler
// would read "\xDFe" as one longer escape. "Overlapping" shows that the two directions need not
// agree: "aa" in "aaaa" is first at 0 and last at 2.
INSTANTIATE_TEST_SUITE_P(Matches, TMatchTest,
                         ::testing::Values(TMatchCase{"Simple", "one two one", "one", true, 0, 8},
                                           TMatchCase{"Overlapping", "aaaa", "aa", true, 0, 2},
                                           TMatchCase{"CaseMatters", "Hello hello", "hello", true, 6, 6},
                                           TMatchCase{"CaseIgnored", "Hello hELLo", "hello", false, 0, 6},
                                           TMatchCase{"AccentedCapitals", "caf\xE9 CAF\xC9", "caf\xE9", false, 0, 5},
                                           TMatchCase{"SharpSHasNoCapital",
                                                      "STRASSE stra\xDF"
                                                      "e",
                                                      "stra\xDF"
                                                      "e",
                                                      false, 8, 8},
                                           TMatchCase{"DivisionSignIsNotALetter", "\xD7\xF7", "\xF7", false, 1, 1},
                                           TMatchCase{"OneCharacterIgnoringCase", "xYz", "y", false, 1, 1},
                                           TMatchCase{"PatternLongerThanText", "ab", "abc", true, -1, -1},
                                           TMatchCase{"HighBytesInSkipTable",
                                                      "\xFF\xFE\xFF"
                                                      "a\xFF",
                                                      "\xFF"
                                                      "a",
                                                      true, 2, 2},
                                           TMatchCase{"Absent", "abcabc", "abd", false, -1, -1}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// Random texts over a small alphabet (both cases, accented letters, a
// delimiter), so that matches, near misses and overlaps are common.
TEST(TTedSearch, AgreesWithFindAndRfindOnRandomTexts) {
    // The seed is printed with each failure so that the run can be repeated. The standard leaves
    // the algorithm of uniform_int_distribution open, so the same seed may give other texts with
    // another standard library.
    const unsigned long seed = RunSeed(5);
    const unsigned long rounds = RunLength(3000);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    // 0xE9 and 0xC9 are a small and capital pair, and so are 0xFF and 0x9F. The second pair is not
    // 0x20 apart, so folding by arithmetic instead of by table would show up here.
    const std::string alphabet = "aAbB\xE9\xC9\xFF\x9F ";
    // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap round to the largest size for
    // 0.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (unsigned long round = 0; round < rounds; ++round) {
        std::string text;
        std::size_t length = pick(80);
        for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(alphabet.size())];
        std::string pattern;
        // Mostly short, where matches are common; sometimes long enough
        // for the skips to pass several characters.
        std::size_t n = 1 + pick(pick(4) == 0 ? 20 : 6);
        // Half of the patterns are cut from the text, so that they occur in it at least once. The
        // test for an empty text comes first because pick(0) is not allowed. Near the end substr
        // returns fewer than n characters, but at least one, as at is below the size.
        if (!text.empty() && pick(2) == 0) {
            std::size_t at = pick(text.size());
            pattern = text.substr(at, n);
        } else {
            for (std::size_t i = 0; i < n; ++i) pattern += alphabet[pick(alphabet.size())];
        }
        bool matchCase = pick(2) == 0;
        TTedSearch search(pattern, matchCase);
        // The reference folds both sides beforehand and then compares exactly, while the matcher
        // gets the unfolded text and has to fold as it goes.
        std::string haystack = matchCase ? text : Upper(text);
        std::string needle = matchCase ? pattern : Upper(pattern);
        // Turns std::string's npos into the -1 the matcher returns for no match.
        auto expect = [](std::size_t at) { return at == std::string::npos ? -1 : static_cast<int>(at); };
        // The searched part may end anywhere, as it does for a backward scan.
        int limit = static_cast<int>(pick(text.size() + 1));
        // A match has to lie wholly inside the searched part. With the text "aab", the pattern
        // "ab" and a limit of 2, the answer is -1, although the byte after the limit would
        // complete the match.
        std::string part = haystack.substr(0, static_cast<std::size_t>(limit));
        ASSERT_EQ(search.FindFirst(text.data(), limit), expect(part.find(needle)))
            << "seed " << seed << " round " << round << " case " << matchCase;
        ASSERT_EQ(search.FindLast(text.data(), limit), expect(part.rfind(needle)))
            << "seed " << seed << " round " << round << " case " << matchCase;
    }
}

// --- The editor's engine ------------------------------------------------------------

class TSearchTest : public TEditorTest {
protected:
    // The default comparison lets a whole selection be checked in one EXPECT_EQ, and the stream
    // operator makes a failure print as "(1,4)-(1,7)" instead of raw bytes.
    struct TSel {
        int Line1, Col1, Line2, Col2;
        friend bool operator==(const TSel&, const TSel&) = default;
        friend std::ostream& operator<<(std::ostream& out, const TSel& s) {
            return out << "(" << s.Line1 << "," << s.Col1 << ")-(" << s.Line2 << "," << s.Col2 << ")";
        }
    };

    // The selection as display positions; all zero when nothing is selected.
    TSel Selection() const {
        TSel s{0, 0, 0, 0};
        editor.GetSelectionBounds(s.Line1, s.Col1, s.Line2, s.Col2);
        return s;
    }

    // The selected characters of a selection inside one paragraph.
    std::string Selected() const {
        // Offsets count from 1 and the end is exclusive: a selection from {1, 6} to {1, 15} is the
        // 9 characters starting at index 5 of the paragraph.
        TParaPos a = editor.SelStart();
        TParaPos b = editor.SelEnd();
        // Offsets in different paragraphs cannot be subtracted, so a marker text is returned,
        // which makes the caller's comparison fail with a readable message.
        if (a.Para != b.Para) return "<several paragraphs>";
        return std::string(editor.ParaText(a.Para) + a.Offset - 1, static_cast<std::size_t>(b.Offset - a.Offset));
    }

    // The codes passed to the error handler, in the order they came.
    std::vector<int> errors;
    // With a handler set, a refused edit comes back as the return value of FindAndReplace; without
    // one it is thrown as EEditorError. Call this before the edit when a test expects a code.
    void CollectErrors() {
        editor.OnError = [this](TTedCustomEditor&, int& code) { errors.push_back(code); };
    }
};

// One string in Text is one paragraph. The positions are display lines and columns from 1, with
// the end column exclusive. When Found is false the last five fields are not read, and the caret
// is expected where Line and Col put it.
struct TLocateCase {
    const char* Name;
    std::vector<std::string> Text;
    int Line, Col; // caret before
    const char* What;
    int Options;
    bool Found;
    int Line1, Col1, Line2, Col2; // selection afterwards when found
    bool CaretAtEnd;
};

class TLocateTest : public TSearchTest, public ::testing::WithParamInterface<TLocateCase> {};

// After a successful search the caret has to stand on the side from which the next search in the
// same direction goes on: the end of the match going forward, its start going backward.
TEST_P(TLocateTest, SelectsTheMatchTheOptionsAskFor) {
    const TLocateCase& c = GetParam();
    SetText(c.Text);
    editor.SetCaretLineCol(c.Line, c.Col);
    // The options are joined with |, which gives an int, so they are kept as int in the table and
    // cast back for the call.
    EXPECT_EQ(editor.LocateText(c.What, static_cast<TEditorFindOptions>(c.Options)), c.Found);
    if (!c.Found) {
        // A search that fails must leave the editor as it was: no selection, and the caret where
        // it stood.
        EXPECT_FALSE(editor.HasSelection());
        EXPECT_EQ(Caret(), std::make_pair(c.Line, c.Col));
        return;
    }
    EXPECT_EQ(Selection(), (TSel{c.Line1, c.Col1, c.Line2, c.Col2}));
    EXPECT_EQ(Caret(), c.CaretAtEnd ? std::make_pair(c.Line2, c.Col2) : std::make_pair(c.Line1, c.Col1));
    EXPECT_TRUE(editor.CaretVisible());
    // Whatever raised the busy cursor during the search has to lower it again, on success as well.
    EXPECT_EQ(window.BusyDepth, 0);
}

const int fw = foFind;
const int bw = foFind | foBackward;

// A forward match must start at or after the caret, and a backward one must end at or before it.
// In "abc abc", column 6 is inside the second word, so going back gives the first; column 8 is
// just behind the second word and gives that one. For whole words an apostrophe and a comma end a
// word, but an underscore is part of it.
INSTANTIATE_TEST_SUITE_P(
    Locate, TLocateTest,
    ::testing::Values(
        TLocateCase{"ForwardSkipsTheMatchTheCaretIsIn", {"abcabc"}, 1, 2, "abc", fw, true, 1, 4, 1, 7, true},
        TLocateCase{"BackwardSkipsTheMatchTheCaretIsIn", {"abc abc"}, 1, 6, "abc", bw, true, 1, 1, 1, 4, false},
        TLocateCase{"BackwardFindsMatchEndingAtCaret", {"abc abc"}, 1, 8, "abc", bw, true, 1, 5, 1, 8, false},
        TLocateCase{"BackwardFindsTheLastMatchThatFits", {"aaaa"}, 1, 5, "aa", bw, true, 1, 3, 1, 5, false},
        TLocateCase{"ForwardGoesOnInLaterParagraphs", {"x", "", "yy abc"}, 1, 1, "abc", fw, true, 3, 4, 3, 7, true},
        TLocateCase{"BackwardGoesBackToEarlierParagraphs", {"abc", "", "yy"}, 3, 2, "abc", bw, true, 1, 1, 1, 4, false},
        TLocateCase{"NoMatchAcrossParagraphs", {"ab", "cd"}, 1, 1, "bc", fw, false, 0, 0, 0, 0, false},
        TLocateCase{"IgnoresCaseByDefault", {"Hello WORLD"}, 1, 1, "world", fw, true, 1, 7, 1, 12, true},
        TLocateCase{
            "MatchCaseRefusesOtherCase", {"Hello WORLD"}, 1, 1, "world", fw | foMatchCase, false, 0, 0, 0, 0, false},
        TLocateCase{"AccentedLettersIgnoreCase", {"un \xC9T\xC9 chaud"}, 1, 1, "\xE9t\xE9", fw, true, 1, 4, 1, 7, true},
        TLocateCase{"WholeWordSkipsLongerWords",
                    {"concat catalog cat, x"},
                    1,
                    1,
                    "cat",
                    fw | foWholeWord,
                    true,
                    1,
                    16,
                    1,
                    19,
                    true},
        TLocateCase{"WholeWordAtParagraphEnd", {"concat cat"}, 1, 1, "cat", fw | foWholeWord, true, 1, 8, 1, 11, true},
        TLocateCase{"WholeWordNotBeforeUnderscore", {"cat_x"}, 1, 1, "cat", fw | foWholeWord, false, 0, 0, 0, 0, false},
        TLocateCase{"WholeWordBackward", {"cat cats"}, 1, 9, "cat", bw | foWholeWord, true, 1, 1, 1, 4, false},
        TLocateCase{
            "WholeWordAfterApostrophe", {"don'tcat 'cat'"}, 1, 1, "cat", fw | foWholeWord, true, 1, 11, 1, 14, true},
        TLocateCase{
            "EntireScopeStartsAtTheTop", {"abc", "xyz"}, 2, 4, "abc", fw | foEntireScope, true, 1, 1, 1, 4, true},
        TLocateCase{"EntireScopeBackwardStartsAtTheEnd",
                    {"abc", "abc"},
                    1,
                    1,
                    "abc",
                    bw | foEntireScope,
                    true,
                    2,
                    1,
                    2,
                    4,
                    false},
        TLocateCase{"LongerThanEveryParagraph", {"abc", "abcd"}, 1, 1, "abcde", fw, false, 0, 0, 0, 0, false},
        TLocateCase{
            "ReplaceFlagsNeverReplaceHere", {"abc abc"}, 1, 1, "abc", fw | foReplaceAll, true, 1, 1, 1, 4, true}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// The loop ends because a search does not wrap round to the top: each call goes on from the end of
// the last match, and the fourth finds nothing.
TEST_F(TSearchTest, RepeatedForwardSearchWalksEveryMatchThenStays) {
    SetText({"cat dog cat", "", "the cat"});
    std::vector<TSel> seen;
    while (editor.LocateText("cat", foFind)) seen.push_back(Selection());
    EXPECT_EQ(seen, (std::vector<TSel>{{1, 1, 1, 4}, {1, 9, 1, 12}, {3, 5, 3, 8}}));
    // The failed search leaves the last match selected.
    EXPECT_EQ(Selection(), (TSel{3, 5, 3, 8}));
}

TEST_F(TSearchTest, RepeatedBackwardSearchWalksEveryMatchThenStays) {
    SetText({"cat dog cat", "", "the cat"});
    // The caret is put right behind the last "cat", which therefore still counts as lying before
    // it.
    editor.SetCaretLineCol(3, 8);
    std::vector<TSel> seen;
    while (editor.LocateText("CAT", foFind | foBackward)) seen.push_back(Selection());
    EXPECT_EQ(seen, (std::vector<TSel>{{3, 5, 3, 8}, {1, 9, 1, 12}, {1, 1, 1, 4}}));
    EXPECT_EQ(Selection(), (TSel{1, 1, 1, 4}));
}

// The match is checked by paragraph positions, because those do not depend on where the line is
// broken: "bbbb cccc" is at offsets 6 to 15 with or without wrapping.
TEST_F(TSearchTest, MatchOnAWrappedLineIsSelectedAcrossTheWrap) {
    SetText({"aaaa bbbb cccc dddd"});
    editor.SetWrapColumn(10);
    editor.SetWordWrap(true);
    ASSERT_TRUE(editor.LocateText("bbbb cccc", foFind));
    EXPECT_EQ(editor.SelStart(), (TParaPos{1, 6}));
    EXPECT_EQ(editor.SelEnd(), (TParaPos{1, 15}));
    EXPECT_EQ(Selected(), "bbbb cccc");
}

// A successful search replaces the selection with the match, and so the scope is lost. It has to
// be selected anew before each call. An occurrence that is only partly inside the scope does not
// count.
TEST_F(TSearchTest, SelectedTextLimitsTheScope) {
    SetText({"cat cat cat cat"});
    editor.SelectRange(1, 4, 1, 12, true); // " cat cat"
    ASSERT_TRUE(editor.LocateText("cat", foFind | foSelectedText));
    EXPECT_EQ(Selection(), (TSel{1, 5, 1, 8}));
    editor.SelectRange(1, 4, 1, 11, true); // " cat ca": only one whole match inside
    ASSERT_TRUE(editor.LocateText("cat", foFind | foSelectedText | foBackward));
    EXPECT_EQ(Selection(), (TSel{1, 5, 1, 8}));
    editor.SelectRange(1, 2, 1, 6, true); // "at c"
    EXPECT_FALSE(editor.LocateText("cat", foFind | foSelectedText));
}

// An empty search text or an empty replacement makes FindAndReplace return 0 without searching, so
// neither the selection nor the caret moves. Deleting goes through ReplaceOrDelete instead.
TEST_F(TSearchTest, EmptyTextsReturnZeroAndChangeNothing) {
    SetText({"abc abc"});
    editor.SetCaretLineCol(1, 2);
    EXPECT_EQ(editor.FindAndReplace("", "x", foReplaceAll), 0);
    EXPECT_EQ(editor.FindAndReplace("abc", "", foReplaceAll), 0);
    EXPECT_EQ(editor.FindAndReplace("abc", "", foReplace), 0);
    EXPECT_EQ(Text(), "abc abc");
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
}

// The return value tells the caller what happened: 1 means the selected occurrence was replaced.
// Selecting the next one at 17 adds no undo step of its own, so a single undo restores the text.
TEST_F(TSearchTest, ReplaceWithTheOccurrenceSelectedReplacesAndSelectsTheNext) {
    SetText({"cat and cat and cat"});
    editor.SelectRange(1, 9, 1, 12, true);
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplace), 1);
    EXPECT_EQ(Text(), "cat and dog and cat");
    EXPECT_EQ(Selection(), (TSel{1, 17, 1, 20}));
    // One undo brings the occurrence back.
    editor.UndoLast();
    EXPECT_EQ(Text(), "cat and cat and cat");
}

TEST_F(TSearchTest, ReplaceWithoutTheOccurrenceSelectedOnlySelectsIt) {
    SetText({"cat and cat"});
    editor.SetCaretLineCol(1, 2);
    // What the Replace button does: a 0 calls again, so one press replaces one.
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplace), 0);
    EXPECT_EQ(Text(), "cat and cat");
    EXPECT_EQ(Selection(), (TSel{1, 9, 1, 12}));
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplace), 1);
    EXPECT_EQ(Text(), "cat and dog");
    // After the last occurrence there is nothing left to select, so the caret stays right behind
    // the new text, at 9 + 3 = 12. The result is still 1, as the replacement did take place.
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(Caret(), std::make_pair(1, 12));
}

// Before replacing, the selection is compared with the search text under the same case rule as the
// search. If they differ, the call only searches: with foMatchCase "Cat" is passed over, "cat" at
// 5 is selected and the result is 0.
TEST_F(TSearchTest, SelectionEqualsTestFollowsTheCaseOption) {
    SetText({"Cat cat"});
    editor.SelectRange(1, 1, 1, 4, true);
    EXPECT_EQ(editor.FindAndReplace("cAT", "dog", foReplace), 1);
    EXPECT_EQ(Text(), "dog cat");

    SetText({"Cat cat"});
    editor.SelectRange(1, 1, 1, 4, true);
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplace | foMatchCase), 0);
    EXPECT_EQ(Text(), "Cat cat");
    EXPECT_EQ(Selection(), (TSel{1, 5, 1, 8}));
}

// The whole word option governs searching only. What is already selected is replaced if its
// characters match, even though an 's' follows it here.
TEST_F(TSearchTest, SelectionEqualsTestIgnoresWholeWords) {
    SetText({"cats"});
    editor.SelectRange(1, 1, 1, 4, true);
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplace | foWholeWord), 1);
    EXPECT_EQ(Text(), "dogs");
}

TEST_F(TSearchTest, BackwardReplaceGoesOnBeforeTheNewText) {
    // The replacement holds the search text: searching upward from after it
    // would find the text just put in, again and again.
    SetText({"a a"});
    editor.SelectRange(1, 3, 1, 4, false);
    EXPECT_EQ(editor.FindAndReplace("a", "ab", foReplace | foBackward), 1);
    EXPECT_EQ(Text(), "a ab");
    EXPECT_EQ(Selection(), (TSel{1, 1, 1, 2}));
}

// With foSelectedText the scope is the selected word alone, so the same misspelling at the start
// of the paragraph stays as it is.
TEST_F(TSearchTest, SpellCheckerReplacesOnlyTheSelectedWord) {
    SetText({"teh cat teh"});
    editor.SelectRange(1, 9, 1, 12, true);
    EXPECT_EQ(editor.FindAndReplace("teh", "the", foReplace | foSelectedText), 1);
    EXPECT_EQ(Text(), "teh cat the");
}

// Text() shows paragraphs joined by '|'. A replace-all that finds nothing returns -1, which keeps
// it apart from the 0 given for empty texts or a read-only editor.
TEST_F(TSearchTest, ReplaceAllCountsAndSaysWhenThereWasNothing) {
    SetText({"one two one", "one"});
    editor.SetCaretLineCol(1, 2); // after the caret: two of the three
    EXPECT_EQ(editor.FindAndReplace("one", "1", foReplaceAll), 2);
    EXPECT_EQ(Text(), "one two 1|1");
    EXPECT_EQ(editor.FindAndReplace("one", "1", foReplaceAll | foEntireScope), 1);
    EXPECT_EQ(Text(), "1 two 1|1");
    EXPECT_EQ(editor.FindAndReplace("one", "1", foReplaceAll | foEntireScope), -1);
    EXPECT_FALSE(editor.HasSelection());
}

// Column 6 is right behind the second "ab", so the two occurrences at 4 and 1 are replaced and the
// one at 7 is out of reach. Working upward, a longer replacement does not shift the matches still
// to come.
TEST_F(TSearchTest, ReplaceAllBackwardStopsAtTheCaret) {
    SetText({"ab ab ab"});
    editor.SetCaretLineCol(1, 6);
    EXPECT_EQ(editor.FindAndReplace("ab", "xyz", foReplaceAll | foBackward), 2);
    EXPECT_EQ(Text(), "xyz xyz ab");
}

// The scan has to step over what it has just put in, or it would find the search text there for
// ever. The counts show this: 4 letters become 8 in the first call, and the second, going
// backward, replaces exactly those 8.
TEST_F(TSearchTest, ReplaceAllWithTheSearchTextInsideTheReplacementEnds) {
    SetText({"a-a", "aa"});
    EXPECT_EQ(editor.FindAndReplace("a", "aa", foReplaceAll | foEntireScope), 4);
    EXPECT_EQ(Text(), "aa-aa|aaaa");
    EXPECT_EQ(editor.FindAndReplace("A", "bAb", foReplaceAll | foEntireScope | foBackward), 8);
    EXPECT_EQ(Text(), "bAbbAb-bAbbAb|bAbbAbbAbbAb");
}

// The end of the scope moves with each replacement. Selected from 4 to 14, it ends at 14 - 2 * 2 =
// 10 after "c" replaces "cat" twice, and at 14 + 2 * 2 = 18 with "mouse". A fixed end would take
// in text behind the selection in the first case and cut off part of it in the second.
TEST_F(TSearchTest, ReplaceAllInSelectionKeepsTheSelectionOverTheNewText) {
    SetText({"xx cat yy cat zz"});
    // The selection ends right after an occurrence; the replacement is shorter.
    editor.SelectRange(1, 4, 1, 14, true);
    EXPECT_EQ(editor.FindAndReplace("cat", "c", foReplaceAll | foSelectedText), 2);
    EXPECT_EQ(Text(), "xx c yy c zz");
    EXPECT_EQ(Selected(), "c yy c");
    EXPECT_EQ(Caret(), std::make_pair(1, 10));

    // With the caret at the selection's start it stays there, and a longer
    // replacement grows the selection.
    SetText({"xx cat yy cat zz"});
    editor.SelectRange(1, 4, 1, 14, false);
    EXPECT_EQ(editor.FindAndReplace("cat", "mouse", foReplaceAll | foSelectedText), 2);
    EXPECT_EQ(Text(), "xx mouse yy mouse zz");
    EXPECT_EQ(Selected(), "mouse yy mouse");
    EXPECT_EQ(Caret(), std::make_pair(1, 4));
}

// The 256th character, 'b', does not occur in the text, so the search can succeed only if it is
// dropped. The match is then 255 characters long, from column 2 to 257, and is already selected
// for the replacement that follows.
TEST_F(TSearchTest, SearchTextOf256CharactersIsCutTo255) {
    std::string a255(255, 'a');
    SetText({"x" + a255 + "c"});
    EXPECT_TRUE(editor.LocateText(a255 + "b", foFind));
    EXPECT_EQ(Selection(), (TSel{1, 2, 1, 257}));
    // The replacement is cut as well.
    EXPECT_EQ(editor.FindAndReplace(a255, std::string(300, 'r'), foReplace), 1);
    EXPECT_EQ(Text(), "x" + std::string(255, 'r') + "c");
}

TEST_F(TSearchTest, ReplacementIsCutAtALineBreakOrNul) {
    SetText({"a b a"});
    EXPECT_EQ(editor.FindAndReplace("a", "x\r\ny", foReplaceAll), 2);
    EXPECT_EQ(Text(), "x b x");
    EXPECT_EQ(editor.CountParas(), 1);
    // The scan goes on after the text actually put in.
    EXPECT_EQ(editor.FindAndReplace("x", std::string("yx\0zzzz", 7), foReplaceAll | foEntireScope), 2);
    // The string is built with an explicit length of 7, as the constructor would otherwise stop at
    // the NUL itself. Only "yx" is put in. Going on 7 characters further instead of 2 would pass
    // the second 'x', now at offset 6, and the count would be 1.
    EXPECT_EQ(Text(), "yx b yx");
}

TEST_F(TSearchTest, LimitFailureStopsReplaceAllAndKeepsEarlierReplacements) {
    CollectErrors();
    SetText({"ab ab ab", "ab"});
    editor.SetParaLengthLimit(10);
    // Each replacement adds two characters: the second in the paragraph
    // would make it 12 long.
    EXPECT_EQ(editor.FindAndReplace("ab", "abcd", foReplaceAll), errParaTooLong);
    EXPECT_EQ(errors, std::vector<int>{errParaTooLong});
    // The first replacement brings the paragraph to exactly 10, which is still allowed. The
    // failure at the second ends the whole run, so the next paragraph is untouched although there
    // is room in it.
    EXPECT_EQ(Text(), "abcd ab ab|ab");
    EXPECT_EQ(window.BusyDepth, 0);
    EXPECT_FALSE(editor.HasSelection());
}

TEST_F(TSearchTest, LimitFailureWithoutHandlerRaisesAfterTheRepaint) {
    SetText({"ab ab"});
    // One spare byte pays for the first "abc"; the second needs another and is refused.
    editor.SetByteLimit(editor.Store().ByteCount() + 1);
    // The repaint of the replaced text happens inside the scan, under the
    // busy cursor; the exception comes after it and takes the cursor back.
    window.RunQueued();
    // Holds the depth of the busy cursor at each paint. The expected single entry of 1 shows that
    // there was one repaint, and that it came before the cursor was taken back.
    std::vector<int> busyAtPaint;
    window.Paint = [&] {
        busyAtPaint.push_back(window.BusyDepth);
        editor.FinishPaint();
    };
    EXPECT_THROW(editor.FindAndReplace("ab", "abc", foReplaceAll), EEditorError);
    EXPECT_EQ(Text(), "abc ab");
    EXPECT_EQ(busyAtPaint, std::vector<int>{1});
    EXPECT_EQ(window.BusyDepth, 0);
}

// "mouse" has 5 characters and the limit is 4. The limit must be checked before the old word is
// removed, or a refusal would leave the paragraph empty.
TEST_F(TSearchTest, RefusedReplacementOfTheSelectionKeepsTheOccurrence) {
    CollectErrors();
    SetText({"cat"});
    editor.SetParaLengthLimit(4);
    editor.SelectRange(1, 1, 1, 4, true);
    EXPECT_EQ(editor.FindAndReplace("cat", "mouse", foReplace), errParaTooLong);
    EXPECT_EQ(errors, std::vector<int>{errParaTooLong});
    EXPECT_EQ(Text(), "cat");
}

// Each replacement is its own undo step and the newest goes first, so the text is restored from
// the last paragraph upward. Filling the editor with SetText leaves no step behind, which is why
// nothing remains after three undos.
TEST_F(TSearchTest, ReplaceAllIsUndoneOneReplacementAtATime) {
    SetText({"a1 a2", "a3"});
    ASSERT_EQ(editor.FindAndReplace("a", "bb", foReplaceAll), 3);
    EXPECT_EQ(Text(), "bb1 bb2|bb3");
    editor.UndoLast();
    EXPECT_EQ(Text(), "bb1 bb2|a3");
    editor.UndoLast();
    EXPECT_EQ(Text(), "bb1 a2|a3");
    editor.UndoLast();
    EXPECT_EQ(Text(), "a1 a2|a3");
    EXPECT_FALSE(editor.UndoAvailable());
}

// In a read-only editor the replacing calls return 0 and leave the caret alone. Had the first one
// moved on to the second "cat", the search at the end would find nothing.
TEST_F(TSearchTest, ReadOnlyTextIsSearchedButNeverReplaced) {
    SetText({"cat cat"});
    editor.SetReadOnly(true);
    editor.SelectRange(1, 1, 1, 4, true);
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplace), 0);
    EXPECT_EQ(editor.FindAndReplace("cat", "dog", foReplaceAll | foEntireScope), 0);
    EXPECT_EQ(Text(), "cat cat");
    EXPECT_TRUE(editor.LocateText("cat", foFind));
    EXPECT_EQ(Selection(), (TSel{1, 5, 1, 8}));
}

// The first paragraph grows from 17 to 6 * 4 + 5 = 29 characters and takes more display lines, so
// "tail" moves down. The caret must keep its paragraph position {2, 3}, and its line number has to
// be worked out again.
TEST_F(TSearchTest, ReplaceAllThatRewrapsLeavesTheCaretOnItsLine) {
    SetText({"aa aa aa aa aa aa", "tail"});
    editor.SetWrapColumn(10);
    editor.SetWordWrap(true);
    editor.SetCaretLineCol(editor.CountLines(), 3); // "ta|il"
    ASSERT_EQ(editor.FindAndReplace("aa", "aaaa", foReplaceAll | foEntireScope), 6);
    EXPECT_EQ(editor.CaretPos(), (TParaPos{2, 3}));
    EXPECT_EQ(Caret(), std::make_pair(editor.CountLines(), 3));
    EXPECT_EQ(editor.LengthOfLine(Caret().first), 4);
}

// The count is checked against a real replace-all from the same selection, so both must agree on
// the scope and on the starting point. The text is set again for each case because the replace-all
// changes it.
TEST_F(TSearchTest, CountingFollowsTheSelectedOccurrenceAndTheScopeAndChangesNothing) {
    struct TCase {
        const char* Name;
        TParaPos From; // the selection, or the caret when From == To
        TParaPos To;
        bool CaretAtEnd;
        TEditorFindOptions Options;
    };
    // Matches at 1, 5, 9 and 13 of the paragraph.
    const std::vector<TCase> cases = {
        {"CaretInTheMiddle", {1, 7}, {1, 7}, true, 0},
        {"SelectedWithTheCaretAtItsStart", {1, 5}, {1, 8}, false, 0},
        {"SelectedWithTheCaretAtItsEnd", {1, 5}, {1, 8}, true, 0},
        {"SelectedUpwards", {1, 5}, {1, 8}, false, foBackward},
        {"SelectedButNotAnOccurrence", {1, 4}, {1, 7}, true, 0},
        {"WholeText", {1, 7}, {1, 7}, true, foEntireScope},
        {"InsideTheSelection", {1, 3}, {1, 12}, true, foSelectedText},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({"abc abc abc abc"});
        editor.SelectRange(c.From.Para, c.From.Offset, c.To.Para, c.To.Offset, c.CaretAtEnd);
        const TSel before = Selection();
        const int counted = editor.CountReplacements("abc", c.Options);
        // The third argument limits the work: with 1 the count stops at 2, which is enough to tell
        // one occurrence from several.
        EXPECT_EQ(editor.CountReplacements("abc", c.Options, 1), std::min(counted, 2));
        EXPECT_EQ(Selection(), before);
        // Counting must not edit the text, not even for a moment, so there is nothing to undo.
        EXPECT_FALSE(editor.UndoAvailable());
        const int replaced =
            editor.FindAndReplace("abc", "x", static_cast<TEditorFindOptions>(c.Options | foReplaceAll));
        // Replace-all returns -1 where the count is 0, so the two are brought together before
        // comparing.
        EXPECT_EQ(counted, std::max(replaced, 0)) << Text();
    }
}

// FindAndReplace treats an empty replacement as nothing to do, and only ReplaceOrDelete takes it
// as a wish to delete. The spaces on both sides of the deleted word stay, which gives two in a
// row.
TEST_F(TSearchTest, AnEmptyReplacementDeletesOnlyWhenAskedTo) {
    SetText({"keep drop keep drop"});
    editor.SelectRange(1, 6, 1, 10, true);
    EXPECT_EQ(editor.FindAndReplace("drop", "", foReplace), 0);
    EXPECT_EQ(Text(), "keep drop keep drop");
    // The selected occurrence goes, and the next one is selected.
    EXPECT_EQ(editor.ReplaceOrDelete("drop", "", foReplace), 1);
    EXPECT_EQ(Text(), "keep  keep drop");
    EXPECT_EQ(Selected(), "drop");
    editor.UndoLast();
    EXPECT_EQ(Text(), "keep drop keep drop");
}

// What the undo buffer says it can keep, it keeps, even when older records
// fill it: each replacement of a replace-all is undone, one at a time.
TEST_F(TSearchTest, ReplacementsTheUndoBufferAcceptsCanAllBeUndone) {
    // A small buffer keeps the number of replacements that fit low, so that the test can also go
    // past it.
    editor.SetUndoBufferSize(1024);
    for (const auto& [find, replacement] : {std::pair<std::string, std::string>{"cat", "mouse"}, {"cat", ""}}) {
        SCOPED_TRACE(replacement);
        // The estimate takes only the lengths of the two texts, and is made for both a longer
        // replacement and a plain deletion.
        const int most =
            editor.UndoableReplacements(static_cast<int>(find.size()), static_cast<int>(replacement.size()));
        ASSERT_GT(most, 10);
        // Tries the promised number and then twice as many: the first must be undone completely,
        // and the second must not be, or the estimate would be far too low.
        for (int count : {most, 2 * most}) {
            std::vector<std::string> paras(static_cast<std::size_t>(count), "a cat b");
            paras.resize(paras.size() + 100, "dog");
            SetText(paras);
            // Loads the buffer with 100 older records, which have to give way to the new ones.
            ASSERT_EQ(editor.FindAndReplace("dog", "pup", foReplaceAll | foEntireScope), 100);
            // The caret is behind the first "cat", yet the replace-all must return the full count,
            // so an occurrence that is already selected is included.
            editor.SelectRange(1, 3, 1, 6, true);
            ASSERT_EQ(editor.ReplaceOrDelete(find, replacement, foReplaceAll), count);
            // At most count steps are undone, so that the older "dog" replacements are not
            // touched, and the loop also ends when the buffer runs out.
            for (int k = 0; k < count && editor.UndoAvailable(); ++k) editor.UndoLast();
            int restored = 0;
            for (int para = 1; para <= count; ++para) restored += std::string(editor.ParaText(para)) == paras[0];
            EXPECT_EQ(restored == count, count == most) << restored << " of " << count;
        }
    }
}

// Forward search from the start walks the same matches as a reference built
// on std::string::find (going on after each match, or one character on when
// a match is not a whole word); replace-all gives the reference's text and
// count; backward search walks them from the end with rfind.
TEST_F(TSearchTest, EngineAgreesWithAReferenceOnRandomTexts) {
    const unsigned long seed = RunSeed(11);
    // A round makes several passes through the editor, so fewer are run than for the matcher
    // alone: a run length of 3000 gives 150.
    const unsigned long rounds = RunLength(3000) / 20;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    // Space and comma end a word and the underscore does not, so the whole word option both
    // accepts and refuses matches.
    const std::string alphabet = "abAB ,_";
    for (unsigned long round = 0; round < rounds; ++round) {
        std::vector<std::string> paras(1 + pick(4));
        for (auto& p : paras)
            for (std::size_t i = pick(25); i > 0; --i) p += alphabet[pick(alphabet.size())];
        std::string what;
        for (std::size_t i = 1 + pick(3); i > 0; --i) what += "abAB"[pick(4)];
        int options = (pick(2) ? foMatchCase : 0) | (pick(2) ? foWholeWord : 0);
        bool matchCase = options & foMatchCase;
        std::string needle = matchCase ? what : Upper(what);
        // The tests for the paragraph's start and end come first, which keeps the index from
        // leaving the string: m - 1 would wrap round at 0. Folding keeps the length, so an offset
        // found in the folded text can be used in the original.
        auto whole = [&](const std::string& p, std::size_t m) {
            return (m == 0 || TTedCustomEditor::IsWordDelimiter(p[m - 1])) &&
                   (m + what.size() == p.size() || TTedCustomEditor::IsWordDelimiter(p[m + what.size()]));
        };
        std::vector<TParaPos> forward;
        // Kept apart from the forward list because overlapping matches can differ: for "aa" in
        // "aaa" the forward walk takes offset 1 and the backward walk offset 2.
        std::vector<TParaPos> backward;
        for (std::size_t p = 0; p < paras.size(); ++p) {
            std::string hay = matchCase ? paras[p] : Upper(paras[p]);
            for (std::size_t at = hay.find(needle); at != std::string::npos;) {
                if ((options & foWholeWord) && !whole(paras[p], at)) {
                    at = hay.find(needle, at + 1);
                    continue;
                }
                forward.push_back({static_cast<int>(p + 1), static_cast<int>(at + 1)});
                // Going on behind the whole match keeps accepted matches from overlapping: "aa" in
                // "aaaa" gives offsets 1 and 3, not 2.
                at = hay.find(needle, at + what.size());
            }
        }
        // The index is compared before it is lowered, so the loop reaches 0 and stops there
        // without the unsigned value wrapping round.
        for (std::size_t p = paras.size(); p-- > 0;) {
            std::string hay = matchCase ? paras[p] : Upper(paras[p]);
            // The searched part is the first `limit` characters.
            for (std::size_t limit = hay.size(); limit >= what.size();) {
                std::size_t at = hay.substr(0, limit).rfind(needle);
                if (at == std::string::npos) break;
                if (!(options & foWholeWord) || whole(paras[p], at))
                    backward.push_back({static_cast<int>(p + 1), static_cast<int>(at + 1)});
                if (at == 0) break;
                // The next match has to end where this one starts, or earlier, so the two cannot
                // overlap.
                limit = at;
            }
        }

        // Setting the text anew also puts the caret back at the start, where the reference begins.
        // Each pass below needs this, as the one before has moved the caret or changed the text.
        SetText(paras);
        std::vector<TParaPos> seen;
        while (editor.LocateText(what, static_cast<TEditorFindOptions>(options))) seen.push_back(editor.SelStart());
        ASSERT_EQ(seen, forward) << "seed " << seed << " round " << round;

        SetText(paras);
        seen.clear();
        // Only the first call starts at the end; later ones start at the caret.
        int up = options | foBackward | foEntireScope;
        // Both walks find equally many matches, even where the positions differ. The bound
        // therefore allows one match too many, enough for the comparison to fail, but keeps a
        // search that does not advance from looping for ever.
        while (seen.size() <= forward.size() && editor.LocateText(what, static_cast<TEditorFindOptions>(up))) {
            seen.push_back(editor.SelStart());
            // If the flag stayed set, each call would start at the end of the text again and
            // return the same last match.
            up &= ~foEntireScope;
        }
        ASSERT_EQ(seen, backward) << "seed " << seed << " round " << round;

        SetText(paras);
        ASSERT_EQ(editor.CountReplacements(what, static_cast<TEditorFindOptions>(options)),
                  static_cast<int>(forward.size()))
            << "seed " << seed << " round " << round;
        std::vector<std::string> deleted = paras;
        // Erases from the last match to the first, so that the offsets still to be used stay
        // valid. For "a" in "a a" they are 1 and 3; erasing at 1 first would move the second to 2.
        for (auto it = forward.rbegin(); it != forward.rend(); ++it)
            deleted[static_cast<std::size_t>(it->Para - 1)].erase(static_cast<std::size_t>(it->Offset - 1),
                                                                  what.size());
        ASSERT_EQ(editor.ReplaceOrDelete(what, "", static_cast<TEditorFindOptions>(options | foReplaceAll)),
                  forward.empty() ? -1 : static_cast<int>(forward.size()))
            << "seed " << seed << " round " << round;
        for (std::size_t p = 0; p < deleted.size(); ++p)
            ASSERT_EQ(editor.ParaText(static_cast<int>(p + 1)), deleted[p]) << "seed " << seed << " round " << round;

        SetText(paras);
        // The same backward order is used for the replacement. Neither '<' nor '>' is in the
        // alphabet, so a replacement in the wrong place cannot look like original text.
        std::vector<std::string> want = paras;
        for (auto it = forward.rbegin(); it != forward.rend(); ++it)
            want[static_cast<std::size_t>(it->Para - 1)].replace(static_cast<std::size_t>(it->Offset - 1), what.size(),
                                                                 "<>");
        int result = editor.FindAndReplace(what, "<>", static_cast<TEditorFindOptions>(options | foReplaceAll));
        ASSERT_EQ(result, forward.empty() ? -1 : static_cast<int>(forward.size()))
            << "seed " << seed << " round " << round;
        for (std::size_t p = 0; p < want.size(); ++p)
            ASSERT_EQ(editor.ParaText(static_cast<int>(p + 1)), want[p]) << "seed " << seed << " round " << round;
    }
}

} // namespace
