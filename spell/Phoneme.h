#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Folds digits and accented capitals onto the plain letters A..Z that the
// phoneme rules know about; applied after UpperMap.
extern const std::array<std::uint8_t, 256> PhonemeFoldMap;

// Longest word part translated, and longest result.
constexpr std::size_t PhonemeMaxLength = 80;

// The phoneme codes of word (Windows-1252), at most PhonemeMaxLength
// characters. The result is only meant to be compared with other results of
// this function; it ends with a space unless word fills PhonemeMaxLength.
std::string PhonemeString(std::string_view word);
