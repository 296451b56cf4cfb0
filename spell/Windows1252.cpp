#include "spell/Windows1252.h"

#include "platform/Cp1252Table.h"

#include <cstdint>
#include <optional>

namespace {

// Decodes one UTF-8 sequence at Pos; returns its length, 0 when malformed.
std::size_t Decode(std::string_view Text, std::size_t Pos, char32_t& CodePoint) {
    const auto lead = static_cast<unsigned char>(Text[Pos]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        CodePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, CodePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, CodePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, CodePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (Pos + length > Text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(Text[Pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        CodePoint = CodePoint << 6 | (next & 0x3F);
    }
    if (CodePoint < minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)) return 0;
    return length;
}

void AppendUtf8(std::string& Out, char32_t CodePoint) {
    if (CodePoint < 0x80) {
        Out.push_back(static_cast<char>(CodePoint));
    } else if (CodePoint < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | CodePoint >> 6));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xE0 | CodePoint >> 12));
        Out.push_back(static_cast<char>(0x80 | (CodePoint >> 6 & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
}

} // namespace

bool IsValidUtf8(std::string_view Text) {
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < Text.size();) {
        const std::size_t length = Decode(Text, pos, codePoint);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string Cp1252FromUtf8(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < Text.size();) {
        const std::size_t length = Decode(Text, pos, codePoint);
        const std::optional<unsigned char> byte = length == 0 ? std::nullopt : Cp1252FromUnicode(codePoint);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        pos += length == 0 ? 1 : length;
    }
    return out;
}

std::string Utf8FromCp1252(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text) AppendUtf8(out, UnicodeFromCp1252(static_cast<unsigned char>(c)));
    return out;
}
