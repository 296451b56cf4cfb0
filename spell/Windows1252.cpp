/*
 * Walks text one decoded character at a time to check UTF-8 or turn it into single bytes; the way
 * back is left to the shared append routine.
 */
#include "spell/Windows1252.h"

#include "platform/Cp1252Table.h"
#include "platform/Utf8.h"

#include <optional>

bool IsValidUtf8(std::string_view text) {
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = DecodeUtf8(text.substr(pos), codePoint);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string Cp1252FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = DecodeUtf8(text.substr(pos), codePoint);
        const std::optional<unsigned char> byte = length == 0 ? std::nullopt : Cp1252FromUnicode(codePoint);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        pos += length == 0 ? 1 : length;
    }
    return out;
}

std::string Utf8FromCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8FromCp1252(out, text);
    return out;
}
