#pragma once

// The capital of every Windows-1252 byte, as the platform upper-cases one
// character on its own: a small letter whose capital the code page holds maps
// to that capital, every other byte to itself. So ð (F0) becomes Ð (D0) and
// ÿ (FF) becomes Ÿ (9F), while ß (DF), µ (B5) and ƒ (83), whose capitals lie
// outside the code page, stay as they are, as does ÷ (F7).
//
// The spell engine's UpperMap (spell/LetterMaps.h) differs on purpose in ð
// and ž: its dictionary files fix how they fold. Searches follow Unicode.
//
// Header only and Qt-free, so that the editor's logic can use it.

#include <array>
#include <cstdint>

inline constexpr std::array<std::uint8_t, 256> Cp1252UpperMap = [] {
    std::array<std::uint8_t, 256> map{};
    for (int b = 0; b < 256; ++b) {
        int upper = b;
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            upper = b - 0x20;
        else if (b == 0x9A || b == 0x9C || b == 0x9E) // š œ ž
            upper = b - 0x10;
        else if (b == 0xFF)
            upper = 0x9F;
        map[b] = static_cast<std::uint8_t>(upper);
    }
    return map;
}();
