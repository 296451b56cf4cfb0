#pragma once

// The find and replace commands of one document window: Find, Find Again
// and Replace in its Search menu, its context menu and its tool bar, and
// the handlers of its own Find and Replace dialogs. Each dialog acts on the
// editor of the window that owns it, whichever window is active: while a
// dialog has the focus the frame has no active document window at all. The
// last texts searched for and put in go to the frame, where every window's
// Find Again and Replace pick them up.

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "editor/TedSearch.h"

class TFindDialog;
class TTSChild;

class TFindCommands : public QObject {
    Q_OBJECT
public:
    // Connects the window's commands and makes its two dialogs.
    explicit TFindCommands(TTSChild& child);

    TFindDialog& FindDialog() const { return *findDialog_; }
    TFindDialog& ReplaceDialog() const { return *replaceDialog_; }

    void Find1Click();
    // Fills the Find dialog with the last text searched for in any window
    // and shows it; the search waits for Find Next.
    void FindAgain1Click();
    void Replace1Click();
    // Find Next in either dialog.
    void DialogFind(TFindDialog& dialog);
    // Replace (all false) or Replace All in the Replace dialog.
    void ReplaceDialogReplace(bool all);

private:
    // The text as document bytes, or nothing after telling the user which
    // character a document cannot hold.
    std::optional<std::string> DocumentBytes(TFindDialog& dialog, const QString& text);
    // Counts what Replace All would replace; when the undo buffer cannot
    // keep it all, asks whether to go on all the same. True to go on.
    bool MayReplaceAll(const std::string& findWhat, const std::string& replaceWith, TEditorFindOptions options);
    void ShowTextNotFound();

    TTSChild& child_;
    TFindDialog* findDialog_;
    TFindDialog* replaceDialog_;
};
