#pragma once

// The search options of the editor's find and replace, and the matcher that
// looks for a search text inside one paragraph. The editor's LocateText and
// FindAndReplace (TedSearch.cpp) walk the paragraphs and use the matcher on
// each; the matcher is a class of its own so that the benchmark and the
// tests can drive it without an editor.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp1252Upper.h"

// A set of eight flags passed as one byte.
using TEditorFindOptions = std::uint8_t;

inline constexpr TEditorFindOptions foFind = 1;           // the engine never looks at it
inline constexpr TEditorFindOptions foBackward = 2;       // towards the start of the text
inline constexpr TEditorFindOptions foMatchCase = 4;      // else both sides are upper-cased
inline constexpr TEditorFindOptions foEntireScope = 8;    // from the start (end) instead of the caret
inline constexpr TEditorFindOptions foReplace = 16;       // replace the selected occurrence, find the next
inline constexpr TEditorFindOptions foReplaceAll = 32;    // replace every occurrence in the scope
inline constexpr TEditorFindOptions foWholeWord = 64;     // a match must be a whole word
inline constexpr TEditorFindOptions foSelectedText = 128; // only inside the selection

// Search and replacement texts are cut to this many characters.
inline constexpr std::size_t MaxSearchLength = 255;

// One search text, prepared for Boyer-Moore-Horspool: the text (upper-cased
// when the case does not matter) and its skip table. Finds the leftmost or
// the last occurrence in a byte range; a search text of one character is
// looked for by a plain scan.
//
// Forward, the scan first hops over windows by the window's last two bytes:
// where they can belong to no occurrence starting inside the window, it
// moves on a whole search-text length at a stride that does not depend on
// the bytes read, which lets the processor run ahead. Only windows that end
// in the search text's own last two characters take the Horspool step of
// the single-byte skip table. One byte at a time, each step waits for the
// previous look-up, which makes ordinary words full of common letters
// search far slower than memmem.
class TTedSearch {
public:
    // pattern is cut to MaxSearchLength characters.
    TTedSearch(std::string_view pattern, bool matchCase);

    int Length() const { return static_cast<int>(pattern_.size()); }
    // The search text as compared: upper-cased unless matchCase.
    const std::string& Pattern() const { return pattern_; }
    // How far the window moves when the byte under the search text's last
    // position is byte (without matchCase, the entry of its capital).
    int Skip(unsigned char byte) const { return skip_[byte]; }

    // Index of the leftmost occurrence that lies completely inside
    // text[0 .. length), or -1.
    int FindFirst(const char* text, int length) const;
    // Index of the last occurrence that lies completely inside
    // text[0 .. length), or -1.
    int FindLast(const char* text, int length) const;
    // Whether text[0 .. length) is the search text, compared as searching
    // compares.
    bool Equals(const char* text, int length) const;

private:
    template <bool Fold>
    int Horspool(const unsigned char* text, int length) const;
    template <bool Fold>
    int HorspoolBack(const unsigned char* text, int length) const;
    int FindByte(const unsigned char* text, int length) const;
    std::size_t Byte(int index) const { return static_cast<unsigned char>(pattern_[static_cast<std::size_t>(index)]); }
    void BuildPairHop();
    // A byte as searching compares it: its capital unless the case matters.
    unsigned char Fold(unsigned char byte) const { return matchCase_ ? byte : Cp1252UpperMap[byte]; }

    std::string pattern_;
    bool matchCase_;
    // Indexed by the text's byte as it stands: without matchCase_ the entry of
    // a byte is that of its capital, which spares the scan one look-up.
    std::array<std::uint8_t, 256> skip_{};
    // The same for the backward scan, keyed on the byte under the search
    // text's first position.
    std::array<std::uint8_t, 256> backSkip_{};
    // For the window's last two bytes (first | second << 8, as they stand in
    // the text): the smallest move that could put an occurrence over them,
    // 0 when they are the search text's last two characters. Empty for a
    // search text of one character.
    std::vector<std::uint8_t> pairHop_;
};
