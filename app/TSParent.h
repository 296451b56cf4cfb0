#pragma once

// The frame window: the program's main window, whose client area holds the
// document windows. It carries the commands that need no document (new,
// open, recent files, help, about, exit, window arrangement), opens the
// files of the command line, keeps the list of recent files, and holds the
// settings of the run and the state the document windows share.
//
// The settings are the fields of TTSSettings (Frame.WrapColumns ...); every
// window and dialog reaches them, and the run-time fields below, through the
// one frame (TTSChild::Frame()). The configuration dialog (TConfig, made
// with the frame) carries out the frame's Configuration1, which the
// documents' items and the context menu's Configuration2 trigger.

#include <QMainWindow>
#include <QMdiArea>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

#include "app/Print.h"
#include "app/Settings.h"

class QAction;
class QMenu;
class TRecoverySession;
class TTSChild;
class TVellSpell;

class TTSParent : public QMainWindow, public TTSSettings {
    Q_OBJECT
public:
    explicit TTSParent(QWidget* parent = nullptr);
    ~TTSParent() override;

    // --- Run-time state, shared by the document windows, never stored ------------
    // (OpenFilter and DefaultSaveExt are made with the settings.)
    // Number in the caption of the next new document; it wraps after 65535.
    std::uint16_t UntitledCount = 1;
    // Last search and replacement texts of every document window.
    QString LastFindText;
    QString LastReplaceText;
    // True while a spell check runs: no document window closes meanwhile,
    // and no second check starts. Set through TSpellCheckRun.
    bool SpellCheckActive = false;
    // Set by "No to All" in the save prompt: the rest of that close of the
    // frame asks nothing more. Cleared when the close ends.
    bool NoToAll = false;
    // Grows each time the configuration picks another main dictionary or
    // moves the user dictionary directory (and calls ApplyDictionaryPaths).
    int DictionaryGeneration = 0;
    // The one spell checker of every document window, with its word lists
    // and its suggestion dialog; the settings give it its dictionaries, and
    // it shows no messages of its own (the document windows do).
    TVellSpell* VellSpell1 = nullptr;
    // Top edge of the next document window in the client area.
    int NextChildTop = 0;
    // The printer and its setup, shared by every document window; while it
    // prints, no document window closes.
    TPrinting Printing;

    // Held by the document window that runs a spell check, for as long as it
    // runs: sets SpellCheckActive and disables the Spelling commands in every
    // window; its end (also by an exception) clears the flag and enables them.
    class TSpellCheckRun {
    public:
        explicit TSpellCheckRun(TTSParent& frame);
        ~TSpellCheckRun();
        TSpellCheckRun(const TSpellCheckRun&) = delete;
        TSpellCheckRun& operator=(const TSpellCheckRun&) = delete;

    private:
        TTSParent& frame_;
    };

    // Gives the spell checker the dictionaries the settings name. It opens
    // them afresh at its next use when they name other files than the ones
    // it has open, so a choice takes effect at the next check and never in
    // the middle of one.
    void ApplyDictionaryPaths();
    // This copy's directory of the copies of changed documents kept
    // against a crash (Recovery.h).
    TRecoverySession& Recovery() const { return *recovery_; }

    QMdiArea* Client() const { return client_; }
    // The document windows in the order they were created.
    QList<TTSChild*> Children() const;
    // The active document window, or the one that was active before a dialog
    // took the focus; null when there is none.
    TTSChild* ActiveChild() const;

    // --- Commands -----------------------------------------------------------------
    // A new empty document window, "Untitled n", made active.
    TTSChild* NewChild();
    // A new empty document window made active, with no caption yet: for a
    // document that is named after its file.
    TTSChild* AddChild();
    // The Open dialog, then each chosen file.
    void Open1Click();
    // Each name as the Open dialog opens it: an open copy is brought to the
    // front, else the file opens in a new window; the last directory follows.
    void OpenFiles(const QStringList& names);
    // Reads a file into a new document window; null when nothing was opened
    // (the user has been told why).
    TTSChild* OpenInNewChild(const QString& path);
    // The files named on the command line open once the frame is first shown.
    void SetCommandLineFiles(const QStringList& names) { commandLine_ = names; }
    // Opens recent file k (0-based) of History.
    void OpenFromHistory(int index);
    void AddToHistory(const QString& path);
    // The display form of a recent file: at most 35 characters unless the
    // file name alone is longer, the directory cut with ".../".
    static QString ShortenPath(const QString& path);
    // Brings the document window of that file to the front; false when the
    // file is not open. Paths are compared as the files they name, so a link
    // or a second spelling of the same file finds its window.
    bool ActivateIfOpen(const QString& path);
    // The "Could Not Open File" message with the name and why.
    void ShowOpenError(const QString& name, const QString& why = QString());
    // Fills a File menu's recent-file items; the document windows' File
    // menus have their own items and use this too.
    void FillHistoryItems(const std::array<QAction*, 4>& items, QAction* bar) const;
    void ClipboardNew1Click();
    void About2Click();
    void Exit1Click();
    void ArrangeIcons1Click();
    // Makes item a second way to the frame's target: it triggers target and
    // is enabled exactly while target is.
    static void Forward(QAction* item, QAction* target);
    // Asks every document window in turn whether it may close and stops at
    // the first refusal; true when all agreed (they are then closed).
    bool CloseAllChildren();
    // The menu bar: the active document's menus, or the frame's File menu
    // when there is none, then Help and Window.
    void RebuildMenus();

    // The frame's own menus and context menu.
    QMenu* File1 = nullptr;
    QMenu* About1 = nullptr;
    QMenu* Window1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Configuration1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* HistBar = nullptr;
    // History1 .. History4.
    std::array<QAction*, 4> HistoryItems{};
    QAction* About2 = nullptr;
    QAction* HelpwithTessaly1 = nullptr;
    QAction* Tile1 = nullptr;
    QAction* Cascade1 = nullptr;
    QAction* ArrangeIcons1 = nullptr;
    QAction* NextWindow1 = nullptr;
    QAction* PreviousWindow1 = nullptr;
    QAction* ClipboardNew1 = nullptr;
    QAction* Configuration2 = nullptr;
    QAction* Help1 = nullptr;

signals:
    // SpellCheckActive changed: the document windows' Spelling commands
    // follow it.
    void SpellCheckChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    // Writes the settings file, once the close is agreed; a failure is
    // reported and the close goes on.
    void FormDestroy();
    void BuildMenus();
    void File1Click();
    void Window1Click();
    void PopupMenu1Popup(const QPoint& at);
    void FormShow();
    void ActivateChild(TTSChild& child);

    // Made first and gone last: every document window writes there.
    std::unique_ptr<TRecoverySession> recovery_;
    QMdiArea* client_ = nullptr;
    QStringList commandLine_;
    // The actions of the Window menu that list the document windows.
    QList<QAction*> windowItems_;
};
