#pragma once

// Letter coding shared by every dictionary file, the lookup, the user
// dictionary and the dictionary compiler. Text is single-byte Windows-1252.
// The tables are fixed, so they are computed at compile time instead of being
// rebuilt by every dictionary set.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The letter of each 6-bit code stored in a node's flags.
inline constexpr std::array<std::uint8_t, 64> LetterAlphabet = [] {
    std::array<std::uint8_t, 64> alphabet{};
    int code = 0;
    for (int c = 'A'; c <= 'Z'; ++c) alphabet[code++] = static_cast<std::uint8_t>(c);
    alphabet[code++] = 0x27; // apostrophe
    alphabet[code++] = 0x2D; // hyphen
    alphabet[code++] = 0x8A;
    alphabet[code++] = 0x8C;
    alphabet[code++] = 0x9F;
    for (int c = 0xC0; c <= 0xD6; ++c) alphabet[code++] = static_cast<std::uint8_t>(c);
    for (int c = 0xD8; c <= 0xDF; ++c) alphabet[code++] = static_cast<std::uint8_t>(c);
    alphabet[code++] = 0xF0;
    alphabet[code++] = 0x60; // grave accent
    return alphabet;
}();

// Capital of every byte; bytes without a capital (F0, F7, DF among them) map
// to themselves. It differs on purpose from platform/Cp1252Upper.h, which
// follows Unicode for the editor's searches: ð (F0) and ž (9E) keep their
// case here, because the dictionary files store ð as a letter of its own
// (its capital Ð is another letter) and have no letter ž. Files compiled with
// this table are looked up with it, so it cannot change.
inline constexpr std::array<std::uint8_t, 256> UpperMap = [] {
    std::array<std::uint8_t, 256> map{};
    for (int b = 0; b < 256; ++b) {
        int upper = b;
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xEF) || (b >= 0xF1 && b <= 0xF6) || (b >= 0xF8 && b <= 0xFE))
            upper = b - 0x20;
        else if (b == 0x9A || b == 0x9C)
            upper = b - 0x10;
        else if (b == 0xFF)
            upper = 0x9F;
        map[b] = static_cast<std::uint8_t>(upper);
    }
    return map;
}();

// A word in capitals, as the dictionaries store and compare words.
inline std::string InCapitals(std::string_view word) {
    std::string capitals(word);
    for (char& c : capitals) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
    return capitals;
}

// Small letter of every byte, the inverse of UpperMap where one exists.
inline constexpr std::array<std::uint8_t, 256> LowerMap = [] {
    std::array<std::uint8_t, 256> map{};
    for (int b = 0; b < 256; ++b) {
        int lower = b;
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xCF) || (b >= 0xD1 && b <= 0xD6) || (b >= 0xD8 && b <= 0xDE))
            lower = b + 0x20;
        else if (b == 0x8A || b == 0x8C)
            lower = b + 0x10;
        else if (b == 0x9F)
            lower = 0xFF;
        map[b] = static_cast<std::uint8_t>(lower);
    }
    return map;
}();

// Code 64 marks a byte whose capital is not in the alphabet; LetterCodeMap
// folds those onto code 0 (A), InAlphabet tells them apart.
inline constexpr std::array<std::uint8_t, 256> AlphabetCodeOfCapital = [] {
    std::array<std::uint8_t, 256> map{};
    for (auto& code : map) code = 64;
    for (int code = 0; code < 64; ++code) map[LetterAlphabet[code]] = static_cast<std::uint8_t>(code);
    std::array<std::uint8_t, 256> result{};
    for (int b = 0; b < 256; ++b) result[b] = map[UpperMap[b]];
    return result;
}();

// Letter code of every byte: the code of its capital, or 0 (the code of A)
// for a byte whose capital is not a letter of the alphabet.
inline constexpr std::array<std::uint8_t, 256> LetterCodeMap = [] {
    std::array<std::uint8_t, 256> map{};
    for (int b = 0; b < 256; ++b) map[b] = AlphabetCodeOfCapital[b] == 64 ? 0 : AlphabetCodeOfCapital[b];
    return map;
}();

// Whether the byte (in either case) is one of the 64 letters a dictionary
// can store.
constexpr bool InAlphabet(std::uint8_t byte) { return AlphabetCodeOfCapital[byte] != 64; }
