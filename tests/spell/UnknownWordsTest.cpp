// The words the underline marks: those of the check run, in a range of
// columns, the ones the dictionaries do not accept.

#include "spell/UnknownWords.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/RandomRun.h"

namespace {

using TSpans = std::vector<std::pair<int, int>>;

// Plain pairs give EXPECT_EQ an == to compare with and a readable print when it fails. The second
// number is exclusive: {1, 4} covers columns 1 to 3.
TSpans Spans(const std::vector<TWordSpan>& words) {
    TSpans spans;
    for (const TWordSpan& word : words) spans.emplace_back(word.Start, word.End);
    return spans;
}

// The returned predicate keeps a reference to the set, so the set must outlive it. The transparent
// std::less<> lets contains take the string_view without building a std::string.
TKnownWord KnownFrom(const std::set<std::string, std::less<>>& words) {
    return [&words](std::string_view word) { return words.contains(word); };
}

TEST(UnknownWords, MarksTheWordsOfTheRangeThatAreNotKnown) {
    const std::set<std::string, std::less<>> known = {"cat", "sat", "hello", "abc", "def", "don't"};
    const struct {
        const char* name;
        const char* line;
        // Columns count from 1 and both ends of the range are inclusive, while the End of an
        // expected span is not. "wrold" at the start of a line is {1, 6}: a range from column 5
        // still takes it, one from column 6 does not.
        int first, last;
        TSpans expected;
    } cases[] = {
        {"whole line", "teh cat sat", 1, 11, {{1, 4}}},
        {"known words pass", "cat sat", 1, 7, {}},
        {"a word cut by the first column is taken whole", "hello wrold", 9, 11, {{7, 12}}},
        {"a word cut by the last column too", "hello wrold", 1, 7, {{7, 12}}},
        {"a word ending just before the range is out", "wrold hello", 6, 11, {}},
        {"its last letter in the range is enough", "wrold hello", 5, 11, {{1, 6}}},
        {"a word starting just after the range is out", "hello wrold", 1, 6, {}},
        {"apostrophes inside belong to the word", "don't dont", 1, 10, {{7, 11}}},
        {"a closing apostrophe is part of the word", "'cat' sat", 1, 9, {{2, 6}}},
        {"digits and hyphens split words", "abc123def well-knwn", 1, 19, {{11, 15}, {16, 20}}},
        {"code page letters are letters", "\xE9t\xE9 cat", 1, 7, {{1, 4}}},
        {"no letters", "  42 -- ", 1, 8, {}},
        {"empty line", "", 1, 200, {}},
        {"range beyond the line", "teh cat", 20, 40, {}},
        {"one column on a word", "cat teh sat", 6, 6, {{5, 8}}},
        {"one column between words", "cat teh sat", 4, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spans(UnknownWords(c.line, c.first, c.last, KnownFrom(known))), c.expected);
    }
}

TEST(UnknownWords, LooksUpOnlyTheWordsOfTheRange) {
    std::vector<std::string> asked;
    const auto known = [&asked](std::string_view word) {
        asked.emplace_back(word);
        return false;
    };
    // The range opens on the last letter of "bb" (columns 4 and 5) and closes on the first of "cc"
    // (7 and 8), so both are asked for whole, and "aa", "dd" and "ee" not at all.
    EXPECT_EQ(Spans(UnknownWords("aa bb cc dd ee", 5, 7, known)), (TSpans{{4, 6}, {7, 9}}));
    EXPECT_EQ(asked, (std::vector<std::string>{"bb", "cc"}));
}

// Any range gives the words of the whole line that overlap it: the scan
// that starts inside the line finds the same words as one from its start.
TEST(UnknownWords, AnyRangeAgreesWithTheWholeLine) {
    std::mt19937_64 random(RunSeed(18));
    const std::string alphabet = "ab' -1\xE9\t";
    // Words of odd length are the unknown ones.
    const TKnownWord known = [](std::string_view word) { return word.size() % 2 == 0; };
    const std::uint64_t steps = RunLength(2000);
    for (std::uint64_t step = 0; step < steps; ++step) {
        std::string line(random() % 30, ' ');
        for (char& ch : line) ch = alphabet[random() % alphabet.size()];
        const int first = 1 + static_cast<int>(random() % 32);
        // Lines have 0 to 29 characters while first goes up to 32 and last up to 63, so empty
        // lines and ranges wholly beyond the end come up too.
        const int last = first + static_cast<int>(random() % 32);
        TSpans expected;
        // The reference walks the whole line word by word, each search starting at the exclusive
        // end of the word before. With no letter left, ExtractWord gives length + 1 for both ends,
        // which stops the loop.
        for (int column = 1;;) {
            const TWordSpan word = ExtractWord(line, column);
            if (word.Start > static_cast<int>(line.size())) break;
            const bool overlaps = word.Start <= last && word.End > first;
            if (overlaps && word.Length() % 2 == 1) expected.emplace_back(word.Start, word.End);
            column = word.End;
        }
        ASSERT_EQ(Spans(UnknownWords(line, first, last, known)), expected)
            << "line \"" << line << "\" columns " << first << ".." << last;
    }
}

} // namespace
