/*
 * Checks how a paragraph is cut into display lines and how byte offsets map to display columns.
 * The first tests call the wrapping and mapping functions directly on plain strings, with expected
 * values written out or derived from a second layout. The last two go through a TParaList, which
 * updates its line starts as edits come in. There, a std::string that receives the same edit
 * serves as the model, and ComputeLineStarts run on that model gives the expected starts.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StoreParas.h"
#include "tests/CaseName.h"
#include "text/LineWrap.h"
#include "text/ParaList.h"

namespace {

using tessaly::test::PrintTo;

// The display lines of one paragraph, as strings.
std::vector<std::string> Lines(const std::string& text, int wrapLimit, int tabSize = 8) {
    const auto starts = ComputeLineStarts(text.data(), static_cast<int>(text.size()), wrapLimit, tabSize);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A line runs up to the next start, and the last one to the end of the text. "aaaa
        // bbbbbbbbb cc" at limit 10 has starts 0, 5 and 15, so the pieces are bytes 0-4, 5-14 and
        // 15-16.
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        lines.push_back(text.substr(starts[i], end - starts[i]));
    }
    return lines;
}

using TLines = std::vector<std::string>;

struct TBreakCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* Name;
    std::string Text;
    // Column limit; 0 turns wrapping off. The tab size stays at the default 8 of Lines.
    int Wrap;
    TLines Want;
};

class BreakRules : public ::testing::TestWithParam<TBreakCase> {};

TEST_P(BreakRules, SplitTheParagraphWhereTheRulesSay) {
    const TBreakCase& c = GetParam();
    EXPECT_EQ(Lines(c.Text, c.Wrap), c.Want);
}

// A word too long for the limit still starts on its own line before it is cut: "ab cdefghijkl" at
// 5 gives "ab " although "cd" would fit behind it. In the tab case "ab" takes columns 1-2, the tab
// fills up to 8 and "cd" ends at 10; the blank after it may hang past the limit, and "ef" moves
// down.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakRules,
    ::testing::Values(TBreakCase{"BlankEndsEachLine", "aaaa bbbbbbbbb cc", 10, {"aaaa ", "bbbbbbbbb ", "cc"}},
                      TBreakCase{"LongWordCutHard", "abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
                      TBreakCase{"LongWordAfterWordCutHardOnItsOwnLine", "ab cdefghijkl", 5, {"ab ", "cdefg", "hijkl"}},
                      TBreakCase{"HyphenJustPastColumnStays", "abcde-fgh", 5, {"abcde-", "fgh"}},
                      TBreakCase{"HyphenInsideBreaksAfterIt", "ab-cdefg", 5, {"ab-", "cdefg"}},
                      TBreakCase{"BlankJustPastColumnKeepsItsRun", "abcde   fgh", 5, {"abcde   ", "fgh"}},
                      TBreakCase{"LeadingBlanksThenLongWord", "   abcdefgh", 5, {"   ", "abcde", "fgh"}},
                      TBreakCase{"TrailingBlanksMakeNoLine", "abcde     ", 5, {"abcde     "}},
                      TBreakCase{"ExactFitIsOneLine", "abcde", 5, {"abcde"}},
                      TBreakCase{"TabCountsToNextStop", "ab\tcd ef", 10, {"ab\tcd ", "ef"}},
                      TBreakCase{"NoWrapping", std::string(200, 'x'), 0, {std::string(200, 'x')}}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST(LineWrap, TabWidthAndColumnMapping) {
    const char* text = "\tx";
    EXPECT_EQ(TextWidth(text, 2, 8), 9);
    EXPECT_EQ(ColumnOfOffset(text, 2, 1, 8), 1);
    EXPECT_EQ(ColumnOfOffset(text, 2, 2, 8), 9);
    EXPECT_EQ(ColumnOfOffset(text, 2, 3, 8), 10);
    // Columns 2 to 8 lie inside the tab, which has no byte of its own there, so they map back to
    // the tab's offset 1.
    for (int column = 2; column <= 8; ++column) EXPECT_EQ(OffsetOfColumn(text, 2, column, 8), 1) << column;
    EXPECT_EQ(OffsetOfColumn(text, 2, 9, 8), 2);
    // The text is 9 columns wide and 2 bytes long, so column 11, two past the width, becomes
    // offset 2 + 2 = 4.
    EXPECT_EQ(OffsetOfColumn(text, 2, 11, 8), 4) << "past the end maps one to one";
}

TEST(LineWrap, PositionsPastTheEndMapOneToOne) {
    EXPECT_EQ(ColumnOfOffset("abc", 3, 6, 8), 6);
    EXPECT_EQ(OffsetOfColumn("abc", 3, 6, 8), 6);
    EXPECT_EQ(ColumnOfOffset("abc", 3, 0, 8), 1);
}

TEST(LineWrap, ColumnAndOffsetAreInverseOnByteStarts) {
    const std::string text = "a\tbc\t\td-e f\tg";
    const int n = static_cast<int>(text.size());
    // Only this direction can be inverted: a column in the middle of a tab would come back as the
    // tab's first column. Offsets up to n + 3 include positions past the end.
    for (int tab = 1; tab <= 9; ++tab)
        for (int offset = 1; offset <= n + 3; ++offset)
            EXPECT_EQ(OffsetOfColumn(text.data(), n, ColumnOfOffset(text.data(), n, offset, tab), tab), offset)
                << "tab " << tab << " offset " << offset;
}

TEST(LineWrap, WidthIsNotLimitedToSixteenBits) {
    const std::string tabs(1000, '\t');
    // 1000 tabs of 255 columns make 255000, well above the 65535 that sixteen bits can hold.
    EXPECT_EQ(TextWidth(tabs.data(), 1000, 255), 255000);
}

// Tab-separated columns wrap at the same display columns as the same layout
// made of blanks.
TEST(LineWrap, TabSeparatedColumnsWrapLikeBlanks) {
    std::string tabbed, blanked;
    for (int i = 0; i < 300; ++i) {
        tabbed += "x\t";
        blanked += "x       ";
    }
    EXPECT_EQ(Lines(tabbed, 0).size(), 1u);
    const TLines a = Lines(tabbed, 300), b = Lines(blanked, 300);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1u);
    // Widths are compared rather than bytes, because a cell is 2 bytes in one text and 8 in the
    // other while both span 8 columns.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(TextWidth(a[i].data(), static_cast<int>(a[i].size()), 8),
                  TextWidth(b[i].data(), static_cast<int>(b[i].size()), 8))
            << "line " << i;
}

// The store keeps lines current through edits: overwriting the first b with
// a blank pulls nothing up but leaves the third line where it was.
TEST(LineWrap, OverwriteKeepsLaterLinesInPlace) {
    TParaList store(true);
    store.SetWrapColumn(10);
    const std::string text = "aaaa bbbbbbbbb cc";
    store.InsertText(nullptr, 1, 1, text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(store.LineCount(), 3);
    // The first line grows to "aaaa  ", 6 bytes, and the second shrinks to "bbbbbbbb ", 9 bytes,
    // so "cc" still starts at offset 15. The eight b's cannot move up, since 6 + 8 exceeds 10.
    store.ReplaceText(nullptr, 1, 6, 1, " ", 1);
    EXPECT_EQ(store.GetLine(1).Length, 6);
    EXPECT_EQ(std::string(store.GetLine(2).Text, 9), "bbbbbbbb ");
    EXPECT_EQ(std::string(store.GetLine(3).Text, 2), "cc");
}

// The incremental update after any edit equals a recomputation from scratch,
// and its reported range covers every line whose text changed.
TEST(LineWrap, IncrementalUpdateEqualsFullRecalc) {
    // The fixed seed repeats the same rounds on each run with a given standard library.
    std::mt19937 rng(7);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Every other round leaves tabs out: lines are then found without looking
    // for them, and typing inside a line can keep its break without a scan.
    const char withTabs[] = "abc  -\tx";
    // Both alphabets hold eight characters, so indexes 0 to 7 never reach the terminating NUL.
    const char withoutTabs[] = "abc  -yx";
    for (int round = 0; round < 3000; ++round) {
        const char* alphabet = round % 2 == 0 ? withTabs : withoutTabs;
        const int wrap = rand(1, 12), tab = rand(1, 6);
        std::string text;
        for (int i = rand(0, 60); i > 0; --i) text += alphabet[rand(0, 7)];
        TParaList store(true);
        store.SetWrapColumn(wrap);
        store.SetTabSize(tab);
        store.InsertText(nullptr, 1, 1, text.data(), static_cast<int>(text.size()));
        const int n = static_cast<int>(text.size());
        // Offsets are 1-based, and n + 1 appends after the last byte.
        const int at = rand(1, n + 1);
        const int oldLines = store.LineCount();
        std::vector<std::string> before;
        // The lines are copied as strings because the edit below can move the bytes their pointers
        // refer to.
        for (int l = 1; l <= oldLines; ++l) before.emplace_back(store.GetLine(l).Text, store.GetLine(l).Length);
        std::string piece;
        for (int i = rand(0, 5); i > 0; --i) piece += alphabet[rand(0, 7)];
        switch (rand(0, 2)) {
        case 0:
            store.InsertText(nullptr, 1, at, piece.data(), static_cast<int>(piece.size()));
            text.insert(static_cast<std::size_t>(at - 1), piece);
            break;
        case 1: {
            // Clamped to the bytes left from at: with n = 10 and at = 9, at most 2. At n + 1 the
            // count is 0 and the text must stay as it was.
            const int count = std::min(rand(1, 5), n - at + 1);
            store.DeleteText(nullptr, 1, at, count);
            if (count > 0) text.erase(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count));
            break;
        }
        default: {
            // A count of 0 makes this a plain insertion, and an empty piece makes it a plain
            // deletion.
            const int count = std::min(rand(0, 3), n - at + 1);
            store.ReplaceText(nullptr, 1, at, count, piece.data(), static_cast<int>(piece.size()));
            text.replace(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count), piece);
            break;
        }
        }
        TParaNode* node = store.First();
        ASSERT_EQ(std::string(node->Text()), text);
        const auto want = ComputeLineStarts(text.data(), static_cast<int>(text.size()), wrap, tab);
        ASSERT_EQ(LineStarts(*node), want) << "text '" << text << "' wrap " << wrap << " tab " << tab;
        // When the number of lines changes, the lines below the edit are renumbered, so the range
        // must reach to the end. Otherwise old and new lines can be compared number by number.
        if (store.LineCount() != oldLines) {
            EXPECT_EQ(store.ChangedLastLine(), ChangedToEnd);
        } else {
            for (int l = 1; l <= oldLines; ++l) {
                const std::string now(store.GetLine(l).Text, static_cast<std::size_t>(store.GetLine(l).Length));
                // The check goes one way: a reported range wider than needed passes, but a changed
                // line outside it fails.
                if (now != before[static_cast<std::size_t>(l - 1)]) {
                    EXPECT_GE(l, store.ChangedFirstLine()) << text;
                    EXPECT_LE(l, store.ChangedLastLine()) << text;
                }
            }
        }
    }
}

} // namespace
