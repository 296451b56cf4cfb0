/*
 * Ties one editor widget to the spell checker by registering itself as the widget's row marker.
 * BeginRows settles whether lookups can be answered, and MarkRow relies on that flag for the rows
 * that follow. Both ends are guarded pointers tested before use, since either object may be
 * destroyed first.
 */
#include "spell/qt/LiveSpell.h"

#include "spell/UnknownWords.h"
#include "spell/qt/VellSpell.h"

TLiveSpell::TLiveSpell(TVellSpell& spell, TTedWidget& widget, QObject* parent)
    : QObject(parent), spell_(&spell), widget_(&widget) {
    connect(&spell, &TVellSpell::KnownWordsChanged, this, [this] {
        if (enabled_ && widget_) widget_->Remark();
    });
}

TLiveSpell::~TLiveSpell() {
    // Withdraws only its own registration: another marker may have taken its place, but this one
    // must not stay behind as a dangling pointer.
    if (widget_ && widget_->RowMarker() == this) widget_->SetRowMarker(nullptr);
}

void TLiveSpell::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (widget_) widget_->SetRowMarker(on ? this : nullptr);
}

std::optional<TTedMarkedSpan> TLiveSpell::WordAt(const QPoint& point) const {
    if (!enabled_ || !widget_) return std::nullopt;
    return widget_->MarkedAt(point);
}

bool TLiveSpell::Replace(const TTedMarkedSpan& word, const std::string& text) {
    if (!widget_) return false;
    TTedTextFileEditor& editor = widget_->Editor();
    // Columns are 1-based and the selection's end is exclusive: a word of 3 letters at column 5 is
    // compared from offset 4 and selected from column 5 to 8.
    const int length = static_cast<int>(word.Text.size());
    if (editor.ReadOnly() || word.Line > editor.CountLines() ||
        editor.LineText(word.Line).compare(static_cast<std::size_t>(word.Column - 1), static_cast<std::size_t>(length),
                                           word.Text) != 0)
        return false;
    // Typing over a selection deletes and inserts as one undo group.
    editor.SelectRange(word.Line, word.Column, word.Line, word.Column + length, true);
    return editor.InsertAtCaret(text) == 0;
}

void TLiveSpell::BeginRows() {
    // Opening the dictionaries and reading the user dictionary's header (has
    // another copy of the program added words?) once per paint, not per row.
    ready_ = spell_ && spell_->ReadyForLookups();
}

std::vector<TTedRowMarker::TSpan> TLiveSpell::MarkRow(std::string_view expanded, int first, int last) {
    std::vector<TSpan> spans;
    if (!ready_ || !spell_) return spans;
    TVellSpell& spell = *spell_;
    for (const TWordSpan& word :
         UnknownWords(expanded, first, last, [&spell](std::string_view text) { return spell.Knows(text); }))
        spans.push_back({word.Start, word.End});
    return spans;
}
