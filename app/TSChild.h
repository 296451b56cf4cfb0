#pragma once

// A document window: one text file in one editor, with its tool bar and
// status line, its own File, Edit, Search and Spelling menus (the frame
// shows them in its menu bar while this window is the active one), the
// editor's context menu, and the save prompt when it closes.
//
// What the other units of the program find here:
// - Editor() is the document's editor (its text, selection, search and
//   replace); EditorWidget() is the Qt widget that shows it, the owner for
//   dialogs that belong to this document.
// - Frame() is the one frame window: the settings of the run
//   (Frame().WrapColumns, Frame().EditorFontName ...) and the state the
//   documents share (LastFindText, LastReplaceText, SpellCheckActive).
// - The commands other units carry out are created here, disabled, with the
//   names of the menus: Find1, FindAgain1, Replace1 and the context menu's
//   Find2, FindAgain2, Replace2 with the tool buttons BtnFind and BtnReplace
//   (find and replace); TestDocument1, TestSpelling1, BtnCheck and
//   DictionaryManager1 (the spell-check run and the dictionary manager);
//   PrintSetup1, PageSetup1 and Print1 (printing). Each unit connects its
//   handler to the action's triggered signal and enables it. Configuration1
//   follows the frame's item of that name.
// - A spell check holds a TTSParent::TSpellCheckRun while it runs; its
//   result, like "Text Not Found", is shown with TFindError::Show.

#include <QMdiSubWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "editor/TedEdit.h"
#include "text/TextFile.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class TDiskWatch;
class TRecoveryWriter;
class TSpellCommands;
class TTSParent;
class TTedWidget;
struct TRecoveredDocument;

class TTSChild : public QMdiSubWindow {
    Q_OBJECT
public:
    // What the save prompt returns: the buttons Yes, No, Cancel and
    // "No to All". Escape and closing the prompt from the window manager
    // answer Cancel.
    enum class TSaveAnswer { Yes, No, Cancel, NoToAll };

    explicit TTSChild(TTSParent& frame);
    ~TTSChild() override;

    // Once in the frame's client area: places the window below the last one
    // and sets up its editor from the frame's settings. The frame then gives
    // it a caption and a path.
    void FormCreate();

    TTSParent& Frame() const { return frame_; }
    TTedWidget& EditorWidget() const { return *editorWidget_; }
    TTedTextFileEditor& Editor() const;

    // The path the document was opened or last saved under, absolute and
    // exactly as chosen; empty for a document that has no file yet. The
    // editor's FileName holds the same name.
    const QString& DocPath() const { return docPath_; }
    // Binds the window to a file it shows: path, editor file name, caption.
    void SetDocPath(const QString& path);
    // Reads the file into the window and binds the window to it when the
    // whole file was read (Complete). Otherwise `why` says what went wrong,
    // the window is bound to no file, and the part that was read stays
    // (LimitReached) with "(part)" in the caption.
    TTextReadStatus LoadDocument(const QString& path, QString& why);
    // The caption without the modified mark.
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // The menus the frame shows while this window is active, in their order.
    std::array<QMenu*, 4> Menus() const { return {File1, Edit1, Search1, TestSpelling}; }

    // --- Commands ------------------------------------------------------------
    // Each returns whether the text reached the file; false leaves the
    // document modified and bound to its old name.
    bool Save1Click();
    bool SaveAs1Click();
    // The work of Save As once a name is chosen: the text goes to exactly
    // that name, and only when it got there do the window's name, caption,
    // the history and the last directory change.
    bool SaveAsName(const QString& name);
    void DeleteLine1Click();
    void CopyAll1Click();
    // The close query: false refuses the close. The frame's close calls it
    // for each document in turn with several set while more than one
    // document is open, which offers "No to All" in the prompt.
    bool FormCloseQuery(bool several);
    // Keeps the previous version of a file as its ".BAK" copy when the
    // settings ask for backups; false when the copy failed and the user
    // chose not to save without it.
    bool MakeBackupCopy(const QString& fileName);
    TSaveAnswer AskSaveChanges(const QString& text, bool severalOpen);
    // Rewraps the text to the window's width when no fixed column is set.
    void FormResize();
    // The editor takes the frame's EditorFontName and EditorFontSize.
    void ApplyEditorFont();
    // Closes the window without the close query: the frame asked it already.
    void CloseAgreed();

