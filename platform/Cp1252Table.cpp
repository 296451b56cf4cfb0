#include "platform/Cp1252Table.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Bytes 80..9F.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

constexpr bool InHighControlRange(char32_t value) { return value >= 0x80 && value <= 0x9F; }

} // namespace

char32_t UnicodeFromCp1252(unsigned char byte) {
    return InHighControlRange(byte) ? HighControlRange[byte - 0x80] : char32_t{byte};
}

std::optional<unsigned char> Cp1252FromUnicode(char32_t codePoint) {
    // The unassigned bytes' own code points lie inside 80..9F, so they are
    // found by the table search below, not by this identity range.
    if (codePoint <= 0xFF && !InHighControlRange(codePoint)) return static_cast<unsigned char>(codePoint);
    const auto it = std::ranges::find(HighControlRange, codePoint);
    if (it == HighControlRange.end()) return std::nullopt;
    return static_cast<unsigned char>(0x80 + std::distance(HighControlRange.begin(), it));
}
