/*
 * Joins one document window to the spell checker that it shares with the frame's other windows. A
 * full check and a right click on a word both copy the frame's settings into that checker first,
 * so a changed setting takes effect at the next use. A check runs to its end inside the command
 * that started it, and its outcome is read from the checker afterwards. The items added to a
 * context menu serve one showing of it: AddWordItems before it opens, RemoveWordItems after it
 * closes.
 */
#include "app/SpellCommands.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <exception>
#include <vector>

#include "app/FindError.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedWidget.h"
#include "platform/Cp1252.h"
#include "spell/qt/DictManager.h"
#include "spell/qt/LiveSpell.h"
#include "spell/qt/VellSpell.h"

// Must run after the window's BuildMenus, which makes the actions and the Spelling menu used here.
// The window is the QObject parent and so deletes this object.
TSpellCommands::TSpellCommands(TTSChild& child) : QObject(&child), child_(child) {
    setObjectName(QStringLiteral("SpellCommands"));
    // The tool bar's check button shows TestDocument1 itself, so it needs no connection of its
    // own.
    for (QAction* action : {child.TestDocument1, child.TestSpelling1}) {
        connect(action, &QAction::triggered, this, [this] { TestDocument1Click(); });
        action->setEnabled(true);
    }
    connect(child.DictionaryManager1, &QAction::triggered, this, [this] { DictionaryManager1Click(); });
    child.DictionaryManager1->setEnabled(true);

    TTSParent& frame = child.Frame();
    live_ = new TLiveSpell(*frame.VellSpell1, child.EditorWidget(), this);
    live_->SetEnabled(frame.SpellAsYouType);
    SpellAsYouType1 = child.TestSpelling->addAction(tr("Spell Check as You T&ype"));
    SpellAsYouType1->setObjectName(QStringLiteral("SpellAsYouType1"));
    SpellAsYouType1->setCheckable(true);
    // Set before the connection below, so that showing the start state does not run the handler.
    SpellAsYouType1->setChecked(live_->Enabled());
    // Only this window's underlining changes; other open windows keep their state, since the
    // frame's value is read when a window is made.
    connect(SpellAsYouType1, &QAction::toggled, this, [this](bool on) {
        live_->SetEnabled(on);
        child_.Frame().SpellAsYouType = on;
    });
}

void ApplySuggestionSettings(const TTSSettings& settings, TVellSpell& spell) {
    // Indexed by TSuggestMethod, so the order must match that enum: Phoneme is 2 and picks
    // stPhoneme.
    static constexpr TSuggestionType Types[] = {stRanked, stCloseMatch, stPhoneme};
    spell.SuggestType = Types[int(settings.SuggestMethod)];
    spell.MaxSuggestions = settings.MoreSuggestions ? 25 : 15;
}

void TSpellCommands::TestDocument1Click() {
    TTSParent& frame = child_.Frame();
    // The check's dialog keeps events running, so this can be called again before the first check
    // has returned.
    if (frame.SpellCheckActive) return;
    TVellSpell& spell = *frame.VellSpell1;
    // The check lets the program run on; this window cannot close meanwhile,
    // but should it go all the same (the program ending), nothing of it may
    // be touched afterwards.
    const QPointer<TSpellCommands> self(this);
    // The check waits in its dialog for as long as the user takes.
    child_.WriteRecoveryNow();
    try {
        // Ends with the try block, also when an exception leaves it, so the run is over before any
        // message is shown.
        const TTSParent::TSpellCheckRun running(frame);
        ApplySuggestionSettings(frame, spell);
        if (child_.Editor().HasSelection())
            spell.CheckVellSelection(child_.EditorWidget());
        else
            spell.CheckVell(child_.EditorWidget());
    } catch (const std::exception& error) {
        if (!self) return;
        TTedWidget::ReportException(&child_.EditorWidget(), error);
        // Words changed before the error stay changed.
        child_.UpdateModifiedMark();
        return;
    }
    if (!self) return;
    child_.UpdateModifiedMark();
    // A cancelled check is reported by what it did: with nothing changed it gets the same message
    // as a check without changes, otherwise it stays silent.
    switch (spell.SpellResult()) {
    case srNoChanges:
    case srCancelledUnchanged: ShowSpellMessage(tr("No Changes Made")); break;
    case srNoDictionary: ShowSpellMessage(tr("Could not find dictionary")); break;
    case srChanged:
    case srCancelledChanged: break;
    }
}

void TSpellCommands::DictionaryManager1Click() {
    TTSParent& frame = child_.Frame();
    // A check may add words to the user dictionary as it goes; the manager,
    // which rewrites the dictionary whole, waits until the check has ended.
    if (frame.SpellCheckActive) return;
    TVellSpell& spell = *frame.VellSpell1;
    TDictManager form(spell.Dictionaries(), spell.UserDictionaryId(), &child_);
    form.exec();
    // The manager rewrites the user dictionary behind the checker's back.
    spell.WordsChanged();
}