    // --- Another program's changes, and the copy kept against a crash ---------
    // The watch on the document's file and its notice bar (DiskWatch.h).
    TDiskWatch& DiskWatch() const { return *diskWatch_; }
    // Reads the file again, the caret staying on its line.
    void ReloadFromDisk();
    // Writes the copy kept against a crash now, when the document has
    // changes: before a long operation (Replace All, a spell check,
    // printing), which holds up the timer that otherwise writes it.
    void WriteRecoveryNow();
    // Shows in the caption whether the document has changes, and has the
    // copy against a crash follow. The editor tells of keys typed only: a
    // command that changes the text another way (a replacement, a spell
    // check) calls this when it is done.
    void UpdateModifiedMark();
    // Fills this new window with a document a crashed copy left: changed,
    // bound to its file if it had one; false when the copy is damaged.
    bool RestoreRecovered(const TRecoveredDocument& document);

    // The status line's labels, named as the menus and tests find them.
    QLabel* LabelLine = nullptr;
    QLabel* LabelColumn = nullptr;
    QLabel* LabelInsMode = nullptr;

    // --- How the text goes back to its file (TSChildFormat.cpp) ----------------
    // The notices a file gets when it opens: why it is read-only, that its
    // line ends are mixed. Called after loading, and after each save, which
    // puts mixed line ends right.
    void ShowFileNotices();
    // The bar above the text that holds them.
    QLabel* LabelNotice = nullptr;
    // The line end and the encoding on the status line, and what became of
    // typed or pasted characters the document cannot hold.
    QLabel* LabelLineEnd = nullptr;
    QLabel* LabelEncoding = nullptr;
    QLabel* LabelMessage = nullptr;
    // The File menu's choices for the next save.
    QMenu* LineEnd1 = nullptr;
    QAction* LineEndLf1 = nullptr;
    QAction* LineEndCrLf1 = nullptr;
    QAction* LineEndCr1 = nullptr;
    QAction* Utf81 = nullptr;

    // --- Menus and the context menu -------------------------------------------
    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Search1 = nullptr;
    QMenu* TestSpelling = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* PageSetup1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Configuration1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* HistBar = nullptr;
    // History1 .. History4.
    std::array<QAction*, 4> HistoryItems{};
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* DeleteLine1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* CopyAll1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindAgain1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* TestDocument1 = nullptr;
    QAction* DictionaryManager1 = nullptr;
    QAction* ClipboardNew1 = nullptr;
    QAction* PopUp1 = nullptr;
    QAction* TestSpelling1 = nullptr;
    QAction* Close2 = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Cut2 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* Find2 = nullptr;
    QAction* FindAgain2 = nullptr;
    QAction* Replace2 = nullptr;
    QToolButton* BtnNew = nullptr;
    QToolButton* BtnOpen = nullptr;
    QToolButton* BtnSave = nullptr;
    QToolButton* BtnFind = nullptr;
    QToolButton* BtnReplace = nullptr;
    QToolButton* BtnCheck = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetUpEditor();
    void BuildMenus();
    void BuildToolBar(QWidget* panel);
    void File1Click();
    void Edit1Click();
    void PopupMenu1Popup(const QPoint& at);
    void EditorShowStatus(int line, int column);
    void UpdateModeLabel();
    QLabel* NewNoticeBar(QWidget* parent);
    void BuildFormatMenu();
    void BuildFormatStatus(QWidget* status, QHBoxLayout* fields, QHBoxLayout* row);
    void UpdateFormatItems();
    void EditorUnfitText(int count, bool pasted);
    QString PastedMessage(int count) const;
    // Runs an editor command; an exception ends in the program's error
    // message and the program goes on.
    void Guarded(const std::function<void(TTedTextFileEditor&)>& command);
    // Selection-dependent commands act only on a selection.
    bool HasSelection() const;

    TTSParent& frame_;
    TTedWidget* editorWidget_ = nullptr;
    // Members, not child objects: they use the editor as they go, and child
    // objects outlive the child widgets.
    std::unique_ptr<TDiskWatch> diskWatch_;
    std::unique_ptr<TRecoveryWriter> recovery_;
    // A child object: its word items join the context menu.
    TSpellCommands* spellCommands_ = nullptr;
    QString docPath_;
    QString caption_;
    bool closeAgreed_ = false;
};
