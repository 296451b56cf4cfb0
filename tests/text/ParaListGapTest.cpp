// The paragraph text's gap: edits leave the spare room where they happened,
// and every way of reading the text must still see all of it in order. Each
// case is checked against a plain string and a fresh line computation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StoreParas.h"
#include "tests/CaseName.h"
#include "text/LineWrap.h"
#include "text/ParaList.h"

namespace {

using tessaly::test::PrintTo;

// Words of varying length, cut to n bytes: many display lines at column 10.
std::string Words(int n) {
    std::string s;
    for (int i = 0; static_cast<int>(s.size()) < n; ++i)
        s += std::string(static_cast<std::size_t>(1 + i % 7), static_cast<char>('a' + i % 26)) + ' ';
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// Line starts first (reading them leaves the gap alone), then the lines one
// by one, all fetched before any is read: fetching a line must leave the
// bytes of the others where they are.
void ExpectLines(TParaList& store, int para, const std::string& want) {
    ASSERT_EQ(store.CheckInvariants(), "");
    const TParaNode* node = store.GetPara(para);
    ASSERT_NE(node, nullptr);
    const int wrap = store.WordWrap() ? store.WrapColumn() : 0;
    ASSERT_EQ(LineStarts(*node), ComputeLineStarts(want.data(), static_cast<int>(want.size()), wrap, store.TabSize()));
    const int first = store.FirstLineOf(para);
    std::vector<TLineText> lines;
    for (int i = 0; i < node->LineCount(); ++i) lines.push_back(store.GetLine(first + i));
    std::string got;
    for (const TLineText& line : lines) got.append(line.Text, static_cast<std::size_t>(line.Length));
    EXPECT_EQ(got, want);
}

// A paragraph of `length` bytes of words wrapped at column 10, with `run`
// typed `into` bytes into display line `line`, which leaves the gap right
// after the run. Returns the expected text; `at` gets the run's 0-based offset.
std::string TypeIntoWrappedWords(TParaList& store, int length, int line, int into, const char* run, int& at) {
    store.SetWrapColumn(10);
    std::string model = Words(length);
    store.InsertText(nullptr, 1, 1, model.data(), length);
    at = store.LineToPara(line).Start + into;
    store.InsertText(nullptr, 1, at + 1, run, static_cast<int>(std::strlen(run)));
    model.insert(static_cast<std::size_t>(at), run);
    return model;
}

// The whole text, NUL-terminated, once the lines were read.
void ExpectParagraph(TParaList& store, int para, const std::string& want) {
    ExpectLines(store, para, want);
    EXPECT_STREQ(store.GetPara(para)->Text(), want.c_str());
}

struct TEdit {
    enum { Insert, Delete, Replace } Kind;
    int Offset;
    int Count; // bytes deleted or replaced
    std::string Bytes;
};

// The same edit on the store and on a string.
void Apply(TParaList& store, std::string& model, const TEdit& e) {
    const auto at = static_cast<std::size_t>(e.Offset - 1);
    switch (e.Kind) {
    case TEdit::Insert:
        ASSERT_EQ(store.InsertText(nullptr, 1, e.Offset, e.Bytes.data(), static_cast<int>(e.Bytes.size())), errNone);
        if (at > model.size()) model.resize(at, ' ');
        model.insert(at, e.Bytes);
        break;
    case TEdit::Delete:
        ASSERT_EQ(store.DeleteText(nullptr, 1, e.Offset, e.Count), errNone);
        model.erase(at, static_cast<std::size_t>(e.Count));
        break;
    case TEdit::Replace:
        ASSERT_EQ(store.ReplaceText(nullptr, 1, e.Offset, e.Count, e.Bytes.data(), static_cast<int>(e.Bytes.size())),
                  errNone);
        model.replace(at, static_cast<std::size_t>(e.Count), e.Bytes);
        break;
    }
    ASSERT_EQ(store.CheckInvariants(), "");
}

struct TEditCase {
    const char* Name;
    int Length; // of the starting paragraph
    std::vector<TEdit> Edits;
};

class GapEdits : public ::testing::TestWithParam<TEditCase> {};

// Each edit leaves the gap where it was made, so the next one starts from
// there; the line starts are checked after every edit, the text at the end,
// with word wrap on and off.
TEST_P(GapEdits, TextAndLinesReadBackWhole) {
    const TEditCase& c = GetParam();
    for (const bool wrap : {true, false}) {
        SCOPED_TRACE(wrap ? "word wrap on" : "word wrap off");
        TParaList store(wrap);
        store.SetWrapColumn(10);
        std::string model = Words(c.Length);
        store.InsertText(nullptr, 1, 1, model.data(), c.Length);
        for (std::size_t i = 0; i < c.Edits.size(); ++i) {
            SCOPED_TRACE("edit " + std::to_string(i));
            Apply(store, model, c.Edits[i]);
            const int wrapLimit = wrap ? 10 : 0;
            ASSERT_EQ(LineStarts(*store.GetPara(1)),
                      ComputeLineStarts(model.data(), static_cast<int>(model.size()), wrapLimit, 8));
        }
        ExpectParagraph(store, 1, model);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapEdits,
    ::testing::Values(
        TEditCase{"TypingInTheMiddleThenAtTheStart",
                  80,
                  {{TEdit::Insert, 40, 0, "x"}, {TEdit::Insert, 41, 0, "y "}, {TEdit::Insert, 1, 0, "zz"}}},
        TEditCase{"TypingAtTheEndThenInTheMiddle", 60, {{TEdit::Insert, 61, 0, "end"}, {TEdit::Insert, 30, 0, "mid"}}},
        TEditCase{"BackspaceAndForwardDeleteAroundTheGap",
                  90,
                  {{TEdit::Insert, 45, 0, "abc"},
                   {TEdit::Delete, 47, 1, ""},
                   {TEdit::Delete, 47, 5, ""},
                   {TEdit::Delete, 40, 6, ""}}},
        TEditCase{"ReplacingAcrossTheGap",
                  90,
                  {{TEdit::Insert, 50, 0, "qq"}, {TEdit::Replace, 45, 10, "r"}, {TEdit::Replace, 20, 2, "longer run"}}},
        TEditCase{"InsertingPastTheEndAddsBlanks", 30, {{TEdit::Insert, 15, 0, "k"}, {TEdit::Insert, 40, 0, "far"}}},
        TEditCase{"DeletingEverythingThenTyping",
                  50,
                  {{TEdit::Insert, 25, 0, "g"}, {TEdit::Delete, 1, 51, ""}, {TEdit::Insert, 1, 0, "new words here"}}},
        TEditCase{"NewBreaksPullWordsUp",
                  70,
                  {{TEdit::Insert, 33, 0, "-"}, {TEdit::Insert, 34, 0, " "}, {TEdit::Insert, 12, 0, "\tx"}}},
        // At column 10 the 80 bytes read "a bb ccc |dddd eeeee |ffffff
        // |ggggggg h |ii jjj |kkkk lllll |...": a change within ten bytes of
        // the line before's start, or on the start of its own line, can move
        // bytes up to the line before; one further on cannot.
        TEditCase{"BlankNearTheLineBeforePullsAWordUp", 80, {{TEdit::Insert, 11, 0, " "}}},
        TEditCase{"BlankOnALineStartJoinsTheLineBefore", 80, {{TEdit::Insert, 21, 0, " "}}},
        TEditCase{"BlankFarFromTheLineBeforeLeavesIt", 80, {{TEdit::Insert, 24, 0, " "}}},
        TEditCase{"DeletionNearTheLineBeforePullsAWordUp", 80, {{TEdit::Delete, 45, 1, ""}}},
        TEditCase{"DeletionFarFromTheLineBeforeLeavesIt", 80, {{TEdit::Delete, 25, 1, ""}}}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// Lines wholly before or after the gap are handed out in place; the line
// that straddles it makes the gap move to its end, which moves only its own
// bytes.
TEST(Gap, FetchingTheStraddlingLineKeepsTheOthersInPlace) {
    TParaList store(true);
    int mid = 0;
    std::string model = TypeIntoWrappedWords(store, 150, 6, 3, "XY", mid);
    // The gap now follows the Y.
    const int line = store.ParaToLine(1, mid + 3).Line;
    ASSERT_LT(store.LineToPara(line).Start, mid + 2);
    ASSERT_GT(store.LineToPara(line).Start + store.LineLength(line), mid + 2) << "the line straddles the gap";
    const int lines = store.LineCount();
    std::vector<TLineText> others;
    std::vector<std::string> seen;
    for (int l = 1; l <= lines; ++l) {
        if (l == line) continue;
        others.push_back(store.GetLine(l));
        seen.emplace_back(others.back().Text, static_cast<std::size_t>(others.back().Length));
    }
    const TLineText straddling = store.GetLine(line);
    const int start = store.LineToPara(line).Start;
    EXPECT_EQ(std::string(straddling.Text, static_cast<std::size_t>(straddling.Length)),
              model.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(straddling.Length)));
    for (std::size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(std::string(others[i].Text, static_cast<std::size_t>(others[i].Length)), seen[i]) << "line " << i;
    ExpectParagraph(store, 1, model);
}

struct TSourceCase {
    const char* Name;
    int SourceLine; // a line of the same paragraph, relative to the gap's
    bool Replace;
};

class SameParagraphBytes : public ::testing::TestWithParam<TSourceCase> {};

// Bytes handed in that point into the paragraph being changed (a line got
// from GetLine) survive the gap moving over them to the edit.
TEST_P(SameParagraphBytes, AreCopiedBeforeTheGapMoves) {
    const TSourceCase& c = GetParam();
    TParaList store(true);
    int mid = 0;
    std::string model = TypeIntoWrappedWords(store, 120, 7, 2, "gap", mid);
    // Deleting after it widens the gap, so the edit below needs no growth
    // (which would move every byte anyway).
    store.DeleteText(nullptr, 1, mid + 4, 20);
    model.erase(static_cast<std::size_t>(mid + 3), 20);
    // The gap now follows "gap", inside the line that holds it.
    const int gapLine = store.ParaToLine(1, mid + 4).Line;
    ASSERT_GT(store.LineToPara(gapLine).Start + store.LineLength(gapLine), mid + 3);
    const TLineText source = store.GetLine(gapLine + c.SourceLine);
    const std::string bytes(source.Text, static_cast<std::size_t>(source.Length));
    // Between the edit and the gap, so that moving the gap moves the source.
    const int target = c.SourceLine <= 0 ? 5 : static_cast<int>(model.size()) - 3;
    if (c.Replace) {
        ASSERT_EQ(store.ReplaceText(nullptr, 1, target, 4, source.Text, source.Length), errNone);
        model.replace(static_cast<std::size_t>(target - 1), 4, bytes);
    } else {
        ASSERT_EQ(store.InsertText(nullptr, 1, target, source.Text, source.Length), errNone);
        model.insert(static_cast<std::size_t>(target - 1), bytes);
    }
    ExpectParagraph(store, 1, model);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameParagraphBytes,
                         ::testing::Values(TSourceCase{"InsertALineBeforeTheGap", -3, false},
                                           TSourceCase{"InsertTheStraddlingLine", 0, false},
                                           TSourceCase{"InsertALineAfterTheGap", 1, false},
                                           TSourceCase{"ReplaceWithALineBeforeTheGap", -3, true},
                                           TSourceCase{"ReplaceWithALineAfterTheGap", 1, true}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// Joining takes the next paragraph's bytes while its own gap is open.
TEST(Gap, JoinTakesTheNextParagraphWhole) {
    TParaList store(true);
    store.SetWrapColumn(10);
    const std::string first = Words(35);
    std::string second = Words(70);
    store.InsertText(nullptr, 1, 1, first.data(), 35);
    store.InsertParaAfter(nullptr, 1, second.data(), 70);
    store.InsertText(nullptr, 2, 30, "open", 4);
    second.insert(29, "open");
    ASSERT_EQ(store.JoinWithNext(nullptr, 1, 36), errNone);
    ExpectParagraph(store, 1, first + second);
}

// A buffer with no spare byte left grows with the gap wherever the edit is,
// and the line starts past the gap follow the bytes that move.
TEST(Gap, GrowingWhenTheGapIsEmpty) {
    TParaList store(true);
    store.SetWrapColumn(4);
    std::string model = Words(15);
    store.InsertText(nullptr, 1, 1, model.data(), 15);
    const TParaNode* node = store.GetPara(1);
    ASSERT_EQ(node->Capacity(), node->Length() + 1) << "no spare byte";
    std::string typed;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("keystroke " + std::to_string(i));
        const bool full = node->Capacity() == node->Length() + 1;
        const char c = static_cast<char>(i % 5 == 4 ? ' ' : 'a' + i % 26);
        store.InsertText(nullptr, 1, 7 + i, &c, 1);
        model.insert(static_cast<std::size_t>(6 + i), 1, c);
        if (full) {
            EXPECT_GT(node->Capacity(), node->Length() + 1) << "grew";
        }
        ExpectLines(store, 1, model);
    }
    ExpectParagraph(store, 1, model);
}

// Undo and Redo replay edits at other places than where the gap is; every
// step gives back the text it had.
TEST(Gap, UndoAndRedoAcrossGapMoves) {
    TParaList store(true);
    store.SetWrapColumn(10);
    std::string model = Words(100);
    store.InsertText(nullptr, 1, 1, model.data(), 100);
    store.ClearUndo();
    const std::vector<TEdit> edits = {{TEdit::Insert, 80, 0, "late"},    {TEdit::Insert, 10, 0, "early "},
                                      {TEdit::Delete, 50, 7, ""},        {TEdit::Replace, 90, 3, "swap"},
                                      {TEdit::Insert, 51, 0, "back in"}, {TEdit::Delete, 2, 4, ""}};
    std::vector<std::string> texts{model};
    for (const TEdit& e : edits) {
        Apply(store, model, e);
        texts.push_back(model);
    }
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        SCOPED_TRACE("undo to " + std::to_string(i - 1));
        ASSERT_GT(store.UndoCount(), 0);
        store.Undo(nullptr);
        ExpectLines(store, 1, texts[i - 1]);
    }
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE("redo to " + std::to_string(i));
        ASSERT_GT(store.RedoCount(), 0);
        store.Redo(nullptr);
        ExpectLines(store, 1, texts[i]);
    }
    ExpectParagraph(store, 1, texts.back());
}

} // namespace
