#pragma once

// The spelling as you type of one editor window: while it is on, the words
// of the rows the window shows that a check would stop at carry a wavy
// underline. The widget asks about every row it paints, so the underline
// follows each edit at the next paint; the program's one spell checker
// answers, so a word added to the user dictionary or ignored anywhere loses
// its underline in every window (each repaints on KnownWordsChanged).

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/qt/TedWidget.h"

class TVellSpell;

class TLiveSpell : public QObject, private TTedRowMarker {
    Q_OBJECT
public:
    // Off until SetEnabled.
    TLiveSpell(TVellSpell& spell, TTedWidget& widget, QObject* parent = nullptr);
    ~TLiveSpell() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    // The underlined word under a point of the widget's viewport; nothing
    // while the underline is off.
    std::optional<TTedMarkedSpan> WordAt(const QPoint& point) const;
    // Replaces an underlined word, as WordAt gave it, by text: one edit,
    // which one Undo takes back, with the caret after it. False, changing
    // nothing, when the text is read-only or no longer holds the word there.
    bool Replace(const TTedMarkedSpan& word, const std::string& text);

private:
    void BeginRows() override;
    std::vector<TSpan> MarkRow(std::string_view expanded, int first, int last) override;

    QPointer<TVellSpell> spell_;
    QPointer<TTedWidget> widget_;
    bool enabled_ = false;
    // The spell checker can answer in the rows of this paint.
    bool ready_ = false;
};
