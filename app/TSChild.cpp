#include "app/TSChild.h"
#include "app/MenuAction.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/DiskWatch.h"
#include "app/FindCommands.h"
#include "app/PrintCommands.h"
#include "app/Recovery.h"
#include "app/SaveChangeForm.h"
#include "app/SpellCommands.h"
#include "app/TSParent.h"
#include "app/ToolIcons.h"
#include "editor/qt/TedWidget.h"
#include "text/TextFile.h"

namespace {

// The undo buffer of a document: the largest the record format allows, so
// that ordinary pastes can be undone.
constexpr int DocumentUndoBufferSize = 65535;
// Ctrl+Y arrives at the editor as this character when no menu takes it.
constexpr char DeleteLineKey = 25;

std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FromLocal(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Room for the widest text a status label shows, so that the labels after
// it never move or get covered.
void ReserveWidth(QLabel* label, const QString& widest) {
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 4);
}

} // namespace

TTSChild::TTSChild(TTSParent& frame) : frame_(frame) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* body = new QWidget;
    auto* bar = new QWidget(body);
    bar->setObjectName(QStringLiteral("Panel1"));
    editorWidget_ = new TTedWidget(body);
    editorWidget_->setObjectName(QStringLiteral("Editor"));
    diskWatch_ = std::make_unique<TDiskWatch>(*this);
    recovery_ = std::make_unique<TRecoveryWriter>(*this, frame.Recovery());
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(NewNoticeBar(body));
    layout->addWidget(diskWatch_->Bar());
    layout->addWidget(editorWidget_, 1);
    body->setFocusProxy(editorWidget_);
    setWidget(body);
    SetUpEditor();
    BuildMenus();
    ConnectPrintCommands(*this);
    new TFindCommands(*this);
    spellCommands_ = new TSpellCommands(*this);
    BuildToolBar(bar);
}

TTSChild::~TTSChild() = default;

TTedTextFileEditor& TTSChild::Editor() const { return editorWidget_->Editor(); }

void TTSChild::SetUpEditor() {
    TTedTextFileEditor& editor = Editor();
    // The window makes the backups itself (MakeBackupCopy), so the editor's
    // own stays off.
    editor.SetBackupExt("BAK");
    editor.SetMakeBackup(false);
    editorWidget_->CaretOvr().SetShape(csBlock);
    editor.SetHideSelection(false);
    editorWidget_->HighlightColors().SetUseDefault(true);
    editor.SetLeftMargin(5);
    editor.SetRightMargin(5);
    editor.SetTabType(ttSmart);
    editor.SetWantTab(true);
    editor.SetWordWrap(true);
    editor.SetUndoBufferSize(DocumentUndoBufferSize);
    editor.OnShowStatus = [this](TTedCustomEditor&, int line, int column) { EditorShowStatus(line, column); };
    editor.OnChange = [this](TTedCustomEditor&) { UpdateModifiedMark(); };
    editor.OnKeyPress = [this](TTedCustomEditor&, char& key) {
        if (key == DeleteLineKey) DeleteLine1Click();
    };
    editorWidget_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editorWidget_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1Popup(at); });
}

void TTSChild::FormCreate() {
    // Each window opens 15 pixels below the last, at the left edge and as
    // wide as the client area, and starts again at the top when the next
    // one would not fit.
    const QWidget* client = frame_.Client()->viewport();
    int top = frame_.NextChildTop;
    frame_.NextChildTop += 15;
    int height = frame_.frameGeometry().height() / 4 * 3;
    if (height + top >= client->height() - 10) {
        top = 0;
        frame_.NextChildTop = 15;
    }
    setGeometry(0, top, std::max(client->width() - 5, minimumSizeHint().width()), height);

    TTedTextFileEditor& editor = Editor();
    editor.ClearAll(true);
    if (frame_.WrapColumns != 0) editor.SetWrapColumn(frame_.WrapColumns);
    editor.SetFileName(std::string());
    ApplyEditorFont();
    // With no fixed column the text wraps at the window's width, known once
    // the window is laid out (FormResize).
}

