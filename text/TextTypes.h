#pragma once

// Positions, limits and error codes shared by the text model and the editors
// built on it. Paragraph numbers, offsets and lines are 1-based.

#include <cstdint>
#include <cstring>

// (paragraph, offset): offset k is the place before the k-th byte of the
// paragraph, Length + 1 its end.
struct TParaPos {
    int Para = 0;
    int Offset = 0;
    friend bool operator==(const TParaPos&, const TParaPos&) = default;
};

// (display line, line column): the column is a byte position inside the line,
// not tab-expanded.
struct TLinePos {
    int Line = 0;
    int Column = 0;
    friend bool operator==(const TLinePos&, const TLinePos&) = default;
};

// Error codes returned by the store's edit operations; 0 is success.
constexpr int errNone = 0;
constexpr int errOutOfMemory = 263;
constexpr int errTooManyParas = 265;
constexpr int errCannotJoin = 266;
constexpr int errTextTooLarge = 267;
constexpr int errParaTooLong = 268;

// Lengths, capacities and line starts are 16-bit; a paragraph never grows
// past this, whatever ParaLengthLimit says.
constexpr int MaxParaLength = 32767;
constexpr int MaxInt32 = 2147483647;

// ChangedLastLine value meaning "to the end of the text".
constexpr int ChangedToEnd = MaxInt32;

// Where byte c first occurs in the n bytes, or nullptr: memchr, without the
// call for the byte or two a keystroke brings.
inline const char* LocateByte(const char* bytes, int n, char c) {
    if (n > 8) return static_cast<const char*>(std::memchr(bytes, c, static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i)
        if (bytes[i] == c) return bytes + i;
    return nullptr;
}

// The message an editor shows for an error code of the store.
const char* TextErrorMessage(int code);
