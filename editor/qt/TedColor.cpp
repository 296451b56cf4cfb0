#include "editor/qt/TedColor.h"

TTedColors::TTedColors(QPalette::ColorRole defaultText, QPalette::ColorRole defaultBack)
    : defaultText_(defaultText), defaultBack_(defaultBack) {}

void TTedColors::SetTextColor(const QColor& value) {
    if (value == textColor) return;
    textColor = value;
    Changed();
}

void TTedColors::SetBackColor(const QColor& value) {
    if (value == backColor) return;
    backColor = value;
    Changed();
}

void TTedColors::SetUseDefault(bool value) {
    // Clearing the flag by itself has nothing to go back to: a colour of
    // one's own is set by setting the colour.
    if (!value) return;
    textColor = QColor();
    backColor = QColor();
    Changed();
}

QColor TTedColors::ActualTextColor(const QPalette& palette, QPalette::ColorGroup group) const {
    return textColor.isValid() ? textColor : palette.color(group, defaultText_);
}

QColor TTedColors::ActualBackColor(const QPalette& palette, QPalette::ColorGroup group) const {
    return backColor.isValid() ? backColor : palette.color(group, defaultBack_);
}

void TTedColors::Assign(const TTedColors& Source) {
    SetTextColor(Source.textColor);
    SetBackColor(Source.backColor);
}

void TTedColors::Changed() {
    if (OnChange) OnChange();
}
