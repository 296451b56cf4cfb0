#include "spell/WordScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WordScan, LetterSetIsEveryCodePageLetterButFive) {
    // The letters of Windows-1252 that the set leaves out: the ordinal
    // indicators, the micro sign and the two letters no dictionary holds.
    for (int byte : {0xAA, 0xB5, 0xBA, 0x8E, 0x9E}) EXPECT_FALSE(LetterSet[byte]) << byte;
    for (int byte :
         {int{'A'}, int{'Z'}, int{'a'}, int{'z'}, 0x8A, 0x8C, 0x9A, 0x9C, 0x9F, 0xC0, 0xD6, 0xD8, 0xF6, 0xF8, 0xFF})
        EXPECT_TRUE(LetterSet[byte]) << byte;
    for (int byte : {int{'0'}, int{'9'}, int{'-'}, int{'\''}, int{' '}, int{'_'}, 0xD7, 0xF7, 0x80, 0xA0})
        EXPECT_FALSE(LetterSet[byte]) << byte;
    int count = 0;
    for (bool letter : LetterSet) count += letter ? 1 : 0;
    EXPECT_EQ(count, 26 * 2 + 5 + (0xD6 - 0xC0 + 1) + (0xF6 - 0xD8 + 1) + (0xFF - 0xF8 + 1));
}

TEST(WordScan, ExtractWordFindsTheNextWordFromAColumn) {
    const struct {
        const char* line;
        int column;
        int start, end;
    } cases[] = {
        {"the cat", 1, 1, 4},
        {"the cat", 2, 2, 4},       // from inside a word: its rest
        {"the cat", 4, 5, 8},       // skips what is no letter
        {"don't 'quote'", 1, 1, 6}, // apostrophes inside belong to the word
        {"'quote' x", 1, 2, 8},     // never at its start, at its end they do
        {"well-known", 1, 1, 5},    // a hyphen ends a word
        {"abc123def", 1, 1, 4},     // so does a digit
        {"abc123def", 4, 7, 10},    //
        {"  \t 42 ", 1, 8, 8},      // no letter left: both at length + 1
        {"", 1, 1, 1},              //
        {"\xE9t\xE9 \x9A"
         "a",
         1, 1, 4}, // code page letters
        {"\xAA"
         "b",
         1, 2, 3}, // the ordinal indicator is no letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " from " + std::to_string(c.column));
        const TWordSpan span = ExtractWord(c.line, c.column);
        EXPECT_EQ(span.Start, c.start);
        EXPECT_EQ(span.End, c.end);
    }
}

TEST(WordScan, ScanStartBacksOverTheWordThatHoldsTheColumn) {
    const struct {
        const char* line;
        int column;
        int start;
    } cases[] = {
        {"ab cd", 5, 3}, // inside "cd": from the blank before it
        {"ab cd", 4, 3}, // on its first letter
        {"ab cd", 3, 3}, // just after "ab": from the blank, so "cd" comes next
        {"ab cd", 2, 1}, // inside the first word: from column 1
        {"ab cd", 9, 9}, // beyond the end stays
        {"don't", 5, 1}, // after the apostrophe: still the whole word
        {"", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.column));
        const int start = WordScanStart(c.line, c.column);
        EXPECT_EQ(start, c.start);
        // Whatever the column, the first word the scan finds from there is
        // the one that holds it, or the next one.
        const TWordSpan word = ExtractWord(c.line, start);
        EXPECT_TRUE(word.End >= c.column || word.Start == static_cast<int>(std::string(c.line).size()) + 1);
    }
}

TEST(WordScan, SelectionEndTakesTheCutWordWhole) {
    const struct {
        const char* line;
        int column; // the selection's end, exclusive
        int end;
    } cases[] = {
        {"hello world", 4, 6}, // ends inside "hello": to the blank after it
        {"hello world", 7, 6}, // ends before "world": that word is outside
        {"hello world", 1, 0}, // holds nothing of the line
        {"hello", 3, 5},       // cut word at the end of the line
        {"hello", 6, 5},       // the whole line
        {"it's x", 3, 5},      // an apostrophe goes on with the word
        {"ab", 40, 2},         // beyond the end: the length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " to " + std::to_string(c.column));
        EXPECT_EQ(SelectionEndColumn(c.line, c.column), c.end);
    }
}

} // namespace
