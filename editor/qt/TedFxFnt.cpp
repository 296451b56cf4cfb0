/*
 * Holds the settings of one fixed-pitch font and builds a QFont from them on request. Each setter
 * ignores a value that is unchanged or not allowed and otherwise calls OnChange. Both Assign
 * functions end in a single notification: the one taking a QFont fills a temporary object and
 * passes it to the other, which silences the setters while it copies.
 */
#include "editor/qt/TedFxFnt.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>

#include "editor/TedExcept.h"

const QStringList& TTedFixedFont::FixedPitchFamilies() {
    static const QStringList families = [] {
        QStringList list;
        for (const QString& family : QFontDatabase::families())
            if (QFontDatabase::isFixedPitch(family)) list.append(family);
        return list;
    }();
    return families;
}

QString TTedFixedFont::SystemFixedFamily() {
    // The system's fixed font is often an alias ("Monospace"); the family
    // it resolves to is the name the list holds.
    QString family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    const QStringList& families = FixedPitchFamilies();
    if (families.contains(family)) return family;
    // With no fixed-pitch family at all the unlisted name is kept; SetName then accepts nothing.
    return families.isEmpty() ? family : families.first();
}

TTedFixedFont::TTedFixedFont() : name_(SystemFixedFamily()) {}

void TTedFixedFont::SetName(const QString& value) {
    if (value == name_ || !FixedPitchFamilies().contains(value)) return;
    name_ = value;
    Changed();
}

void TTedFixedFont::SetSize(int value) {
    if (value < 1 || value == size_) return;
    size_ = value;
    Changed();
}

void TTedFixedFont::SetBold(bool value) {
    if (value == bold_) return;
    bold_ = value;
    Changed();
}

void TTedFixedFont::SetItalic(bool value) {
    if (value == italic_) return;
    italic_ = value;
    Changed();
}

void TTedFixedFont::SetUnderline(bool value) {
    if (value == underline_) return;
    underline_ = value;
    Changed();
}

void TTedFixedFont::SetStrikeOut(bool value) {
    if (value == strikeOut_) return;
    strikeOut_ = value;
    Changed();
}

void TTedFixedFont::SetColor(const QColor& value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TTedFixedFont::Assign(const TTedFixedFont& source) {
    if (&source == this) return;
    // One notification for the whole copy: each would re-measure the font.
    auto notify = std::move(OnChange);
    OnChange = nullptr;
    SetName(source.name_);
    SetSize(source.size_);
    SetBold(source.bold_);
    SetItalic(source.italic_);
    SetUnderline(source.underline_);
    SetStrikeOut(source.strikeOut_);
    SetColor(source.color_);
    // Restored before Changed, which would otherwise find no callback. The notification goes out
    // even when no value differed.
    OnChange = std::move(notify);
    Changed();
}

void TTedFixedFont::Assign(const QFont& source) {
    // Checked before anything is touched, so a refused font leaves this object as it was.
    if (!FixedPitchFamilies().contains(source.family())) throw EInvalidFixedFont();
    TTedFixedFont copy;
    copy.name_ = source.family();
    // pointSize is -1 for a font sized in pixels; the current size stays then.
    copy.size_ = source.pointSize() > 0 ? source.pointSize() : size_;
    copy.bold_ = source.bold();
    copy.italic_ = source.italic();
    copy.underline_ = source.underline();
    copy.strikeOut_ = source.strikeOut();
    copy.color_ = color_;
    Assign(copy);
}

QFont TTedFixedFont::Font(int logicalDpi) const {
    QFont font(name_);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    // A point is 1/72 inch: size 10 at 96 dpi gives 13.33, so 13 pixels. The lower bound of 1 is
    // there because setPixelSize needs a value above 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size_ * logicalDpi / 72.0))));
    font.setBold(bold_);
    font.setItalic(italic_);
    font.setUnderline(underline_);
    font.setStrikeOut(strikeOut_);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void TTedFixedFont::Changed() {
    if (OnChange) OnChange();
}
