/*
 * Runs a tabbed text editor window in which each tab holds one TTedWidget with its own editor.
 * Menu commands act on the tab in front, found anew through CurrentEditor at each use. The editors
 * report back through OnChange and OnShowStatus, which keep the tab's modified mark and the status
 * line up to date. Closing a tab or the window goes through MayClose, which relies on the bool
 * results of the save methods to know whether a document may go.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>

#include "editor/qt/TedWidget.h"
#include "text/TextFile.h"

namespace {

// The wrap column a document starts with when the settings name none.
constexpr int DefaultWrapColumns = 80;
constexpr int EditorFontSize = 10;

// File names go to the text code as bytes in the encoding Qt uses for the file system; FromLocal
// is the way back for showing them.
std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FromLocal(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent), tabs(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Tessaly"));
    tabs->setDocumentMode(true);
    tabs->setTabsClosable(true);
    tabs->setMovable(true);
    setCentralWidget(tabs);
    // No tab is added in this constructor, so CurrentChanged first runs when the labels and
    // actions made below exist.
    connect(tabs, &QTabWidget::currentChanged, this, [this] { CurrentChanged(); });
    connect(tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        auto* widget = qobject_cast<TTedWidget*>(tabs->widget(index));
        // The widget is held by pointer because MayClose may bring another tab to the front and
        // open dialogs. Deleting a page also takes its tab out of the tab widget.
        if (widget && MayClose(*widget)) delete widget;
    });

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* open = file->addAction(tr("&Open..."), this, [this] {
        // A cancelled dialog returns an empty list, and OpenFiles then does nothing.
        OpenFiles(QFileDialog::getOpenFileNames(this, tr("Open"), QString(), tr("Text files (*.txt);;All files (*)")));
    });
    open->setObjectName(QStringLiteral("Open1"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* save = file->addAction(tr("&Save"), this, [this] { Save1Click(); });
    save->setObjectName(QStringLiteral("Save1"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(tr("Save &As..."), this, [this] { SaveAs1Click(); })->setObjectName(QStringLiteral("SaveAs1"));
    file->addSeparator();
    // Quitting goes through close and so through closeEvent, which asks about unsaved documents.
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("Exit1"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    connect(edit, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
    // The shortcuts work whatever the menu last showed; each command checks
    // for itself whether it has something to act on.
    connect(edit, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : {Undo1, Redo1, Cut1, Copy1, Paste1}) action->setEnabled(true);
    });
    // Wraps an editor operation into a menu handler. The editor is looked up when the command
    // runs, not when the menu is built, and without a document nothing happens. Exceptions are
    // reported here, since they must not travel out through Qt's event handling. The operation is
    // captured by value because the parameter is gone by the time the handler runs.
    auto onEditor = [this](auto operation) {
        return [this, operation] {
            if (TTedWidget* widget = CurrentEditor()) {
                try {
                    operation(widget->Editor());
                } catch (const std::exception& error) {
                    TTedWidget::ReportException(this, error);
                }
            }
        };
    };
    Undo1 = edit->addAction(tr("&Undo"), this, onEditor([](TTedTextFileEditor& e) {
                                if (e.UndoAvailable()) e.UndoLast();
                            }));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = edit->addAction(tr("&Redo"), this, onEditor([](TTedTextFileEditor& e) {
                                if (e.RedoAvailable()) e.RedoNext();
                            }));
    edit->addSeparator();
    Cut1 = edit->addAction(tr("Cu&t"), this, onEditor([](TTedTextFileEditor& e) {
                               if (e.HasSelection()) e.ClipboardCut();
                           }));
    Cut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = edit->addAction(tr("&Copy"), this, onEditor([](TTedTextFileEditor& e) {
                                if (e.HasSelection()) e.ClipboardCopy();
                            }));
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = edit->addAction(tr("&Paste"), this, onEditor([](TTedTextFileEditor& e) {
                                 if (ClipboardHasText()) e.ClipboardPaste();
                             }));
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Cut1->setObjectName(QStringLiteral("Cut1"));
    Copy1->setObjectName(QStringLiteral("Copy1"));
    Paste1->setObjectName(QStringLiteral("Paste1"));

    // The status line: "Line: ", "Col:", "Mode:" each before its value.
    LabelLine = new QLabel(QStringLiteral("0"));
    LabelColumn = new QLabel(QStringLiteral("0"));
    LabelInsMode = new QLabel(QStringLiteral("Insert"));
    LabelLine->setObjectName(QStringLiteral("LabelLine"));
    LabelColumn->setObjectName(QStringLiteral("LabelColumn"));
    LabelInsMode->setObjectName(QStringLiteral("LabelInsMode"));
    // Room for seven digits of line and five of column keeps the labels to the right from shifting
    // as the numbers grow.
    LabelLine->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    LabelColumn->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    for (QWidget* w : {static_cast<QWidget*>(new QLabel(QStringLiteral("Line: "))), static_cast<QWidget*>(LabelLine),
                       static_cast<QWidget*>(new QLabel(QStringLiteral("Col:"))), static_cast<QWidget*>(LabelColumn),
                       static_cast<QWidget*>(new QLabel(QStringLiteral("Mode:"))), static_cast<QWidget*>(LabelInsMode)})
        statusBar()->addWidget(w);
    resize(800, 600);
}

// Null when there is no tab; callers have to check.
TTedWidget* TMainWindow::CurrentEditor() const { return qobject_cast<TTedWidget*>(tabs->currentWidget()); }

void TMainWindow::SetUpEditor(TTedWidget& widget) {
    // As a document window sets up its editor.
    TTedTextFileEditor& editor = widget.Editor();
    editor.SetBackupExt("BAK");
    widget.CaretOvr().SetShape(csBlock);
    widget.FixedFont().SetName(TTedFixedFont::SystemFixedFamily());
    widget.FixedFont().SetSize(EditorFontSize);
    editor.SetHideSelection(false);
    widget.HighlightColors().SetUseDefault(true);
    editor.SetLeftMargin(5);
    editor.SetRightMargin(5);
    editor.SetTabType(ttSmart);
    editor.SetWantTab(true);
    editor.SetWordWrap(true);
    editor.SetWrapColumn(DefaultWrapColumns);
    // The handlers capture the widget, because it is what the tab widget can look up to find the
    // document's tab.
    editor.OnShowStatus = [this, &widget](TTedCustomEditor&, int line, int column) {
        EditorShowStatus(widget, line, column);
    };
    editor.OnChange = [this, &widget](TTedCustomEditor&) { UpdateCaption(widget); };
}

// The editor is set up before its tab is added: adding the first tab makes it current, and
// CurrentChanged then uses the editor at once.
TTedWidget* TMainWindow::AddEditor(const QString& caption) {
    auto* widget = new TTedWidget(tabs);
    SetUpEditor(*widget);
    int index = tabs->addTab(widget, caption);
    tabs->setCurrentIndex(index);
    widget->setFocus();
    return widget;
}

TTedWidget* TMainWindow::NewDocument() {
    // The count only goes up here, so closing Untitled 2 does not free its number for the next
    // document.
    TTedWidget* widget = AddEditor(tr("Untitled %1").arg(++untitledCount));
    widget->Editor().ClearAll(true);
    return widget;
}

// Each name gets its tab first, because the loader reads straight into an editor. A complete read
// keeps the tab silently, a read stopped by a limit keeps it with a warning, and the other results
// warn and remove it. A file that fails does not stop the ones after it.
void TMainWindow::OpenFiles(const QStringList& names) {
    for (const QString& name : names) {
        TTedWidget* widget = AddEditor(QFileInfo(name).fileName());
        TTextReadResult result;
        try {
            result = LoadTextFile(widget->Editor(), LocalName(name));
        } catch (const std::exception& error) {
            // The text's limits stopped the loading: what was read stays.
            TTedWidget::ReportException(this, error);
            // No result was returned, so there is no status to look at below.
            continue;
        }
        if (result.Status == TTextReadStatus::Complete) continue;
        QMessageBox::warning(this, tr("Open File Error"),
                             tr("Could Not Open File") + QLatin1Char('\n') +
                                 FromLocal(TextReadProblem(result, LocalName(name))));
        // A refused file (a NUL byte) is no more open than an unreadable one.
        if (result.Status != TTextReadStatus::LimitReached) delete widget;
    }
}

// True only when the document was written. MayClose counts on this: a cancelled or failed save
// must come back as false, or the text would be closed unsaved.
bool TMainWindow::Save1Click() {
    TTedWidget* widget = CurrentEditor();
    if (!widget) return false;
    const std::string& name = widget->Editor().FileName();
    if (name.empty()) return SaveAs1Click();
    return SaveAs(*widget, FromLocal(name));
}

bool TMainWindow::SaveAs1Click() {
    TTedWidget* widget = CurrentEditor();
    if (!widget) return false;
    QString name = QFileDialog::getSaveFileName(this, tr("Save As"), FromLocal(widget->Editor().FileName()),
                                                tr("Text files (*.txt);;All files (*)"));
    // An empty name means the user cancelled.
    if (name.isEmpty()) return false;
    return SaveAs(*widget, name);
}

bool TMainWindow::SaveAs(TTedWidget& widget, const QString& name) {
    TTedTextFileEditor& editor = widget.Editor();
    try {
        // Written under the new name before the editor takes that name, so a failed write leaves
        // the document tied to its old file.
        editor.SaveFile(LocalName(name));
    } catch (const std::exception& error) {
        // The document keeps its name and stays modified.
        TTedWidget::ReportException(this, error);
        return false;
    }
    editor.SetFileName(LocalName(name));
    // This drops any asterisk along with the old name; UpdateCaption puts one back if the editor
    // still counts as modified.
    tabs->setTabText(tabs->indexOf(&widget), QFileInfo(name).fileName());
    UpdateCaption(widget);
    return true;
}

// True when the document can be dropped: it is unmodified, was saved just now, or the user chose
// No. It deletes nothing itself.
bool TMainWindow::MayClose(TTedWidget& widget) {
    if (!widget.Editor().Dirty()) return true;
    // Besides showing the user which document is meant, this is needed for the save below:
    // Save1Click saves the current tab, not the widget passed here.
    tabs->setCurrentWidget(&widget);
    QString name = widget.Editor().FileName().empty() ? tabs->tabText(tabs->indexOf(&widget))
                                                      : FromLocal(widget.Editor().FileName());
    auto answer = QMessageBox::question(this, tr("Save Changes"), tr("Save changes to %1?").arg(name),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) return Save1Click();
    return true;
}

// Asks about the modified documents in tab order, and the first refusal keeps the window open. No
// tab is removed on the way, so the indexes stay valid, and a document answered with No is still
// there with its changes if a later one is cancelled.
void TMainWindow::closeEvent(QCloseEvent* event) {
    for (int i = 0; i < tabs->count(); ++i) {
        auto* widget = qobject_cast<TTedWidget*>(tabs->widget(i));
        if (widget && !MayClose(*widget)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TMainWindow::UpdateCaption(TTedWidget& widget) {
    int index = tabs->indexOf(&widget);
    // The editor can report before its tab exists, since AddEditor sets the handlers first.
    if (index < 0) return;
    QString text = tabs->tabText(index);
    bool marked = text.endsWith(QLatin1Char('*'));
    bool dirty = widget.Editor().Dirty();
    // The text is touched only when the mark and the state differ: "a.txt" becomes "a.txt*" at the
    // first change and stays so through later ones, and chopping one character brings "a.txt"
    // back.
    if (dirty && !marked)
        tabs->setTabText(index, text + QLatin1Char('*'));
    else if (!dirty && marked)
        tabs->setTabText(index, text.chopped(1));
}

// Runs just before the Edit menu opens. Without a document each test is false and all five items
// are grey until the menu closes.
void TMainWindow::Edit1Click() {
    TTedWidget* widget = CurrentEditor();
    bool selection = widget && widget->Editor().HasSelection();
    Cut1->setEnabled(selection);
    Copy1->setEnabled(selection);
    Undo1->setEnabled(widget && widget->Editor().UndoAvailable());
    Redo1->setEnabled(widget && widget->Editor().RedoAvailable());
    Paste1->setEnabled(widget && ClipboardHasText());
}

void TMainWindow::EditorShowStatus(TTedWidget& widget, int Line, int Column) {
    UpdateCaption(widget);
    // The mark is updated for any document, but the status line belongs to the one in front, so
    // reports from other tabs stop here.
    if (&widget != CurrentEditor()) return;
    LabelLine->setText(QString::number(Line));
    LabelColumn->setText(QString::number(Column));
    LabelInsMode->setText(widget.Editor().InsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
}

// Runs on each change of the front tab, also when the last one goes and there is no editor. The
// labels are written only in EditorShowStatus, so the editor is asked to place its caret instead
// of being read here.
void TMainWindow::CurrentChanged() {
    // The status line follows the document on show.
    if (TTedWidget* widget = CurrentEditor()) widget->Editor().PlaceCaret();
}
