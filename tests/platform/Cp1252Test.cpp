/*
 * Checks the conversion of whole strings between code page 1252 bytes and Qt strings. All bytes
 * must survive the way there and back, through the pasted and the typed conversion alike. The two
 * differ for characters without a byte: pasting puts a question mark in their place, typing leaves
 * them out, and both report how many there were. The last test looks up the first such character
 * of a text.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

std::string AllBytes() {
    std::string bytes;
    // Byte 0 is part of the string, so a conversion that stopped at a zero byte would fail the
    // size check.
    for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
    return bytes;
}

TEST(Cp1252, AllBytesShowAsOneCharacterEachAndComeBack) {
    const std::string bytes = AllBytes();
    const QString text = QStringFromCp1252(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x8D], QChar(0x008D));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(Cp1252FromPasted(text), bytes);
    EXPECT_EQ(Cp1252FromTyped(text), bytes);
}

TEST(Cp1252, PastedCharactersWithoutAByteBecomeQuestionMarksTypedOnesAreDropped) {
    const struct {
        QString text;
        std::string pasted;
        std::string typed;
        int unfit = 0;
    } cases[] = {
        {QString::fromUtf8("caf\xC3\xA9"), "caf\xE9", "caf\xE9"},
        {QString::fromUtf8("\xE2\x82\xAC"
                           "5"),
         "\x80"
         "5",
         "\x80"
         "5"},
        {QString::fromUtf8("a\xCE\xB1"
                           "b"),
         "a?b", "ab", 1},                                          // Greek alpha
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), "x?y", "xy", 1}, // one character, two UTF-16 units
        {QString(QChar(0xD800)) + "z", "?z", "z", 1},              // a lone surrogate
        {QString(QChar(0x0080)), "?", "", 1},                      // C1 control, not byte 80
        {QString::fromUtf8("\xCE\xB1\xCE\xB2?"), "???", "?", 2},   // a real "?" is not counted
        {QString(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starting from -1 shows that the count is written even when it is 0.
        int pastedUnfit = -1;
        int typedUnfit = -1;
        EXPECT_EQ(Cp1252FromPasted(c.text, &pastedUnfit), c.pasted);
        EXPECT_EQ(Cp1252FromTyped(c.text, &typedUnfit), c.typed);
        EXPECT_EQ(pastedUnfit, c.unfit);
        EXPECT_EQ(typedUnfit, c.unfit);
    }
}

// An empty result means that the whole text fits the code page.
TEST(Cp1252, FirstForeignCharacterNamesTheFirstCharacterWithoutAByte) {
    const struct {
        QString text;
        QString foreign;
    } cases[] = {
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), QString()},                       // é and € have bytes
        {QString::fromUtf8("a\xCE\xB1\xCE\xB2"), QString::fromUtf8("\xCE\xB1")},          // α before β
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), QString::fromUtf8("\xF0\x9F\x98\x80")}, // a surrogate pair whole
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FirstForeignCharacter(c.text), c.foreign);
    }
}

} // namespace
