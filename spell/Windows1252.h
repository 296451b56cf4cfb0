#pragma once

// Conversion between UTF-8 and the Windows-1252 bytes the engine works on.
// The five bytes 1252 leaves unassigned (81 8D 8F 90 9D) stand for U+0081 ..
// so that every byte round-trips.

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
// A character without a Windows-1252 byte, or a malformed sequence,
// becomes '?'.
std::string Cp1252FromUtf8(std::string_view text);
std::string Utf8FromCp1252(std::string_view text);
