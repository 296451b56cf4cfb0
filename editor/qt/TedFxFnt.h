#pragma once

// The one fixed-pitch font an editor draws its text with, as a value object
// that reports every change to its owner.

#include <QColor>
#include <QFont>
#include <QStringList>

#include <functional>

class TTedFixedFont {
public:
    // Takes the system's fixed font family, or the first fixed-pitch family
    // when that one cannot be named.
    TTedFixedFont();

    // The fixed-pitch families of the system, in the font database's order;
    // read once per run.
    static const QStringList& FixedPitchFamilies();
    // The family the system uses for fixed-pitch text, as one of the list.
    static QString SystemFixedFamily();

    QString Name() const { return name; }
    // Taken only when Value is one of FixedPitchFamilies(), compared exactly.
    void SetName(const QString& Value);
    // Point size; values below 1 are ignored.
    int Size() const { return size; }
    void SetSize(int Value);
    bool Bold() const { return bold; }
    void SetBold(bool Value);
    bool Italic() const { return italic; }
    void SetItalic(bool Value);
    bool Underline() const { return underline; }
    void SetUnderline(bool Value);
    bool StrikeOut() const { return strikeOut; }
    void SetStrikeOut(bool Value);
    // Colour of unselected text; an invalid QColor stands for the palette's
    // text colour.
    QColor Color() const { return color; }
    void SetColor(const QColor& Value);

    // From another fixed font: everything, except a name that is not a
    // fixed-pitch family, which keeps the current one.
    void Assign(const TTedFixedFont& Source);
    // From a Qt font: raises EInvalidFixedFont unless its family is a
    // fixed-pitch family.
    void Assign(const QFont& Source);

    // The font to draw with at the given resolution: a whole number of
    // pixels high, so that glyphs land on the pixel grid and stay crisp.
    QFont Font(int logicalDpi) const;

    std::function<void()> OnChange;

private:
    void Changed();

    QString name;
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color;
};
