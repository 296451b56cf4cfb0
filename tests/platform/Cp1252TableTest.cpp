/*
 * Checks both directions of the code page 1252 table against each other and against fixed pairs.
 * The loop over the 256 bytes shows that no two share a code point and that each comes back, but
 * two swapped entries would pass it, which is why known characters are listed as well. A last list
 * holds code points that must give no byte.
 */
#include "platform/Cp1252Table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp1252Table, EveryByteComesBackThroughItsCodePoint) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t codePoint = UnicodeFromCp1252(static_cast<unsigned char>(byte));
        // Inserting a code point already in the set fails, so a shared one is caught at its second
        // byte.
        EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << byte << " shares its code point";
        const auto back = Cp1252FromUnicode(codePoint);
        ASSERT_TRUE(back.has_value()) << "byte " << byte;
        EXPECT_EQ(*back, byte);
    }
}

TEST(Cp1252Table, KnownCharacters) {
    const struct {
        unsigned char byte;
        char32_t codePoint;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeFromCp1252(c.byte), c.codePoint) << "byte " << int{c.byte};
}

TEST(Cp1252Table, CodePointsOutsideTheCodePageHaveNoByte) {
    // U+0080 and U+0099 are C1 controls whose bytes hold other characters.
    for (char32_t codePoint : {0x0080u, 0x0099u, 0x0100u, 0x20ADu, 0xFFFDu, 0x1F600u, 0x110000u})
        EXPECT_FALSE(Cp1252FromUnicode(codePoint).has_value()) << std::hex << static_cast<unsigned long>(codePoint);
}

} // namespace
