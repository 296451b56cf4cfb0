/*
 * Holds a text and a background colour where an invalid QColor means the default: the colour
 * setters store a differing value and call OnChange, and the functions that give the colours to
 * paint with fall back to the given palette's role at each call.
 */
#include "editor/qt/TedColor.h"

TTedColors::TTedColors(QPalette::ColorRole defaultText, QPalette::ColorRole defaultBack)
    : defaultText_(defaultText), defaultBack_(defaultBack) {}

void TTedColors::SetTextColor(const QColor& value) {
    if (value == textColor_) return;
    textColor_ = value;
    Changed();
}

void TTedColors::SetBackColor(const QColor& value) {
    if (value == backColor_) return;
    backColor_ = value;
    Changed();
}

void TTedColors::SetUseDefault(bool value) {
    // Clearing the flag by itself has nothing to go back to: a colour of
    // one's own is set by setting the colour.
    if (!value) return;
    // Written directly rather than through the setters, so both colours yield one notification; it
    // is sent even when both were defaults already.
    textColor_ = QColor();
    backColor_ = QColor();
    Changed();
}

QColor TTedColors::ActualTextColor(const QPalette& palette, QPalette::ColorGroup group) const {
    return textColor_.isValid() ? textColor_ : palette.color(group, defaultText_);
}

QColor TTedColors::ActualBackColor(const QPalette& palette, QPalette::ColorGroup group) const {
    return backColor_.isValid() ? backColor_ : palette.color(group, defaultBack_);
}

void TTedColors::Assign(const TTedColors& source) {
    SetTextColor(source.textColor_);
    SetBackColor(source.backColor_);
}

void TTedColors::Changed() {
    if (OnChange) OnChange();
}
