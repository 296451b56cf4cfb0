#pragma once

// The selection colours of an editor, as a value object that reports every
// change to its owner.

#include <QColor>
#include <QPalette>

#include <functional>

class TTedColors {
public:
    // The defaults are system colours, named by palette role and resolved
    // against the palette whenever they are painted, so a theme change
    // shows at the next repaint.
    TTedColors(QPalette::ColorRole defaultText, QPalette::ColorRole defaultBack);

    // An invalid QColor stands for the default.
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& value);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& value);
    // True while both colours are the defaults; setting it restores them.
    bool UseDefault() const { return !textColor_.isValid() && !backColor_.isValid(); }
    void SetUseDefault(bool value);

    // The colours to paint with.
    QColor ActualTextColor(const QPalette& palette, QPalette::ColorGroup group) const;
    QColor ActualBackColor(const QPalette& palette, QPalette::ColorGroup group) const;

    // Copies both colours through the setters.
    void Assign(const TTedColors& source);

    std::function<void()> OnChange;

private:
    void Changed();

    QPalette::ColorRole defaultText_;
    QPalette::ColorRole defaultBack_;
    QColor textColor_;
    QColor backColor_;
};
