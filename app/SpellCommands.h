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

#include <QObject>
#include <QString>

class TTSChild;
class TVellSpell;
struct TTSSettings;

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

private:
    TTSChild& child_;
};
