#pragma once

// Windows-1252, the code page documents are held in, against Unicode.
// Bytes 00-7F and A0-FF are the code points of the same number; 80-9F are
// typographic characters, except the five bytes 81 8D 8F 90 9D that the code
// page leaves unassigned: they stand for U+0081 .. so that every byte has a
// character to show and comes back unchanged.

#include <optional>

char32_t UnicodeFromCp1252(unsigned char byte);

// The byte for a code point, or none when the code page cannot hold it.
std::optional<unsigned char> Cp1252FromUnicode(char32_t codePoint);
