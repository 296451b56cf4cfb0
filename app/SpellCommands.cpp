#include "app/SpellCommands.h"

#include <QAction>
#include <QPointer>

#include <exception>

#include "app/FindError.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedWidget.h"
#include "spell/qt/DictManager.h"
#include "spell/qt/VellSpell.h"

TSpellCommands::TSpellCommands(TTSChild& child) : QObject(&child), child_(child) {
    setObjectName(QStringLiteral("SpellCommands"));
    for (QAction* action : {child.TestDocument1, child.TestSpelling1}) {
        connect(action, &QAction::triggered, this, [this] { TestDocument1Click(); });
        action->setEnabled(true);
    }
    connect(child.DictionaryManager1, &QAction::triggered, this, [this] { DictionaryManager1Click(); });
    child.DictionaryManager1->setEnabled(true);
}

void ApplySuggestionSettings(const TTSSettings& settings, TVellSpell& spell) {
    static constexpr TSuggestionType Types[] = {stRanked, stCloseMatch, stPhoneme};
    spell.SuggestType = Types[int(settings.SuggestMethod)];
    spell.MaxSuggestions = settings.MoreSuggestions ? 25 : 15;
}

void TSpellCommands::TestDocument1Click() {
    TTSParent& frame = child_.Frame();
    if (frame.SpellCheckActive) return;
    TVellSpell& spell = *frame.VellSpell1;
    // The check lets the program run on; this window cannot close meanwhile,
    // but should it go all the same (the program ending), nothing of it may
    // be touched afterwards.
    const QPointer<TSpellCommands> self(this);
    // The check waits in its dialog for as long as the user takes.
    child_.WriteRecoveryNow();
    try {
        const TTSParent::TSpellCheckRun running(frame);
        ApplySuggestionSettings(frame, spell);
        if (child_.Editor().HasSelection())
            spell.CheckVellSelection(child_.EditorWidget());
        else
            spell.CheckVell(child_.EditorWidget());
    } catch (const std::exception& error) {
        if (self) TTedWidget::ReportException(&child_.EditorWidget(), error);
        return;
    }
    if (!self) return;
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
}

void TSpellCommands::ShowSpellMessage(const QString& text) {
    TFindError::Show(&child_.EditorWidget(), tr("Spelling Result"), text);
}