QPoint TSpellCommands::AddWordItems(QMenu& menu, const QPoint& at) {
    QWidget* viewport = child_.EditorWidget().viewport();
    const std::optional<TTedMarkedSpan> word = live_->WordAt(at);
    if (!word) return viewport->mapToGlobal(at);

    TVellSpell& spell = *child_.Frame().VellSpell1;
    ApplySuggestionSettings(child_.Frame(), spell);
    // Null for an empty menu, where insertAction then appends. Every item goes before this same
    // action, so the items stand in the order they are inserted.
    QAction* first = menu.actions().value(0);
    const auto insert = [&](QAction* action) {
        menu.insertAction(first, action);
        wordItems_.append(action);
    };
    const auto item = [&](const QString& text, const char* name) {
        auto* action = new QAction(text, &menu);
        action->setObjectName(QString::fromLatin1(name));
        insert(action);
        return action;
    };
    const std::vector<std::string> suggestions = spell.Suggest(word->Text);
    for (const std::string& suggestion : suggestions) {
        QAction* action = item(QStringFromCp1252(suggestion), "Suggestion1");
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        // The handler runs after this method has returned, so it holds its own copies of the word
        // and the suggestion.
        connect(action, &QAction::triggered, this, [this, word = *word, suggestion] { ReplaceWord(word, suggestion); });
    }
    if (suggestions.empty()) item(tr("(no suggestions)"), "NoSuggestions1")->setEnabled(false);
    // insertSeparator has already placed the separator; insert puts it back in the same place and
    // records it for RemoveWordItems.
    insert(menu.insertSeparator(first));
    connect(item(tr("Add to Dictionary"), "AddToDictionary1"), &QAction::triggered, this,
            [this, text = word->Text] { AddWord(text); });
    connect(item(tr("Ignore All"), "IgnoreAll1"), &QAction::triggered, this,
            [&spell, text = word->Text] { spell.IgnoreAll(text); });
    insert(menu.insertSeparator(first));

    // Below the word's row, else above it, else (a menu taller than the
    // room on either side) beside the word: after its end, or before its
    // start when the screen ends first.
    const TTedTextFileEditor& editor = child_.Editor();
    // Measured once all items are in, so the height is that of the menu as it will open.
    const QSize size = menu.sizeHint();
    const QScreen* screen = viewport->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const QRect row = word->RowRect;
    const QPoint below = viewport->mapToGlobal(QPoint(at.x(), row.bottom() + 1));
    const QPoint above = viewport->mapToGlobal(QPoint(at.x(), row.top() - size.height()));
    // QRect::bottom() is the last row inside, hence the + 1: on a screen with rows 0 to 1079, a
    // menu 300 high fits from y 780 but not from 781. Without a known screen the menu opens below.
    if (room.isEmpty() || below.y() + size.height() <= room.bottom() + 1) return below;
    if (above.y() >= room.top()) return above;
    // Columns count from 1 and scroll with the editor. With row.left() 5, CharWidth() 8, no
    // scrolling, Start 6 and End 11, the word runs from x 45 to x 85.
    const int wordLeft = row.left() + (word->Start - 1 - editor.HorizontalOffset()) * editor.CharWidth();
    const int wordRight = row.left() + (word->End - 1 - editor.HorizontalOffset()) * editor.CharWidth();
    const QPoint after = viewport->mapToGlobal(QPoint(wordRight, row.top()));
    if (after.x() + size.width() <= room.right() + 1) return after;
    return viewport->mapToGlobal(QPoint(wordLeft - size.width(), row.top()));
}

// Taking an action out of a menu does not delete it, so both are done here; clearing the list
// keeps the next call from deleting the same items again.
void TSpellCommands::RemoveWordItems(QMenu& menu) {
    for (QAction* action : wordItems_) {
        menu.removeAction(action);
        delete action;
    }
    wordItems_.clear();
}

void TSpellCommands::ReplaceWord(const TTedMarkedSpan& word, const std::string& replacement) {
    // The editor would quietly change nothing.
    if (child_.Editor().ReadOnly()) {
        TFindError::Show(&child_.EditorWidget(), tr("Spelling"),
                         tr("This document is read-only: it cannot be changed."));
        return;
    }
    live_->Replace(word, replacement);
    // This change comes from a menu, not through the editor's key dispatch, so the mark is updated
    // here.
    child_.UpdateModifiedMark();
}

void TSpellCommands::AddWord(const std::string& word) {
    // An empty answer means the word was added; otherwise it is the reason shown to the user.
    const QString why = child_.Frame().VellSpell1->AddWord(word);
    if (!why.isEmpty())
        TFindError::Show(&child_.EditorWidget(), tr("Spelling"),
                         tr("%1\n\"%2\" was not added.").arg(why, QStringFromCp1252(word)));
}

void TSpellCommands::ShowSpellMessage(const QString& text) {
    TFindError::Show(&child_.EditorWidget(), tr("Spelling Result"), text);
}