void TTSChild::ApplyEditorFont() {
    editorWidget_->FixedFont().SetName(FontFamilyOf(frame_.EditorFontName));
    editorWidget_->FixedFont().SetSize(frame_.EditorFontSize);
}

void TTSChild::FormResize() {
    if (frame_.WrapColumns != 0) return;
    Editor().SetWrapColumn(Editor().ColumnsInView() - 1);
}

void TTSChild::resizeEvent(QResizeEvent* event) {
    // The editor inside has its new size by now: layouts resize the
    // children before the window's own handler runs.
    QMdiSubWindow::resizeEvent(event);
    FormResize();
}

void TTSChild::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    FormResize();
}

// --- Menus, tool bar, status line ----------------------------------------------------

void TTSChild::BuildMenus() {
    auto add = [this](QMenu* menu, const char* name, const QString& caption, auto handler,
                      QKeySequence key = QKeySequence()) {
        return AddMenuAction(menu, this, name, caption, handler, key);
    };
    // A command another unit carries out: shown, disabled until it connects.
    auto later = [this](QMenu* menu, const char* name, const QString& caption, QKeySequence key = QKeySequence()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setEnabled(false);
        return action;
    };
    auto editorCommand = [this](void (*command)(TTedTextFileEditor&)) { return [this, command] { Guarded(command); }; };

    File1 = new QMenu(tr("&File"), this);
    File1->setObjectName(QStringLiteral("File1"));
    connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
    New1 = add(
        File1, "New1", tr("&New"), [this] { frame_.NewChild(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = add(
        File1, "Open1", tr("&Open..."), [this] { frame_.Open1Click(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = add(
        File1, "Save1", tr("&Save"), [this] { Save1Click(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = add(File1, "SaveAs1", tr("Save &As..."), [this] { SaveAs1Click(); });
    Close1 = add(File1, "Close1", tr("&Close"), [this] { close(); });
    BuildFormatMenu();
    File1->addSeparator();
    // Printing and page setup (the printing unit).
    PrintSetup1 = later(File1, "PrintSetup1", tr("Prin&t Setup..."));
    PageSetup1 = later(File1, "PageSetup1", tr("Page Setup..."));
    Print1 = later(File1, "Print1", tr("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    File1->addSeparator();
    // The configuration dialog is the frame's.
    Configuration1 = File1->addAction(tr("Configuration..."));
    Configuration1->setObjectName(QStringLiteral("Configuration1"));
    TTSParent::Forward(Configuration1, frame_.Configuration1);
    Exit1 = add(File1, "Exit1", tr("E&xit"), [this] { frame_.Exit1Click(); });
    HistBar = File1->addSeparator();
    HistBar->setObjectName(QStringLiteral("HistBar"));
    HistBar->setVisible(false);
    for (int k = 0; k < TTSSettings::HistoryCount; ++k) {
        HistoryItems[k] = add(File1, "", QString(), [this, k] { frame_.OpenFromHistory(k); });
        HistoryItems[k]->setObjectName(QStringLiteral("History%1").arg(k + 1));
        HistoryItems[k]->setVisible(false);
    }

    Edit1 = new QMenu(tr("&Edit"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    connect(Edit1, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
    Undo1 = add(Edit1, "Undo1", tr("&Undo"), editorCommand([](TTedTextFileEditor& e) {
                    if (e.UndoAvailable()) e.UndoLast();
                }),
                QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = add(Edit1, "Redo1", tr("&Redo"), editorCommand([](TTedTextFileEditor& e) {
                    if (e.RedoAvailable()) e.RedoNext();
                }));
    Edit1->addSeparator();
    Cut1 = add(Edit1, "Cut1", tr("Cu&t"), editorCommand([](TTedTextFileEditor& e) {
                   if (e.HasSelection()) e.ClipboardCut();
               }),
               QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = add(Edit1, "Copy1", tr("&Copy"), editorCommand([](TTedTextFileEditor& e) {
                    if (e.HasSelection()) e.ClipboardCopy();
                }),
                QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = add(Edit1, "Paste1", tr("&Paste"), editorCommand([](TTedTextFileEditor& e) {
                     if (ClipboardHasText()) e.ClipboardPaste();
                 }),
                 QKeySequence(Qt::CTRL | Qt::Key_V));
    Delete1 = add(Edit1, "Delete1", tr("De&lete"), editorCommand([](TTedTextFileEditor& e) {
                      if (e.HasSelection()) e.DeleteSelected();
                  }));
    DeleteLine1 = add(
        Edit1, "DeleteLine1", tr("Delete  Line"), [this] { DeleteLine1Click(); }, QKeySequence(Qt::CTRL | Qt::Key_Y));
    Edit1->addSeparator();
    SelectAll1 =
        add(Edit1, "SelectAll1", tr("Select &All"), editorCommand([](TTedTextFileEditor& e) { e.SelectAll(false); }));
    CopyAll1 = add(Edit1, "CopyAll1", tr("Co&py All"), [this] { CopyAll1Click(); });
    // The shortcuts work whatever the menu last showed: each command checks
    // for itself whether it has something to act on.
    connect(Edit1, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : {Undo1, Redo1, Cut1, Copy1, Paste1, Delete1}) action->setEnabled(true);
    });

    // Find and replace (the find and replace unit).
    Search1 = new QMenu(tr("&Search"), this);
    Search1->setObjectName(QStringLiteral("Search1"));
    Find1 = later(Search1, "Find1", tr("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    FindAgain1 = later(Search1, "FindAgain1", tr("Find &Again"), QKeySequence(Qt::Key_F3));
    Replace1 = later(Search1, "Replace1", tr("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R));

    // The spell-check run and the dictionary manager (the spelling unit).
    TestSpelling = new QMenu(tr("S&pelling"), this);
    TestSpelling->setObjectName(QStringLiteral("TestSpelling"));
    TestDocument1 = later(TestSpelling, "TestDocument1", tr("&Test Spelling"), QKeySequence(Qt::CTRL | Qt::Key_T));
    DictionaryManager1 = later(TestSpelling, "DictionaryManager1", tr("&Dictionary Manager"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ClipboardNew1 = add(PopupMenu1, "ClipboardNew1", tr("Clipboard -> New"), [this] { frame_.ClipboardNew1Click(); });
    PopUp1 = add(PopupMenu1, "PopUp1", tr("Save"), [this] { Save1Click(); });
    TestSpelling1 = later(PopupMenu1, "TestSpelling1", tr("Test Spelling"));
    Close2 = add(PopupMenu1, "Close2", tr("Close"), [this] { close(); });
    PopupMenu1->addSeparator();
    Copy2 = add(PopupMenu1, "Copy2", tr("Copy"), [this] { Copy1->trigger(); });
    Cut2 = add(PopupMenu1, "Cut2", tr("Cut"), [this] { Cut1->trigger(); });
    Paste2 = add(PopupMenu1, "Paste2", tr("Paste"), [this] { Paste1->trigger(); });
    PopupMenu1->addSeparator();
    Find2 = later(PopupMenu1, "Find2", tr("Find"));
    FindAgain2 = later(PopupMenu1, "FindAgain2", tr("Find Again"));
    Replace2 = later(PopupMenu1, "Replace2", tr("Replace"));

    // While a check runs the group is disabled; enabling it again gives each
    // command back the state its unit gave it.
    auto* spellCommands = new QActionGroup(this);
    spellCommands->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* action : {TestDocument1, TestSpelling1, DictionaryManager1}) spellCommands->addAction(action);
    connect(&frame_, &TTSParent::SpellCheckChanged, spellCommands,
            [this, spellCommands] { spellCommands->setEnabled(!frame_.SpellCheckActive); });
    spellCommands->setEnabled(!frame_.SpellCheckActive);
}

void TTSChild::BuildToolBar(QWidget* panel) {
    // The buttons and the status line keep their size on a strip of their
    // own: a narrow window (tiled beside others) shows less of the strip
    // rather than squeezing its labels or widening the frame.
    auto* bar = new QWidget(panel);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(1);
    auto button = [bar, row](QToolButton*& field, const char* name, QAction* action, TToolGlyph glyph,
                             const QString& hint) {
        action->setIcon(ToolIcon(glyph));
        action->setToolTip(hint);
        field = new QToolButton(bar);
        field->setObjectName(QString::fromLatin1(name));
        field->setDefaultAction(action);
        field->setAutoRaise(true);
        field->setFocusPolicy(Qt::NoFocus);
        row->addWidget(field);
    };
    button(BtnNew, "BtnNew", New1, TToolGlyph::New, tr("New Document"));
    button(BtnOpen, "BtnOpen", Open1, TToolGlyph::Open, tr("Open Document"));
    button(BtnSave, "BtnSave", Save1, TToolGlyph::Save, tr("Save Document"));
    row->addSpacing(4);
    button(BtnFind, "BtnFind", Find1, TToolGlyph::Find, tr("Find Text"));
    button(BtnReplace, "BtnReplace", Replace1, TToolGlyph::Replace, tr("Replace Text"));
    row->addSpacing(6);
    button(BtnCheck, "BtnCheck", TestDocument1, TToolGlyph::Check, tr("Check Spelling"));
    row->addSpacing(8);

    auto* status = new QFrame(bar);
    status->setObjectName(QStringLiteral("Panel2"));
    status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* fields = new QHBoxLayout(status);
    fields->setContentsMargins(6, 1, 6, 1);
    fields->setSpacing(2);
    LabelLine = new QLabel(QStringLiteral("0"), status);
    LabelColumn = new QLabel(QStringLiteral("0"), status);
    LabelInsMode = new QLabel(tr("Insert"), status);
    LabelLine->setObjectName(QStringLiteral("LabelLine"));
    LabelColumn->setObjectName(QStringLiteral("LabelColumn"));
    LabelInsMode->setObjectName(QStringLiteral("LabelInsMode"));
    // A text has at most seven digits of lines; a display column, with its
    // tabs expanded, six.
    ReserveWidth(LabelLine, QStringLiteral("0000000"));
    ReserveWidth(LabelColumn, QStringLiteral("000000"));
    ReserveWidth(LabelInsMode,
                 std::max({tr("Insert"), tr("Overwrite"), tr("Read-only")}, [this](const QString& a, const QString& b) {
                     return fontMetrics().horizontalAdvance(a) < fontMetrics().horizontalAdvance(b);
                 }));
    fields->addWidget(new QLabel(tr("Line: "), status));
    fields->addWidget(LabelLine);
    fields->addWidget(new QLabel(tr("Col:"), status));
    fields->addWidget(LabelColumn);
    fields->addWidget(new QLabel(tr("Mode:"), status));
    fields->addWidget(LabelInsMode);
    row->addWidget(status);
    BuildFormatStatus(status, fields, row);
    bar->adjustSize();
    panel->setFixedHeight(bar->height());
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TTSChild::EditorShowStatus(int line, int column) {
    LabelColumn->setText(QString::number(column));
    LabelLine->setText(QString::number(line));
    UpdateModeLabel();
}

void TTSChild::UpdateModeLabel() {
    // Typing does nothing in a read-only document, which the mode says
    // rather than promising insertion.
    LabelInsMode->setText(Editor().ReadOnly()     ? tr("Read-only")
                          : Editor().InsertMode() ? tr("Insert")
                                                  : tr("Overwrite"));
}

void TTSChild::SetCaption(const QString& caption) {
    caption_ = caption;
    // "[*]" is where the modified mark shows.
    setWindowTitle(caption + QStringLiteral("[*]"));
    UpdateModifiedMark();
}

void TTSChild::SetDocPath(const QString& path) {
    docPath_ = path;
    Editor().SetFileNameAsIs(LocalName(path));
    diskWatch_->Follow(path);
    SetCaption(QFileInfo(path).fileName());
}

TTextReadStatus TTSChild::LoadDocument(const QString& path, QString& why) {
    const std::string local = LocalName(path);
    TTextReadResult result;
    try {
        result = LoadTextFile(Editor(), local);
        why = FromLocal(TextReadProblem(result, local));
    } catch (const std::exception& error) {
        // The text's limits stopped the loading; the loader says where.
        result.Status = TTextReadStatus::LimitReached;
        why = QString::fromLocal8Bit(error.what());
    }
    if (result.Status == TTextReadStatus::Complete) {
        SetDocPath(path);
        ShowFileNotices();
        return result.Status;
    }
    // What was read is kept to be looked at or saved elsewhere, but bound to
    // no file: a Save would replace the whole file by a part.
    docPath_.clear();
    diskWatch_->Follow(QString());
    SetCaption(tr("%1 (part)").arg(QFileInfo(path).fileName()));
    if (result.Status == TTextReadStatus::LimitReached)
        why += QLatin1Char('\n') + tr("The part that was read is open without the file's name, so that saving "
                                      "cannot replace the file with it.");
    return result.Status;
}

void TTSChild::ReloadFromDisk() {
    int column;
    const int line = Editor().GetCaretLineCol(column);
    const QString path = docPath_;
    QString why;
    const TTextReadStatus status = LoadDocument(path, why);
    UpdateModifiedMark();
    if (status == TTextReadStatus::Complete)
        Editor().SetCaretLineCol(std::min(line, Editor().CountLines()), 1);
    else
        frame_.ShowOpenError(path, why);
}

void TTSChild::WriteRecoveryNow() { recovery_->WriteNow(); }

void TTSChild::UpdateModifiedMark() {
    bool dirty = Editor().Dirty();
    if (dirty != isWindowModified()) setWindowModified(dirty);
    recovery_->Follow();
}

void TTSChild::File1Click() {
    frame_.FillHistoryItems(HistoryItems, HistBar);
    UpdateFormatItems();
}

bool TTSChild::HasSelection() const {
    int line1, col1, line2, col2;
    return Editor().GetSelectionBounds(line1, col1, line2, col2);
}

void TTSChild::Edit1Click() {
    bool selection = HasSelection();
    Cut1->setEnabled(selection);
    Copy1->setEnabled(selection);
    Delete1->setEnabled(selection);
    Undo1->setEnabled(Editor().UndoAvailable());
    Redo1->setEnabled(Editor().RedoAvailable());
    Paste1->setEnabled(ClipboardHasText());
}

void TTSChild::PopupMenu1Popup(const QPoint& at) {
    bool selection = HasSelection();
    Copy2->setEnabled(selection);
    Cut2->setEnabled(selection);
    Paste2->setEnabled(ClipboardHasText());
    PopupMenu1->exec(spellCommands_->AddWordItems(*PopupMenu1, at));
    spellCommands_->RemoveWordItems(*PopupMenu1);
}

void TTSChild::Guarded(const std::function<void(TTedTextFileEditor&)>& command) {
    // Commands from the menus bypass the editor's key dispatch, which is
    // what tells the window of a change; its copy kept against a crash
    // hears of every change from the store, so only the modified state is
    // news here (Undo back to the saved text clears it).
    const bool dirty = Editor().Dirty();
    try {
        command(Editor());
    } catch (const std::exception& error) {
        TTedWidget::ReportException(this, error);
    }
    if (Editor().Dirty() != dirty) UpdateModifiedMark();
}

// --- Editing commands -------------------------------------------------------------------

void TTSChild::DeleteLine1Click() {
    Guarded([](TTedTextFileEditor& e) {
        int column;
        int line = e.GetCaretLineCol(column);
        // The last line keeps its place; any other goes with its line break.
        if (line == e.CountLines())
            e.SelectRange(line, 1, line, e.LengthOfLine(line) + 1, true);
        else
            e.SelectRange(line, 1, line + 1, 1, true);
        e.DeleteSelected();
    });
}

void TTSChild::CopyAll1Click() {
    Guarded([](TTedTextFileEditor& e) {
        e.SelectAll(false);
        e.ClipboardCopy();
    });
}

// --- Saving ---------------------------------------------------------------------------------

bool TTSChild::MakeBackupCopy(const QString& fileName) {
    if (!frame_.MakeBackups) return true;
    std::error_code error = MakeBackupFile(LocalName(fileName), Editor().BackupExt());
    if (!error) return true;
    // Saving now would leave no earlier version, which is what the user
    // asked the backups for.
    auto answer = QMessageBox::warning(this, tr("Backup Copy"),
                                       tr("Could not make the backup copy of %1:\n%2\n\nSave without a backup?")
                                           .arg(fileName, QString::fromLocal8Bit(error.message())),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool TTSChild::Save1Click() {
    if (docPath_.isEmpty()) return SaveAs1Click();
    if (!diskWatch_->ConfirmOverwrite() || !MakeBackupCopy(docPath_)) return false;
    try {
        Editor().SaveFile(LocalName(docPath_));
    } catch (const std::exception& error) {
        // The document keeps its changes and its name; nothing is recorded.
        TTedWidget::ReportException(this, error);
        return false;
    }
    diskWatch_->Follow(docPath_);
    frame_.AddToHistory(docPath_);
    Editor().SetDirty(false);
    UpdateModifiedMark();
    ShowFileNotices();
    return true;
}

bool TTSChild::SaveAs1Click() {
    QFileDialog dialog(this, tr("Save As"), frame_.LastDir);
    dialog.setNameFilters(QtNameFilters(frame_.OpenFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(frame_.DefaultSaveExt.toLower());
    if (!docPath_.isEmpty()) dialog.selectFile(docPath_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveAsName(dialog.selectedFiles().constFirst());
}

bool TTSChild::SaveAsName(const QString& name) {
    const QString path = QFileInfo(name).absoluteFilePath();
    // Another file the dialog asked about already; this one's own file may
    // have been changed by another program since.
    if ((path == docPath_ && !diskWatch_->ConfirmOverwrite()) || !MakeBackupCopy(path)) return false;
    try {
        Editor().SaveFile(LocalName(path));
    } catch (const std::exception& error) {
        TTedWidget::ReportException(this, error);
        return false;
    }
    SetDocPath(path);
    frame_.AddToHistory(path);
    frame_.LastDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    UpdateModifiedMark();
    ShowFileNotices();
    return true;
}

// --- Closing -----------------------------------------------------------------------------------

TTSChild::TSaveAnswer TTSChild::AskSaveChanges(const QString& text, bool severalOpen) {
    TSaveChangeForm prompt(this, QLatin1Char('\n') + text, severalOpen);
    switch (prompt.exec()) {
    case TSaveChangeForm::ResultYes: return TSaveAnswer::Yes;
    case TSaveChangeForm::ResultNo: return TSaveAnswer::No;
    case TSaveChangeForm::ResultAll: return TSaveAnswer::NoToAll;
    default: return TSaveAnswer::Cancel;
    }
}

bool TTSChild::FormCloseQuery(bool several) {
    // A spell check reads this text and waits in its own dialog loop; a
    // print job runs its own loop under a progress window on this window.
    if (frame_.SpellCheckActive || frame_.Printing.Busy()) return false;
    if (!Editor().Dirty() || frame_.NoToAll) return true;
    frame_.Client()->setActiveSubWindow(this);
    const QString name = docPath_.isEmpty() ? caption_ : docPath_;
    switch (AskSaveChanges(tr("Save changes to %1?").arg(name), several)) {
    case TSaveAnswer::Yes:
        // A cancelled Save As leaves the text changed: the window stays.
        return Save1Click() && !Editor().Dirty();
    case TSaveAnswer::No: return true;
    case TSaveAnswer::NoToAll: frame_.NoToAll = true; return true;
    case TSaveAnswer::Cancel: break;
    }
    return false;
}

void TTSChild::closeEvent(QCloseEvent* event) {
    if (!closeAgreed_ && !FormCloseQuery(false)) {
        event->ignore();
        return;
    }
    // Saved, or its changes not wanted.
    recovery_->Discard();
    QMdiSubWindow::closeEvent(event);
}

void TTSChild::CloseAgreed() {
    closeAgreed_ = true;
    close();
}
