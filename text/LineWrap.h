#pragma once

// Where a paragraph breaks into display lines, and how byte offsets map to
// display columns. Everything here works on a plain byte range, so the store,
// the editors and the tests share one definition of the rules.
//
// Widths: a tab advances the width w (counted from 0 at the start of the
// display line) to the next multiple of the tab size; every other byte is one
// column. Break bytes: blank and tab separate words; a hyphen allows a break
// after itself.
//
// Widths and columns are full ints: a paragraph of tabs at a large tab size is
// wider than 16 bits can count.

#include <cstdint>
#include <vector>

// Display width of the first n bytes (stops early at a NUL).
int TextWidth(const char* text, int n, int tabSize);

// Display column (1-based) of the place before the byte at offset (1-based).
// Offsets past the end map one to one onto columns past the last byte.
int ColumnOfOffset(const char* text, int n, int offset, int tabSize);

// Offset of the byte shown at a display column; a column inside a tab's
// expansion gives the tab's offset.
int OffsetOfColumn(const char* text, int n, int column, int tabSize);

// The number of bytes, from the start of text, that must be taken until their
// width reaches at least limit; n + 1 when the text ends first. Without tabs
// (hasTab false) it is the limit itself.
int FittingWidth(const char* text, int n, int limit, int tabSize, bool hasTab);

// True when wrapLimit asks for no wrapping at all (word wrap off, 0, or the
// largest int).
inline bool NoWrapping(int wrapLimit) { return wrapLimit <= 0 || wrapLimit == 2147483647; }

// True for the bytes FindBreak breaks at: blank, tab and hyphen.
inline bool IsBreakByte(char c) { return c == ' ' || c == '\t' || c == '-'; }

// Start of the line after the one that starts at `start`, given the fitting
// count `fit` from there (the byte at start + fit is the first that does not
// fit). Returns `length` when the line runs to the paragraph's end. The
// bytes are read through at(p), so text held in two runs needs no copy.
template <class At>
int FindBreakIn(At at, int length, int start, int fit) {
    const int limit = start + fit;
    if (limit >= length) return length;
    for (int p = limit; p >= start; --p) {
        const char c = at(p);
        if (IsBreakByte(c)) {
            // A hyphen stays on its line; the blanks after the break go with it.
            if (c == '-') ++p;
            while (p < length && (at(p) == ' ' || at(p) == '\t')) ++p;
            return p;
        }
    }
    return limit;
}

inline int FindBreak(const char* text, int length, int start, int fit) {
    return FindBreakIn([text](int p) { return text[p]; }, length, start, fit);
}

// Start of the display line that follows the one starting at `start`, or
// `length` when that line is the paragraph's last. hasTab false promises that
// the text holds no tab; true means it may, and the line is then checked.
// A result below `length` depends on no byte from there on, so a caller may
// pass only the first part of a paragraph and trust any answer short of its
// end.
int NextLineStart(const char* text, int length, int start, int wrapLimit, int tabSize, bool hasTab);

// NextLineStart for text that holds no tab (a line then fits wrapLimit
// bytes), inline for the loops that walk a paragraph line by line. wrapLimit
// must ask for wrapping.
inline int NextPlainLineStart(const char* text, int length, int start, int wrapLimit) {
    return wrapLimit >= length - start ? length : FindBreak(text, length, start, wrapLimit);
}

// The 0-based line starts of a paragraph, computed from scratch (first entry
// always 0).
std::vector<std::uint16_t> ComputeLineStarts(const char* text, int length, int wrapLimit, int tabSize);

// Room for line starts that a paragraph of `length` bytes is likely to need,
// so that typing into it seldom grows the array.
int EstimateLineStarts(int length, int wrapLimit);
