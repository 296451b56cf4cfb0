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
    return families.isEmpty() ? family : families.first();
}

TTedFixedFont::TTedFixedFont() : name(SystemFixedFamily()) {}

void TTedFixedFont::SetName(const QString& Value) {
    if (Value == name || !FixedPitchFamilies().contains(Value)) return;
    name = Value;
    Changed();
}

void TTedFixedFont::SetSize(int Value) {
    if (Value < 1 || Value == size) return;
    size = Value;
    Changed();
}

void TTedFixedFont::SetBold(bool Value) {
    if (Value == bold) return;
    bold = Value;
    Changed();
}

void TTedFixedFont::SetItalic(bool Value) {
    if (Value == italic) return;
    italic = Value;
    Changed();
}

void TTedFixedFont::SetUnderline(bool Value) {
    if (Value == underline) return;
    underline = Value;
    Changed();
}

void TTedFixedFont::SetStrikeOut(bool Value) {
    if (Value == strikeOut) return;
    strikeOut = Value;
    Changed();
}

void TTedFixedFont::SetColor(const QColor& Value) {
    if (Value == color) return;
    color = Value;
    Changed();
}

void TTedFixedFont::Assign(const TTedFixedFont& Source) {
    if (&Source == this) return;
    // One notification for the whole copy: each would re-measure the font.
    auto notify = std::move(OnChange);
    OnChange = nullptr;
    SetName(Source.name);
    SetSize(Source.size);
    SetBold(Source.bold);
    SetItalic(Source.italic);
    SetUnderline(Source.underline);
    SetStrikeOut(Source.strikeOut);
    SetColor(Source.color);
    OnChange = std::move(notify);
    Changed();
}

void TTedFixedFont::Assign(const QFont& Source) {
    if (!FixedPitchFamilies().contains(Source.family())) throw EInvalidFixedFont();
    TTedFixedFont copy;
    copy.name = Source.family();
    copy.size = Source.pointSize() > 0 ? Source.pointSize() : size;
    copy.bold = Source.bold();
    copy.italic = Source.italic();
    copy.underline = Source.underline();
    copy.strikeOut = Source.strikeOut();
    copy.color = color;
    Assign(copy);
}

QFont TTedFixedFont::Font(int logicalDpi) const {
    QFont font(name);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * logicalDpi / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void TTedFixedFont::Changed() {
    if (OnChange) OnChange();
}
