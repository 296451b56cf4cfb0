#pragma once

// How a spell check takes words from a line of text: a word begins with a
// letter and goes on over letters and apostrophes, so it may end with
// apostrophes but never begins with one; digits, hyphens and everything else
// end it. Columns are 1-based, as the editor counts them.

#include <array>
#include <cstdint>
#include <string_view>

// Every Windows-1252 letter except AA, B5, BA, 8E and 9E: the ordinal
// indicators and the micro sign are no letters of a word, and the
// dictionaries have no letter for Ž and ž.
inline constexpr std::array<bool, 256> LetterSet = [] {
    std::array<bool, 256> set{};
    const auto mark = [&set](int first, int last) {
        for (int byte = first; byte <= last; ++byte) set[static_cast<std::size_t>(byte)] = true;
    };
    mark(0x41, 0x5A);
    mark(0x61, 0x7A);
    for (int byte : {0x8A, 0x8C, 0x9A, 0x9C, 0x9F}) mark(byte, byte);
    mark(0xC0, 0xD6);
    mark(0xD8, 0xF6);
    mark(0xF8, 0xFF);
    return set;
}();

constexpr bool IsSpellLetter(char byte) { return LetterSet[static_cast<std::uint8_t>(byte)]; }
constexpr bool IsWordByte(char byte) { return IsSpellLetter(byte) || byte == '\''; }

// A word of a line: its first column and the column just after it.
struct TWordSpan {
    int Start = 0;
    int End = 0;
    int Length() const { return End - Start; }
};

// The first word that starts at column or later. With no letter left on the
// line, Start = End = the line's length + 1.
constexpr TWordSpan ExtractWord(std::string_view line, int column) {
    const int length = static_cast<int>(line.size());
    int at = column < 1 ? 1 : column;
    while (at <= length && !IsSpellLetter(line[static_cast<std::size_t>(at - 1)])) ++at;
    if (at > length) return {length + 1, length + 1};
    int end = at;
    while (end <= length && IsWordByte(line[static_cast<std::size_t>(end - 1)])) ++end;
    return {at, end};
}

// Where a check that is to start at column begins, so that the word that
// holds it is checked whole: back over the letters and apostrophes before
// it (apostrophes too, so that the caret after the apostrophe of "don't"
// still checks "don't"), never before column 1. The scan then skips to the
// word's first letter.
constexpr int WordScanStart(std::string_view line, int column) {
    int at = column;
    while (at > 0 && at <= static_cast<int>(line.size()) && IsWordByte(line[static_cast<std::size_t>(at - 1)])) --at;
    return at < 1 ? 1 : at;
}

// The last column of a check of a selection that ends (exclusively) at
// column: a word cut by the end is checked whole. 0 when the selection holds
// nothing of the line. A word that starts after the column returned lies
// outside the selection.
constexpr int SelectionEndColumn(std::string_view line, int column) {
    const int length = static_cast<int>(line.size());
    int at = column - 1 < 0 ? 0 : column - 1;
    while (at >= 1 && at < length && IsWordByte(line[static_cast<std::size_t>(at - 1)])) ++at;
    return at > length ? length : at;
}
