#pragma once

// UTF-8 against the Windows-1252 bytes documents are held in. Only what the
// standard allows is UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

// How many bytes the sequence led by `lead` takes: 1 for ASCII, 2..4 for a
// lead byte, 0 for a byte that cannot begin a sequence.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0; // continuation bytes, and the overlong leads C0 C1
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// Decodes the sequence at the start of bytes. Returns its length and sets
// codePoint, or 0 when the bytes are not UTF-8 or the sequence is cut short.
inline std::size_t DecodeUtf8(std::string_view bytes, char32_t& codePoint) {
    if (bytes.empty()) return 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0 || length > bytes.size()) return 0;
    if (length == 1) {
        codePoint = lead;
        return 1;
    }
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Appends the UTF-8 form of Windows-1252 text: ASCII as it is, every other
// byte as the character the code page gives it.
void AppendUtf8FromCp1252(std::string& out, std::string_view cp1252);
