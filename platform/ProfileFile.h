#pragma once

// A profile (INI) file: section lines "[NAME]" and entry lines "Key=Value".
// Values are read the way the Windows profile functions read them, because
// the settings file is defined in their terms: sections and keys match
// without regard to case, blanks around keys and values do not count, one
// pair of enclosing quotation marks is dropped and a value is at most
// MaxValueLength characters. Integers are read as the settings file has
// always held them: decimal, or hexadecimal after "0x" or "$"; anything else
// gives the caller's default.
//
// Unlike the Windows functions, which rewrite the file at every key, the
// whole profile is held in memory and written once (Save). Every line we do
// not change, keys we do not know, comments and bytes that are not UTF-8
// included, goes back to the file as it was read.

#include <QByteArray>
#include <QString>

#include <vector>

// How WriteString protects a value that reading would otherwise change.
enum class TProfileQuote {
    // Quotation marks only when needed: blanks at either end, or a value
    // that is itself enclosed in quotation marks.
    AsNeeded,
    // Always enclosed in double quotation marks.
    Always,
};

class TProfileFile {
public:
    static constexpr int MaxValueLength = 1023;

    // Reads fileName. A file that does not exist is an empty profile and no
    // error; any other failure leaves the profile empty and returns a message
    // naming the file. Returns an empty string on success.
    QString Load(const QString& fileName);

    // Writes the whole profile through a temporary file in the same
    // directory that replaces the old file only once it is complete on disk,
    // so a failure leaves the old file as it was. Returns an empty string on
    // success, else a message naming the file.
    QString Save(const QString& fileName) const;

    // The file's bytes: lines end with LF, whatever they ended with when read.
    QByteArray Text() const;
    void SetText(const QByteArray& text);

    // The value, blanks around it removed, one pair of matching quotation
    // marks (double or single) dropped, cut to MaxValueLength characters;
    // defaultValue when the section or key is missing. The first section and
    // the first key of a name count, as for the Windows functions.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // defaultValue also when the value is no 32-bit integer. Hexadecimal
    // needs at least one digit after its prefix; it may fill all 32 bits, so
    // "$FFFFFFFF" reads as -1.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Replaces the key's line where it stands (keeping the key's own
    // spelling), else appends a line after the section's last entry, else
    // appends the section at the end of the file. A line break in the value
    // would end the entry early and start a line of its own, so each CR and
    // LF is written as a blank.
    void WriteString(const QString& section, const QString& key, const QString& value,
                     TProfileQuote quote = TProfileQuote::AsNeeded);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);

private:
    struct TLine {
        QByteArray Text;
        // Key and raw value of an entry line; a null Key marks any other line
        // (comments, blank lines, lines without "=").
        QString Key;
        QString Value;
    };
    struct TSection {
        // The bracketed line as read; empty for the lines before the first
        // section, which are kept but belong to no section.
        QByteArray Header;
        QString Name;
        std::vector<TLine> Lines;
    };

    static bool IsEntry(const TLine& line) { return !line.Key.isNull(); }
    // The index of the first section of that name; 0 when there is none.
    std::size_t SectionIndex(const QString& name) const;
    const TLine* FindEntry(const QString& section, const QString& key) const;

    // The first element holds the lines before the first section line.
    std::vector<TSection> sections_{1};
};
