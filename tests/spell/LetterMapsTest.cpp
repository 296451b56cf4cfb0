#include "spell/LetterMaps.h"

#include <gtest/gtest.h>

namespace {

struct TFoldCase {
    std::uint8_t Byte;
    std::uint8_t Capital;
    std::uint8_t Code;
};

TEST(LetterMaps, EveryCodeNamesItsLetterAndBack) {
    for (int code = 0; code < 64; ++code) {
        EXPECT_EQ(LetterCodeMap[LetterAlphabet[code]], code) << "code " << code;
        EXPECT_TRUE(InAlphabet(LetterAlphabet[code]));
    }
}

TEST(LetterMaps, CapitalsAndCodesOfSampleBytes) {
    const TFoldCase cases[] = {
        {'a', 'A', 0},
        {'z', 'Z', 25},
        {'\'', '\'', 26},
        {'-', '-', 27},
        {0x9A, 0x8A, 28},
        {0x9C, 0x8C, 29},
        {0xFF, 0x9F, 30},
        {0xE0, 0xC0, 31},
        {0xE9, 0xC9, 40},
        {0xF0, 0xF0, 62},
        {0xD0, 0xD0, 47},
        {0xDF, 0xDF, 61},
        {0xFE, 0xDE, 60},
        {0x60, 0x60, 63},
        // Not letters: their own capital, code of A.
        {'2', '2', 0},
        {0xD7, 0xD7, 0},
        {0xF7, 0xF7, 0},
        {' ', ' ', 0},
        {0x92, 0x92, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperMap[c.Byte], c.Capital) << std::hex << int{c.Byte};
        EXPECT_EQ(LetterCodeMap[c.Byte], c.Code) << std::hex << int{c.Byte};
    }
    EXPECT_FALSE(InAlphabet('2'));
    EXPECT_FALSE(InAlphabet(0xD7));
    EXPECT_TRUE(InAlphabet(0xE9));
}

TEST(LetterMaps, SmallLettersShareTheCodeOfTheirCapital) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(LetterCodeMap[byte], LetterCodeMap[UpperMap[byte]]) << b;
        // LowerMap undoes UpperMap wherever a byte has a separate small form.
        if (UpperMap[byte] != byte) {
            EXPECT_EQ(LowerMap[UpperMap[byte]], byte) << b;
        }
    }
    // ð and Ð are different letters; ß and ÿ's capital Ÿ stay apart from any
    // plain letter.
    EXPECT_NE(LetterCodeMap[0xF0], LetterCodeMap[0xD0]);
    EXPECT_EQ(LowerMap[0xD0], 0xD0);
    EXPECT_EQ(LowerMap[0xDF], 0xDF);
}

} // namespace
