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

    QString Name() const { return name_; }
    // Taken only when value is one of FixedPitchFamilies(), compared exactly.
    void SetName(const QString& value);
    // Point size; values below 1 are ignored.
    int Size() const { return size_; }
    void SetSize(int value);
    bool Bold() const { return bold_; }
    void SetBold(bool value);
    bool Italic() const { return italic_; }
    void SetItalic(bool value);
    bool Underline() const { return underline_; }
    void SetUnderline(bool value);
    bool StrikeOut() const { return strikeOut_; }
    void SetStrikeOut(bool value);
    // Colour of unselected text; an invalid QColor stands for the palette's
    // text colour.
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);

    // From another fixed font: everything, except a name that is not a
    // fixed-pitch family, which keeps the current one.
    void Assign(const TTedFixedFont& source);
    // From a Qt font: raises EInvalidFixedFont unless its family is a
    // fixed-pitch family.
    void Assign(const QFont& source);

    // The font to draw with at the given resolution: a whole number of
    // pixels high, so that glyphs land on the pixel grid and stay crisp.
    QFont Font(int logicalDpi) const;

    std::function<void()> OnChange;

private:
    void Changed();

    QString name_;
    int size_ = 10;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    bool strikeOut_ = false;
    QColor color_;
};
