/*
 * Builds the frame's menus and client area, opens files into document windows, and closes the
 * whole set when the user leaves. Files come from the Open dialog, the recent list, the command
 * line and drops; each route tries ActivateIfOpen first, then OpenInNewChild, which loads the file
 * and after a complete read passes it to AddToHistory. The recent-file and window lists are filled
 * just before their menus open, so they show the current state. Leaving goes through closeEvent,
 * which asks the documents first and writes the settings once they agree.
 */
#include "app/TSParent.h"
#include "app/MenuAction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QUrl>

#include <algorithm>

#include "app/AboutForm.h"
#include "app/Config.h"
#include "app/FileError.h"
#include "app/HelpWindow.h"
#include "app/Recovery.h"
#include "app/TSChild.h"
#include "app/Version.h"
#include "editor/qt/TedWidget.h"
#include "spell/qt/VellSpell.h"
#include "text/TextFile.h"

namespace {

// A history entry is shown in at most this many characters.
constexpr int ShortPathLength = 35;

bool ClipboardHasText() {
    // The clipboard may have no data object at all, so the pointer is tested before it is asked
    // for text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// What two paths are compared by: the file they name, so that a link, a
// "..", or a second spelling of the same file find the same window.
QString FileKey(const QString& path) {
    QFileInfo info(path);
    // The canonical path is empty when the file does not exist. The fallback then tidies the
    // absolute path as text alone, so "/a/../b" becomes "/b" but links are not followed.
    QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The client area, less its hold on Ctrl+Tab: QMdiArea watches the keys of
// the whole program and takes Ctrl+Tab to switch windows, but in a document
// that key belongs to the editor's key table. Ctrl+F6 switches instead.
class TClientArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            int key = static_cast<QKeyEvent*>(event)->key();
            // Returning false lets the event go on to the widget it was meant for. Control is held
            // back as well as Tab, because QMdiArea follows its press and release to start and end
            // the window switching.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Control) return false;
            break;
        }
        default: break;
        }
        return QMdiArea::eventFilter(object, event);
    }
};

} // namespace

TTSParent::TSpellCheckRun::TSpellCheckRun(TTSParent& frame) : frame_(frame) {
    // The flag changes before the signal goes out, so that a slot which reads SpellCheckActive
    // sees the new value. The destructor keeps the same order.
    frame_.SpellCheckActive = true;
    emit frame_.SpellCheckChanged();
}

TTSParent::TSpellCheckRun::~TSpellCheckRun() {
    frame_.SpellCheckActive = false;
    emit frame_.SpellCheckChanged();
}

// The order matters: FormCreate hands paths to VellSpell1 and makes the configuration dialog,
// which needs Configuration1 from BuildMenus. RebuildMenus comes last, when the menus it puts in
// the bar exist.
TTSParent::TTSParent(QWidget* parent) : QMainWindow(parent), recovery_(std::make_unique<TRecoverySession>()) {
    setObjectName(QStringLiteral("TSParent"));
    setWindowTitle(QStringLiteral("Tessaly v%1").arg(QString::fromLatin1(ProgramVersion)));
    client_ = new TClientArea(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(client_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1Popup(at); });
    connect(client_, &QMdiArea::subWindowActivated, this, &TTSParent::RebuildMenus);
    setCentralWidget(client_);
    setAcceptDrops(true);
    VellSpell1 = new TVellSpell(this);
    VellSpell1->Infrom = false;
    BuildMenus();
    FormCreate();
    RebuildMenus();
}

TTSParent::~TTSParent() {
    // The document windows go while the frame they refer to is still whole.
    disconnect(client_, nullptr, this, nullptr);
    // Children() returns a list of its own, so windows that leave the client area as they are
    // deleted do not disturb the loop.
    qDeleteAll(Children());
}

void TTSParent::FormCreate() {
    // Defaults go in first and the settings file is read over them. A load error is shown and the
    // start goes on.
    SetStartValues(*this, QCoreApplication::applicationDirPath());
    resize(800, 600);
    const QString error =
        LoadSettings(*this, SettingsFileName(), QGuiApplication::primaryScreen()->availableGeometry());
    if (!error.isEmpty()) QMessageBox::warning(this, QApplication::applicationName(), error);
    // The 800 x 600 size set above stays in force when the settings hold no valid bounds.
    if (FrameBounds.isValid()) setGeometry(FrameBounds);
    // The dialog attaches itself to the frame, so no pointer to it is kept here.
    new TConfig(*this);
    ApplyDictionaryPaths();
}

