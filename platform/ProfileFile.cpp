/*
 * Keeps a profile as a list of sections, each with its lines. SetText splits the bytes and stores
 * every line twice: as raw bytes, which Text joins again, and as decoded key and value, which the
 * readers search. Values are stored undecoded, quotation marks included, and interpreted at each
 * read. The first section holds the lines before any header, so the list is never empty and index
 * 0 can mean "not found".
 */
#include "platform/ProfileFile.h"

#include "text/TextFile.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.mid(first, last - first);
}

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// The length test keeps a lone quotation mark from counting as both ends of a pair.
bool EnclosedInQuotes(const QString& text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Serves decimal numbers too; ParseInteger rejects a digit that is not below its base.
std::optional<int> HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return std::nullopt;
}

// [sign] digits, or [sign] "0x"/"$" hex digits filling at most 32 bits.
std::optional<int> ParseInteger(const QString& text) {
    qsizetype at = 0;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) ++at;
    int base = 10;
    // A bare "0x" fails the length test, stays decimal and is then rejected at the "x".
    if (text.mid(at, 2).compare(u"0x", Qt::CaseInsensitive) == 0 && text.size() - at > 2) {
        base = 16;
        at += 2;
    } else if (at < text.size() && text[at] == u'$') {
        base = 16;
        ++at;
    }
    // Catches empty text, a lone sign and a lone "$", none of which has a digit.
    if (at == text.size()) return std::nullopt;
    // Decimal must fit a signed 32-bit number; hexadecimal may use the sign bit.
    const std::int64_t limit = base == 16 ? 0xFFFFFFFFll : (negative ? 0x80000000ll : 0x7FFFFFFFll);
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        const std::optional<int> digit = HexDigit(text[at]);
        if (!digit || *digit >= base) return std::nullopt;
        value = value * base + *digit;
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit) return std::nullopt;
    }
    if (negative) value = -value;
    // Going through 32 unsigned bits gives hexadecimal its sign: "$FFFFFFFF" is 4294967295 and
    // becomes -1.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

QString EncodeValue(QString value, TProfileQuote quote) {
    // Line breaks go first, because one at the end turns into a blank that then needs quotation
    // marks: "x" with a final LF is written as "x " inside quotes.
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    // A value already in quotation marks gets a second pair, since ReadString drops exactly one.
    const bool needsQuotes = quote == TProfileQuote::Always || EnclosedInQuotes(value) ||
                             (!value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back())));
    return needsQuotes ? u'"' + value + u'"' : value;
}

} // namespace

QString TProfileFile::Load(const QString& fileName) {
    // Emptied before anything can fail, so no error return leaves entries of an earlier file
    // behind.
    SetText({});
    QFile file(fileName);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString());
    const QByteArray text = file.readAll();
    // readAll has no failure result of its own; only the file's error state tells a broken read
    // from a short file.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString());
    SetText(text);
    return {};
}

// WriteFileSafely reports failure by throwing std::system_error, which becomes the returned
// message here; other exceptions pass through.
QString TProfileFile::Save(const QString& fileName) const {
    const QByteArray text = Text();
    try {
        WriteFileSafely(QFile::encodeName(fileName).toStdString(),
                        [&text](TBlockWriter& writer) { writer.Write(text.constData(), text.size()); });
    } catch (const std::system_error& error) {
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

// Ends every line with LF, the last one included, even if the file read had none there.
QByteArray TProfileFile::Text() const {
    QByteArray text;
    for (const TSection& section : sections_) {
        if (!section.Header.isEmpty()) text += section.Header + '\n';
        for (const TLine& line : section.Lines) text += line.Text + '\n';
    }
    return text;
}

void TProfileFile::SetText(const QByteArray& text) {
    sections_.assign(1, TSection{});
    QByteArray bytes = text;
    // Left in place, the UTF-8 byte order mark would stand before a "[" in the first line and hide
    // that section.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // The final LF ends the last line; splitting at it would add an empty line at each load and
    // save.
    if (bytes.endsWith('\n')) bytes.chop(1);
    if (bytes.isEmpty()) return;
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = TrimBlanks(QString::fromUtf8(raw));
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without a "]" the length is -1 and mid takes the rest of the line as the name. Text
            // after the "]" is not part of the name but survives in the raw header.
            sections_.push_back({raw, TrimBlanks(line.mid(1, close < 0 ? -1 : close - 1)), {}});
            continue;
        }
        TLine entry{raw, {}, {}};
        const qsizetype equals = line.indexOf(u'=');
        // No "=" gives -1, raised to 0 because left would return the whole line for a negative
        // length. The key is then empty, as it is for "=x", and the line is kept as plain text.
        const QString key = TrimBlanks(line.left(std::max<qsizetype>(equals, 0)));
        if (!line.startsWith(u';') && !key.isEmpty()) {
            entry.Key = key;
            entry.Value = line.mid(equals + 1);
        }
        sections_.back().Lines.push_back(std::move(entry));
    }
}

