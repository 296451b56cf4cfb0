/*
 * Turns code points and Windows-1252 text into UTF-8, adding to the end of the caller's string.
 * The bit work sits in AppendUtf8; text conversion uses it only to fill a table on first use, then
 * copies ASCII runs whole and looks up the other bytes.
 */
#include "platform/Utf8.h"

#include "platform/Cp1252Table.h"

#include <array>

namespace {

// The UTF-8 form of each byte 80..FF, worked out once: saving a UTF-8
// document converts every such byte it writes.
struct TUtf8Form {
    // Three bytes are enough, since Windows-1252 has no character past U+FFFF.
    char Bytes[3];
    unsigned char Length;
};

const std::array<TUtf8Form, 128>& HighByteForms() {
    static const std::array<TUtf8Form, 128> forms = [] {
        std::array<TUtf8Form, 128> table{};
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            std::string form;
            AppendUtf8(form, UnicodeFromCp1252(static_cast<unsigned char>(byte)));
            TUtf8Form& entry = table[static_cast<std::size_t>(byte - 0x80)];
            form.copy(entry.Bytes, form.size());
            entry.Length = static_cast<unsigned char>(form.size());
        }
        return table;
    }();
    return forms;
}

} // namespace

// Each further byte carries six bits under the mark 80, the lead byte the rest: U+20AC gives E2 82
// AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | codePoint >> 6));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | codePoint >> 12));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | codePoint >> 18));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void AppendUtf8FromCp1252(std::string& out, std::string_view cp1252) {
    const auto& forms = HighByteForms();
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp1252[i]);
        if (byte < 0x80) continue;
        // Flushes the ASCII run before this byte: in 61 E9 62 it adds 61, then C3 A9 follows and
        // the next run starts at index 2.
        out.append(cp1252, runStart, i - runStart);
        const TUtf8Form& form = forms[byte - 0x80];
        out.append(form.Bytes, form.Length);
        runStart = i + 1;
    }
    // After a final high byte runStart equals the size, and this adds nothing.
    out.append(cp1252, runStart);
}