void TTSParent::ApplyDictionaryPaths() {
    // Both paths are set before WordsChanged(), so that the windows are not checked again with one
    // new dictionary and one old.
    VellSpell1->DictionaryMain = MainDictionaryPath();
    VellSpell1->DictionaryUser = UserDictionaryPath();
    // The underlines of every window are made again with these.
    VellSpell1->WordsChanged();
}

void TTSParent::FormDestroy() {
    // Every document was saved or its changes let go.
    recovery_->EndCleanly();
    // normalGeometry() gives the bounds of the restored window even when the frame is maximized,
    // so the next start does not take the full-screen size for the normal one.
    FrameBounds = normalGeometry();
    const QString error = SaveSettings(*this, SettingsFileName());
    if (!error.isEmpty()) QMessageBox::warning(this, QApplication::applicationName(), error);
}

// --- Menus ----------------------------------------------------------------------------------

void TTSParent::BuildMenus() {
    auto add = [this](QMenu* menu, const char* name, const QString& caption, auto handler,
                      QKeySequence key = QKeySequence()) {
        return AddMenuAction(menu, this, name, caption, handler, key);
    };

    File1 = new QMenu(tr("&File"), this);
    File1->setObjectName(QStringLiteral("File1"));
    connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
    New1 = add(
        File1, "New1", tr("&New"), [this] { NewChild(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = add(
        File1, "Open1", tr("&Open..."), [this] { Open1Click(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    File1->addSeparator();
    // The configuration dialog, made with the frame, connects here and
    // enables it.
    Configuration1 = File1->addAction(tr("Configuration..."));
    Configuration1->setObjectName(QStringLiteral("Configuration1"));
    Configuration1->setEnabled(false);
    Exit1 = add(File1, "Exit1", tr("E&xit"), [this] { Exit1Click(); });
    HistBar = File1->addSeparator();
    HistBar->setObjectName(QStringLiteral("HistBar"));
    HistBar->setVisible(false);
    // The items are made once, hidden and without text; FillHistoryItems gives them both later.
    // Each handler keeps the slot number and not a path, so it opens whatever History holds at the
    // click. HistoryCount must not exceed the four places of HistoryItems.
    for (int k = 0; k < HistoryCount; ++k) {
        HistoryItems[k] = add(File1, "", QString(), [this, k] { OpenFromHistory(k); });
        HistoryItems[k]->setObjectName(QStringLiteral("History%1").arg(k + 1));
        HistoryItems[k]->setVisible(false);
    }

    About1 = new QMenu(tr("&Help"), this);
    About1->setObjectName(QStringLiteral("About1"));
    About2 = add(About1, "About2", tr("&About Tessaly"), [this] { About2Click(); });
    HelpwithTessaly1 = add(
        About1, "HelpwithTessaly1", tr("&Help with Tessaly"), [this] { ShowHelp(this, QStringLiteral("INDEX")); },
        QKeySequence(Qt::Key_F1));

    Window1 = new QMenu(tr("&Window"), this);
    Window1->setObjectName(QStringLiteral("Window1"));
    connect(Window1, &QMenu::aboutToShow, this, [this] { Window1Click(); });
    Tile1 = add(Window1, "Tile1", tr("&Tile"), [this] { client_->tileSubWindows(); });
    Cascade1 = add(Window1, "Cascade1", tr("&Cascade"), [this] { client_->cascadeSubWindows(); });
    ArrangeIcons1 = add(Window1, "ArrangeIcons1", tr("&Arrange Icons"), [this] { ArrangeIcons1Click(); });
    Window1->addSeparator();
    NextWindow1 = add(
        Window1, "NextWindow1", tr("&Next Window"), [this] { client_->activateNextSubWindow(); },
        QKeySequence(Qt::CTRL | Qt::Key_F6));
    PreviousWindow1 = add(
        Window1, "PreviousWindow1", tr("&Previous Window"), [this] { client_->activatePreviousSubWindow(); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ClipboardNew1 = add(PopupMenu1, "ClipboardNew1", tr("Clipboard -> New"), [this] { ClipboardNew1Click(); });
    add(PopupMenu1, "Open2", tr("Open"), [this] { Open1Click(); });
    add(PopupMenu1, "New2", tr("New"), [this] { NewChild(); });
    Configuration2 = PopupMenu1->addAction(tr("Configuration"));
    Configuration2->setObjectName(QStringLiteral("Configuration2"));
    // Configuration1 is still disabled here, so Configuration2 starts disabled too and is enabled
    // along with it.
    Forward(Configuration2, Configuration1);
    Help1 = PopupMenu1->addAction(tr("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Forward(Help1, HelpwithTessaly1);
    add(PopupMenu1, "About3", tr("About"), [this] { About2Click(); });
    add(PopupMenu1, "Exit2", tr("Exit"), [this] { Exit1Click(); });
}

// The item has no handler of its own: its trigger runs the target's. QAction::changed reports any
// change of the target, not just the enabled state, so follow simply copies the state again. With
// item as the context object, the connection ends when item is destroyed.
void TTSParent::Forward(QAction* item, QAction* target) {
    connect(item, &QAction::triggered, target, &QAction::trigger);
    auto follow = [item, target] { item->setEnabled(target->isEnabled()); };
    connect(target, &QAction::changed, item, follow);
    follow();
}

// Collects the wanted menus in order and touches the bar only if they differ from what it shows,
// so switching between windows with the same set causes no flicker. Clearing the bar takes the
// menus out of it without deleting them.
void TTSParent::RebuildMenus() {
    QList<QMenu*> wanted;
    if (TTSChild* child = ActiveChild()) {
        for (QMenu* menu : child->Menus()) wanted.append(menu);
    } else {
        wanted.append(File1);
    }
    wanted.append(About1);
    wanted.append(Window1);
    QList<QAction*> actions;
    for (QMenu* menu : wanted) actions.append(menu->menuAction());
    if (menuBar()->actions() == actions) return;
    menuBar()->clear();
    for (QMenu* menu : wanted) menuBar()->addMenu(menu);
}

void TTSParent::FillHistoryItems(const std::array<QAction*, 4>& items, QAction* bar) const {
    bool any = false;
    for (int k = 0; k < HistoryCount; ++k) {
        const QString& path = History[k];
        // A "&" in a path is a character of the name, not an accelerator.
        items[k]->setText(ShortenPath(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
        items[k]->setToolTip(path);
        items[k]->setVisible(!path.isEmpty());
        any = any || !path.isEmpty();
    }
    bar->setVisible(any);
}

void TTSParent::File1Click() { FillHistoryItems(HistoryItems, HistBar); }

void TTSParent::Window1Click() {
    const QList<TTSChild*> children = Children();
    for (QAction* action : {Tile1, Cascade1, ArrangeIcons1, NextWindow1, PreviousWindow1})
        action->setEnabled(!children.isEmpty());
    // The items of the previous opening are deleted, which also takes them out of the menu. The
    // list must be cleared straight after, or the next opening would delete the same items twice.
    qDeleteAll(windowItems_);
    windowItems_.clear();
    if (children.isEmpty()) return;
    windowItems_.append(Window1->addSeparator());
    TTSChild* active = ActiveChild();
    int number = 0;
    for (TTSChild* child : children) {
        ++number;
        QString caption = child->Caption().replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (child->isWindowModified()) caption += QLatin1Char('*');
        // The first nine windows get their digit as accelerator, as in "&3 notes.txt"; from the
        // tenth on the caption stands alone. The number is put in before the caption, so a "%1" in
        // a file name is not taken for a place marker.
        QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption) : caption;
        QAction* item = Window1->addAction(text);
        item->setCheckable(true);
        item->setChecked(child == active);
        // The item lives until the menu is next opened, and its window may be gone by then; the
        // QPointer turns null in that case and the click does nothing.
        QPointer<TTSChild> target(child);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target) ActivateChild(*target);
        });
        windowItems_.append(item);
    }
}

void TTSParent::PopupMenu1Popup(const QPoint& at) {
    ClipboardNew1->setEnabled(ClipboardHasText());
    // QMdiArea is a scroll area, for which Qt gives the menu position in viewport coordinates, so
    // the viewport does the mapping.
    PopupMenu1->exec(client_->viewport()->mapToGlobal(at));
}

// --- Document windows ------------------------------------------------------------------------

QList<TTSChild*> TTSParent::Children() const {
    QList<TTSChild*> children;
    for (QMdiSubWindow* window : client_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<TTSChild*>(window)) children.append(child);
    return children;
}

// activeSubWindow() would be null whenever the frame is not the active window, so
// currentSubWindow() is used. The cast passes a null on.
TTSChild* TTSParent::ActiveChild() const { return qobject_cast<TTSChild*>(client_->currentSubWindow()); }

void TTSParent::ActivateChild(TTSChild& child) {
    if (child.isMinimized()) child.showNormal();
    client_->setActiveSubWindow(&child);
}

// The client area takes ownership of the window when it is added. The link to RebuildMenus is
// queued because destroyed is emitted in the middle of the destruction; the menus are rebuilt from
// the event loop, after the window has left the area.
TTSChild* TTSParent::AddChild() {
    auto* child = new TTSChild(*this);
    client_->addSubWindow(child);
    child->FormCreate();
    // Its menus leave the menu bar with it.
    connect(child, &QObject::destroyed, this, &TTSParent::RebuildMenus, Qt::QueuedConnection);
    if (OpenMaximized)
        child->showMaximized();
    else
        child->show();
    client_->setActiveSubWindow(child);
    return child;
}

TTSChild* TTSParent::NewChild() {
    TTSChild* child = AddChild();
    child->SetCaption(tr("Untitled %1").arg(UntitledCount));
    // The counter has 16 bits, so "Untitled 65535" is followed by "Untitled 0".
    ++UntitledCount;
    return child;
}

// Does not look for a window that already has the file; the callers here do that first with
// ActivateIfOpen. A file read up to the limit keeps its window but is not added to the recent
// files.
TTSChild* TTSParent::OpenInNewChild(const QString& path) {
    TTSChild* child = AddChild();
    QString why;
    switch (child->LoadDocument(path, why)) {
    case TTextReadStatus::Complete: AddToHistory(path); return child;
    case TTextReadStatus::LimitReached:
        // What was read stays open to be looked at or saved elsewhere.
        ShowOpenError(path, why);
        return child;
    case TTextReadStatus::NulByte:
    case TTextReadStatus::ReadFailed: break;
    }
    // The empty window goes before the message is shown, so it does not stand behind the box.
    delete child;
    ShowOpenError(path, why);
    return nullptr;
}

void TTSParent::OpenFiles(const QStringList& names) {
    for (const QString& name : names) {
        const QString path = QFileInfo(name).absoluteFilePath();
        if (ActivateIfOpen(path)) continue;
        // LastDir moves only when a new window was opened, also for a partly read file:
        // "/docs/a.txt" makes it "/docs/". A failed file, or one that was open already, leaves it
        // alone.
        if (OpenInNewChild(path)) LastDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    }
}

void TTSParent::Open1Click() {
    QFileDialog dialog(this, tr("Open"), LastDir);
    dialog.setNameFilters(QtNameFilters(OpenFilter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return;
    OpenFiles(dialog.selectedFiles());
}

void TTSParent::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again after a minimise; the files open once, after
    // the frame is on the screen.
    if (!commandLine_.isEmpty()) QMetaObject::invokeMethod(this, &TTSParent::FormShow, Qt::QueuedConnection);
}

void TTSParent::FormShow() {
    QStringList names;
    // The names are taken out of the member before any file opens. A message box below runs its
    // own event loop, and a show event arriving there must not find them again.
    names.swap(commandLine_);
    for (const QString& name : names) {
        const QString path = QFileInfo(name).absoluteFilePath();
        if (!QFileInfo::exists(path))
            ShowOpenError(name);
        else if (!ActivateIfOpen(path))
            OpenInNewChild(path);
    }
}

void TTSParent::ShowOpenError(const QString& name, const QString& why) {
    TFileError box(this, name, why);
    box.exec();
}

// --- Recent files ------------------------------------------------------------------------------

void TTSParent::AddToHistory(const QString& path) {
    if (path.isEmpty()) return;
    // Files on the floppy drives of old were not remembered.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') &&
        (path[0].toUpper() == QLatin1Char('A') || path[0].toUpper() == QLatin1Char('B')))
        return;
    // A path cut to the stored length would name another file, or none.
    if (path.size() > MaxHistoryLength) return;
    // Paths are compared here as plain text. With a, b, c, d in the list, adding c finds slot 2,
    // moves b and a down and gives c, a, b, d; adding e finds nothing and gives e, a, b, c.
    int found = -1;
    for (int k = 0; k < HistoryCount; ++k)
        if (History[k] == path) found = k;
    if (found == 0) return;
    // Not found: every entry moves down and the last drops out.
    for (int k = found < 0 ? HistoryCount - 1 : found; k > 0; --k) History[k] = History[k - 1];
    History[0] = path;
}

QString TTSParent::ShortenPath(const QString& path) {
    // A path of 35 characters or more is cut, by characters and not at a slash.
    // "/home/user/projects/reports/summary.txt" has 39: the name takes 11 and ".../" takes 4, so
    // 20 are left for the directory and the result is "/home/user/projects/.../summary.txt". A
    // name of 31 characters or more leaves nothing of the directory.
    if (path.size() < ShortPathLength) return path;
    int slash = path.lastIndexOf(QLatin1Char('/'));
    QString directory = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    while (!directory.isEmpty() && directory.size() + name.size() + 4 > ShortPathLength) directory.chop(1);
    return directory + QStringLiteral(".../") + name;
}

void TTSParent::OpenFromHistory(int index) {
    if (index < 0 || index >= HistoryCount || History[index].isEmpty()) {
        ShowOpenError(QString());
        return;
    }
    // A copy is needed, because opening the file calls AddToHistory, which moves the entries of
    // History while the path is still in use. A missing file is reported and stays in the list.
    const QString path = History[index];
    if (!QFileInfo::exists(path))
        ShowOpenError(path);
    else if (!ActivateIfOpen(path))
        OpenInNewChild(path);
}

bool TTSParent::ActivateIfOpen(const QString& path) {
    const QString key = FileKey(path);
    for (TTSChild* child : Children()) {
        // A window with an empty DocPath() has no file to compare and is passed over.
        if (!child->DocPath().isEmpty() && FileKey(child->DocPath()) == key) {
            ActivateChild(*child);
            return true;
        }
    }
    return false;
}

// --- Other commands ------------------------------------------------------------------------------

void TTSParent::ClipboardNew1Click() {
    TTSChild* child = NewChild();
    // An exception must not travel up through Qt's event handling, so it is reported here. The new
    // window stays open even if the paste fails.
    try {
        child->Editor().ClipboardPaste();
    } catch (const std::exception& error) {
        TTedWidget::ReportException(child, error);
    }
    child->UpdateModifiedMark();
}

void TTSParent::About2Click() {
    TAboutForm about(this);
    about.exec();
}

// close() sends a close event, so leaving by the menu asks the same questions as the window's
// close button.
void TTSParent::Exit1Click() { close(); }

void TTSParent::ArrangeIcons1Click() {
    // The minimized windows line up along the bottom, left to right, in
    // rows upwards.
    const int width = client_->viewport()->width();
    int x = 0;
    int rowBottom = client_->viewport()->height();
    int rowHeight = 0;
    for (TTSChild* child : Children()) {
        if (!child->isMinimized()) continue;
        const QSize size = child->size();
        // With a viewport of 500 x 300 and windows of 200 x 30, two stand at y 270; the third
        // would end at 600, so it starts a row at y 240. The test for x > 0 keeps a window wider
        // than the viewport from skipping a row that is still empty.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        child->move(x, rowBottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

bool TTSParent::CloseAllChildren() {
    const QList<TTSChild*> children = Children();
    // "No to All" answers for this close only.
    NoToAll = false;
    // all_of stops at the first refusal and is true for an empty list. Each window learns whether
    // it is one of several.
    bool agreed = std::all_of(children.begin(), children.end(), [several = children.size() > 1](TTSChild* child) {
        return child->FormCloseQuery(several);
    });
    NoToAll = false;
    // Closing is a second pass, so a refusal by the last window leaves the earlier ones open too.
    if (agreed)
        for (TTSChild* child : children) child->CloseAgreed();
    return agreed;
}

void TTSParent::closeEvent(QCloseEvent* event) {
    // QMainWindow asks no document window, and QMdiArea's own close-all
    // goes on asking after a refusal: each is asked here, in turn.
    if (!CloseAllChildren()) {
        event->ignore();
        return;
    }
    // This ends the recovery session and saves the settings, so it must not run while a document
    // can still refuse the close.
    FormDestroy();
    event->accept();
}

// --- Dropped files -----------------------------------------------------------------------------------

namespace {

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    // Links that are not local files are left out, so a drag of web addresses alone gives an empty
    // list and is not accepted.
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

} // namespace

void TTSParent::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TTSParent::dropEvent(QDropEvent* event) {
    // The list is copied out of the event, whose data may be gone when the queued call runs.
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    activateWindow();
    // The files open after the drop is over: the program that dragged them
    // waits until the drop returns.
    QMetaObject::invokeMethod(
        this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
}