std::size_t TProfileFile::SectionIndex(const QString& name) const {
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].Name, name)) return i;
    return 0;
}

// Looks only in the first section of that name, so a key present only in a later duplicate is not
// found. The pointer goes into the section's vector and lasts only until the profile is next
// changed.
const TProfileFile::TLine* TProfileFile::FindEntry(const QString& section, const QString& key) const {
    const std::size_t index = SectionIndex(section);
    if (index == 0) return nullptr;
    for (const TLine& line : sections_[index].Lines)
        if (IsEntry(line) && SameName(line.Key, key)) return &line;
    return nullptr;
}

QString TProfileFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const TLine* entry = FindEntry(section, key);
    if (!entry) return defaultValue;
    QString value = TrimBlanks(entry->Value);
    // Trimming comes before this and is not repeated, so blanks inside the quotation marks are
    // kept.
    if (EnclosedInQuotes(value)) value = value.mid(1, value.size() - 2);
    // A cut between the halves of a surrogate pair would leave half a character.
    qsizetype length = std::min<qsizetype>(value.size(), MaxValueLength);
    if (length < value.size() && value[length - 1].isHighSurrogate()) --length;
    value.truncate(length);
    return value;
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    if (!FindEntry(section, key)) return defaultValue;
    // Goes through ReadString, so a quoted "12" also reads as 12; a key with an empty value gives
    // the default.
    return ParseInteger(ReadString(section, key, {})).value_or(defaultValue);
}

// Words such as "true" are no integers and give the default.
bool TProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value, TProfileQuote quote) {
    const QString encoded = EncodeValue(value, quote);
    std::size_t index = SectionIndex(section);
    if (index == 0) {
        // Sections stand apart by a blank line, as a reader expects.
        const bool empty = sections_.size() == 1 && sections_.front().Lines.empty();
        if (!empty) sections_.back().Lines.push_back({});
        sections_.push_back({'[' + section.toUtf8() + ']', section, {}});
        index = sections_.size() - 1;
    }
    std::vector<TLine>& lines = sections_[index].Lines;
    for (TLine& line : lines) {
        if (IsEntry(line) && SameName(line.Key, key)) {
            // Text and Value change together; otherwise Save and ReadString would disagree about
            // the entry.
            line.Text = line.Key.toUtf8() + '=' + encoded.toUtf8();
            line.Value = encoded;
            return;
        }
    }
    // After the section's last entry; in a section without one, after its
    // last line that is not blank, so the blank line before the next section
    // stays where it is.
    const auto lastEntry = std::find_if(lines.rbegin(), lines.rend(), IsEntry);
    const auto lastText =
        std::find_if(lines.rbegin(), lines.rend(), [](const TLine& line) { return !line.Text.trimmed().isEmpty(); });
    // The base of a reverse iterator is the position after the element found, so inserting there
    // puts the new line below it. With lines "a=1", ";note" and a blank, it lands between "a=1"
    // and ";note". If neither search finds a line, the base is the start of the section.
    const auto at = (lastEntry != lines.rend() ? lastEntry : lastText).base();
    lines.insert(at, {key.toUtf8() + '=' + encoded.toUtf8(), key, encoded});
}

// Plain decimal, which ReadInteger accepts over the whole int range, -2147483648 included.
void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
