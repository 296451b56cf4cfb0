/*
 * Converts text between QString and single Windows-1252 bytes through the lookups in Cp1252Table.
 * Pasted and typed text share one loop and differ only in what is stored for a character without a
 * byte, so both count such characters alike.
 */
#include "platform/Cp1252.h"

#include "platform/Cp1252Table.h"

#include <QList>

#include <optional>

namespace {

// Converts code point by code point; a character without a byte becomes
// the replacement, or is dropped when there is none, and is counted.
std::string Cp1252FromQString(const QString& text, std::optional<char> replacement, int* unfit) {
    if (unfit) *unfit = 0;
    std::string bytes;
    // Each UTF-16 unit yields at most one byte, so this is enough room.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t codePoint = unit.unicode();
        // A surrogate pair is one character: U+1F600 takes two units but is counted once in unfit.
        // An unpaired half keeps its own value, which has no byte.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(unit, text[++i]);
        if (const auto byte = Cp1252FromUnicode(codePoint)) {
            bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        if (replacement) bytes.push_back(*replacement);
        if (unfit) ++*unfit;
    }
    return bytes;
}

} // namespace

QString QStringFromCp1252(std::string_view bytes) {
    // The loop below must fill every unit; one per byte is enough, since the table's values all
    // fit in 16 bits.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(static_cast<char16_t>(UnicodeFromCp1252(static_cast<unsigned char>(byte))));
    return text;
}

std::string Cp1252FromPasted(const QString& text, int* unfit) { return Cp1252FromQString(text, '?', unfit); }

std::string Cp1252FromTyped(const QString& text, int* unfit) { return Cp1252FromQString(text, std::nullopt, unfit); }

QString FirstForeignCharacter(const QString& text) {
    for (char32_t codePoint : text.toUcs4())
        if (!Cp1252FromUnicode(codePoint)) return QString::fromUcs4(&codePoint, 1);
    return {};
}
