#pragma once

// The spelling commands of one document window: Test Spelling in its
// Spelling menu, its context menu and its tool bar, and the Dictionary
// Manager, which shows the user dictionary of the frame's spell checker. It checks the selection,
// or the text from the top when nothing is selected, with the frame's one
// spell checker, and then says "No Changes Made" or "Could not find
// dictionary" in a "Spelling Result" message; a check that changed the text
// says nothing. While it runs, the frame's SpellCheckActive is set (through
// TTSParent::TSpellCheckRun), which keeps every document window open and
// every window's Spelling commands disabled.
//
// It also keeps the window's spelling as you type: the Spelling menu's
// SpellAsYouType1 turns the underline of unknown words on or off in this
// window (and makes the choice the frame's default for new windows), and
// a right click on an underlined word puts its suggestions, "Add to
// Dictionary" and "Ignore All" at the top of the context menu.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <string>

class QAction;
class QMenu;
class TLiveSpell;
class TTSChild;
class TVellSpell;
struct TTSSettings;
struct TTedMarkedSpan;

// Gives the spell checker the method and the number of suggestions that
// the settings choose.
void ApplySuggestionSettings(const TTSSettings& settings, TVellSpell& spell);

class TSpellCommands : public QObject {
    Q_OBJECT
public:
    // Connects the window's spelling commands and enables them.
    explicit TSpellCommands(TTSChild& child);

    void TestDocument1Click();
    void DictionaryManager1Click();
    void ShowSpellMessage(const QString& text);

    // --- Spelling as you type ----------------------------------------------------
    TLiveSpell& LiveSpell() const { return *live_; }
    // For a context menu asked for at a point of the editor's viewport: puts
    // the items of the underlined word there, if any, at the top of menu,
    // and returns where (on the screen) the menu is to open: below the
    // word's row, or above it when the screen has no room below, so that the
    // menu never hides the word.
    QPoint AddWordItems(QMenu& menu, const QPoint& at);
    // Takes those items out of the menu again once it has closed.
    void RemoveWordItems(QMenu& menu);

    QAction* SpellAsYouType1 = nullptr;

private:
    void ReplaceWord(const TTedMarkedSpan& word, const std::string& replacement);
    void AddWord(const std::string& word);

    TTSChild& child_;
    TLiveSpell* live_ = nullptr;
    QList<QAction*> wordItems_;
};
