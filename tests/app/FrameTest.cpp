// The frame window: recent files, finding an open document, the command
// line, the menu bar that follows the active document, the close of the
// frame with its save prompts, and the keys that switch windows.

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBrowser>
#include <QUrl>

#include <vector>

#include "app/Config.h"
#include "app/HelpWindow.h"
#include "tests/app/FrameFixture.h"

namespace {

// Titles come back in bar order with their ampersands kept, so a comparison checks the order of
// the menus and their access keys as well as their names.
QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) titles.append(action->text());
    return titles;
}

// Copies every slot, empty ones included, so a comparison also sees that unused places hold empty
// strings.
QStringList HistoryList(const TTSParent& frame) { return {frame.History.begin(), frame.History.end()}; }

// Each case adds its paths in turn to an empty history and compares all four slots afterwards.
// Adding a path again moves it to the front instead of listing it twice.
TEST_F(TFrameTest, HistoryKeepsFourPathsMostRecentFirst) {
    struct TCase {
        std::vector<QString> added;
        QStringList expected;
    };
    // The ampersand in the third path must come back single: the history holds plain paths, and
    // doubling is left to the menu text.
    const QString a = QStringLiteral("/d/A.txt"), b = QStringLiteral("/d/b.txt"), c = QStringLiteral("/d/c&d.txt"),
                  d = QStringLiteral("/d/d.txt"), e = QStringLiteral("/d/e.txt");
    const std::vector<TCase> cases = {
        {{a}, {a, "", "", ""}},
        {{a, a}, {a, "", "", ""}},
        {{a, b}, {b, a, "", ""}},
        // The fifth distinct file pushes the oldest out.
        {{a, b, c, d, e}, {e, d, c, b}},
        // The third entry goes to the top; the two above it move down.
        {{a, b, c, d, b}, {b, d, c, a}},
        // Paths keep their case and are compared exactly.
        {{a, QStringLiteral("/d/a.txt")}, {"/d/a.txt", a, "", ""}},
        // Nothing to remember: an empty path, a floppy drive, a path too
        // long to be stored whole.
        {{a, "", "a:x.txt", "B:\\y.txt", "/" + QString(TTSSettings::MaxHistoryLength, QLatin1Char('x'))},
         {a, "", "", ""}},
    };
    for (const TCase& test : cases) {
        // One frame serves the whole table, so entries of the previous case must go first or they
        // would fill the lower slots.
        frame.History = {};
        for (const QString& path : test.added) frame.AddToHistory(path);
        // The last path added names the case in a failure, so a case needs at least one path.
        EXPECT_EQ(HistoryList(frame), test.expected) << test.added.back().toStdString();
    }
}

// The file name is kept whole and the directory gives way. In the third case Report.txt takes 10
// characters and "/..." takes 4, which leaves 21 of 35 for the start of the directory:
// "/home/user/projects/d".
TEST_F(TFrameTest, ShortenPathCutsTheDirectoryToFit) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"/home/user/notes.txt", "/home/user/notes.txt"},
        // 34 characters stay whole.
        {"/home/user/projects/abc/defgh.Text", "/home/user/projects/abc/defgh.Text"},
        {"/home/user/projects/documents/letters/2024/Report.txt", "/home/user/projects/d.../Report.txt"},
        // A name longer than 31 characters keeps nothing of its directory.
        {"/a/b/an-exceedingly-long-file-name-of-40.txt", ".../an-exceedingly-long-file-name-of-40.txt"},
    };
    for (const auto& [path, shown] : cases) {
        EXPECT_EQ(TTSParent::ShortenPath(path), shown);
        // The limit is 35 characters unless the name alone needs more. The last name has 39, so
        // with ".../" before it the result may reach 43.
        EXPECT_LE(TTSParent::ShortenPath(path).size(), std::max<qsizetype>(35, QFileInfo(path).fileName().size() + 4));
    }
}

TEST_F(TFrameTest, HistoryItemsShowAmpersandsAndOpenByTheirPlace) {
    // Two paths whose shortened forms are equal: each item opens its own.
    const QString deep = QString(30, QLatin1Char('d'));
    // The directories differ only in the digit after thirty letters. With a name of 7 characters,
    // 24 of the directory are shown, so the cut falls before the digit and both paths shorten to
    // the same text.
    ASSERT_TRUE(QDir(files.path()).mkpath(deep + "1") && QDir(files.path()).mkpath(deep + "2"));
    const QString first = Write(deep + "1/R&D.txt", "one");
    const QString second = Write(deep + "2/R&D.txt", "two");
    frame.AddToHistory(first);
    // Added last, the second path takes place 0 and pushes the first to place 1.
    frame.AddToHistory(second);
    // Emitted by hand, so the handlers of the menu run at once without a popup that would wait for
    // input.
    emit frame.File1->aboutToShow();
    EXPECT_TRUE(frame.HistBar->isVisible());
    EXPECT_TRUE(frame.HistoryItems[0]->isVisible() && frame.HistoryItems[1]->isVisible());
    EXPECT_FALSE(frame.HistoryItems[2]->isVisible());
    EXPECT_EQ(frame.HistoryItems[0]->text(), frame.HistoryItems[1]->text());
    // In a menu text a single ampersand marks the access key; it takes two to show one.
    EXPECT_TRUE(frame.HistoryItems[0]->text().endsWith(QStringLiteral("/R&&D.txt")));
    // The texts of the two items are equal, so only the place can tell which file is meant. Place
    // 1 is the path added first.
    frame.HistoryItems[1]->trigger();
    TTSChild* child = frame.ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->DocPath(), first);
    EXPECT_EQ(std::string(child->Editor().ParaText(1)), "one");
}

TEST_F(TFrameTest, AMissingHistoryFileIsReportedAndStaysListed) {
    const QString gone = files.filePath(QStringLiteral("gone.txt"));
    frame.AddToHistory(gone);
    QString message;
    // Must be set before the file is opened: the dialog blocks the call below, and the answer runs
    // from a timer inside the dialog's own event loop.
    Answer([&message](QDialog& dialog) {
        message = dialog.findChild<QLabel*>(QStringLiteral("FNameLabel"))->text();
        dialog.accept();
    });
    frame.OpenFromHistory(0);
    EXPECT_EQ(message, gone);
    EXPECT_TRUE(frame.Children().isEmpty());
    // A file that can't be opened now keeps its place, and no empty window is left behind for it.
    EXPECT_EQ(frame.History[0], gone);
}

TEST_F(TFrameTest, AFileIsFoundOpenUnderAnyOfItsNames) {
    const QString path = Write("notes.txt", "text");
    const QString link = files.filePath(QStringLiteral("link.txt"));
    // The link has another path but leads to the same file, so comparing path texts would not find
    // the open document.
    ASSERT_TRUE(QFile::link(path, link));
    frame.OpenFiles({path});
    ASSERT_EQ(frame.Children().size(), 1);
    // A second window takes the activation, so that finding the file has to switch back to the
    // first.
    frame.NewChild();
    // The third name passes through a directory "sub" that is never created, so its dots have to
    // be resolved in the text of the path; the file system could not follow it.
    for (const QString& name : {path, link, files.path() + "/./sub/../notes.txt"}) {
        EXPECT_TRUE(frame.ActivateIfOpen(name)) << name.toStdString();
        EXPECT_EQ(frame.ActiveChild(), frame.Children().first());
        // Moves the activation away again; otherwise the next name would find the right window
        // active without doing anything.
        frame.Client()->setActiveSubWindow(frame.Children().last());
    }
    EXPECT_FALSE(frame.ActivateIfOpen(files.filePath(QStringLiteral("other.txt"))));
    // Opening by the link activates the window that is there, so the count stays at two.
    frame.OpenFiles({link});
    EXPECT_EQ(frame.Children().size(), 2);
}

TEST_F(TFrameTest, CommandLineFilesOpenOnceAfterTheFrameShows) {
    const QString path = Write("one.txt", "1");
    const QString link = files.filePath(QStringLiteral("same.txt"));
    ASSERT_TRUE(QFile::link(path, link));
    const QString other = Write("two.txt", "2");
    QString message;
    // One file is missing, so one answer is set. A further dialog would have nobody to close it.
    Answer([&message](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) message += label->text() + QLatin1Char('|');
        dialog.accept();
    });
    // Five arguments give two windows: the missing file gives a message, while the link and the
    // repeated path both lead to the file already open.
    frame.SetCommandLineFiles({path, QStringLiteral("missing.txt"), link, other, path});
    // The fixture has shown the frame already, so it is hidden first to get a fresh show event
    // after the files are set.
    frame.hide();
    frame.show();
    // Waits with the event loop running, which the opening of the files and the answer to the
    // message may both need.
    QTRY_COMPARE(frame.Children().size(), 2);
    EXPECT_TRUE(message.contains(QStringLiteral("missing.txt"))) << message.toStdString();
    // Show events come again: the files do not open again.
    frame.showMinimized();
    frame.showNormal();
    // Gives a second opening, if one were queued by the show events, the chance to happen before
    // the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(frame.Children().size(), 2);
    EXPECT_EQ(frame.Children()[0]->DocPath(), path);
    EXPECT_EQ(frame.Children()[1]->DocPath(), other);
    // The title is the bare file name. Qt replaces "[*]" with the modified mark only on display,
    // so the property still holds the placeholder.
    EXPECT_EQ(frame.Children()[1]->windowTitle(), QStringLiteral("two.txt[*]"));
}

TEST_F(TFrameTest, TheMenuBarShowsTheActiveDocumentsMenus) {
    const QStringList frameMenus = {"&File", "&Help", "&Window"};
    EXPECT_EQ(MenuTitles(frame.menuBar()), frameMenus);
    // Frame and documents both title their menu "&File", so the texts can't tell whose it is; the
    // action of the menu can.
    EXPECT_EQ(frame.menuBar()->actions().first(), frame.File1->menuAction());
    TTSChild* first = frame.NewChild();
    TTSChild* second = frame.NewChild();
    // The document puts its own menus between File and Help, while Help and Window keep their
    // places at the end. The second window is active because it was made last.
    EXPECT_EQ(MenuTitles(frame.menuBar()), QStringList({"&File", "&Edit", "&Search", "S&pelling", "&Help", "&Window"}));
    EXPECT_EQ(frame.menuBar()->actions().first(), second->File1->menuAction());
    frame.Client()->setActiveSubWindow(first);
    EXPECT_EQ(frame.menuBar()->actions().first(), first->File1->menuAction());
    first->close();
    second->close();
    // Polled, since the bar may fall back to the frame's menus only after the events of the two
    // closes have run.
    QTRY_COMPARE(MenuTitles(frame.menuBar()), frameMenus);
    EXPECT_EQ(frame.menuBar()->actions().first(), frame.File1->menuAction());
}

// Follows forty new windows with the same rule the frame is expected to use: each opens 15 pixels
// lower, at the left edge, until it would come too near the bottom.
TEST_F(TFrameTest, DocumentWindowsStepDownAndStartAgainAtTheTop) {
    const int clientHeight = frame.Client()->viewport()->height();
    // Divided before multiplied, as whole numbers: a frame 602 high gives 150 * 3 = 450, not 451.
    // The order matters because the height is compared exactly.
    const int height = frame.frameGeometry().height() / 4 * 3;
    int expectedTop = 0;
    for (int i = 0; i < 40; ++i) {
        TTSChild* child = frame.NewChild();
        // Start again once the bottom edge would come within 10 pixels of the client's. With
        // height 450 in a client of 560, tops run 0, 15 and so on to 90; 105 would give 555, not
        // below 550, so it becomes 0.
        if (height + expectedTop >= clientHeight - 10) expectedTop = 0;
        // An assertion, because after one wrong step all later windows would fail too.
        ASSERT_EQ(child->geometry().top(), expectedTop) << i;
        EXPECT_EQ(child->geometry().left(), 0);
        EXPECT_EQ(child->height(), height);
        expectedTop += 15;
    }
    // Untitled documents are numbered as they are made, whatever place they take on the screen.
    EXPECT_EQ(frame.Children().last()->windowTitle(), QStringLiteral("Untitled 40[*]"));
}

TEST_F(TFrameTest, ClipboardNewPastesIntoTheNewWindow) {
    // An empty document is active beforehand, so a paste that went to the active window instead of
    // the new one would show.
    frame.NewChild();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\ntext"));
    frame.ClipboardNew1Click();
    ASSERT_EQ(frame.Children().size(), 2);
    TTedTextFileEditor& editor = frame.Children().last()->Editor();
    EXPECT_EQ(std::string(editor.ParaText(1)), "pasted");
    EXPECT_EQ(std::string(editor.ParaText(2)), "text");
    // Pasted text is not on disk yet, so the new window counts as changed, unlike one just loaded
    // from a file.
    EXPECT_TRUE(frame.Children().last()->isWindowModified());
    EXPECT_EQ(std::string(frame.Children().first()->Editor().ParaText(1)), "");
}

TEST_F(TFrameTest, CtrlTabStaysTheEditorsAndCtrlF6SwitchesWindows) {
    TTSChild* first = frame.NewChild();
    TTSChild* second = frame.NewChild();
    ASSERT_EQ(frame.ActiveChild(), second);
    second->EditorWidget().setFocus();
    // An MDI area of Qt takes Ctrl+Tab to cycle its windows. Here the key belongs to the editor,
    // so the active window must stay.
    QTest::keyClick(&second->EditorWidget(), Qt::Key_Tab, Qt::ControlModifier);
    // A switch that was only queued would take effect here, before the check.
    QApplication::processEvents();
    EXPECT_EQ(frame.ActiveChild(), second);
    QTest::keyClick(&second->EditorWidget(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(frame.ActiveChild(), first);
    // With two windows, a step in either direction lands on the other one.
    QTest::keyClick(&first->EditorWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frame.ActiveChild(), second);
}

TEST_F(TFrameTest, DroppedFilesOpenOnceEach) {
    const QString first = Write("drop1.txt", "1");
    const QString second = Write("drop2.txt", "2");
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Set to ignored first, so that an accepted event can only mean that the frame accepted it.
    // The second drag below does the same.
    refused.ignore();
    QApplication::sendEvent(&frame, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData dropped;
    // Four addresses give two windows: the repeated file is opened once, and the web address is
    // not a local file.
    dropped.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(first),
                     QUrl(QStringLiteral("https://example.org/page.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    // The files may open after the drop has returned, so the count is polled. The windows then
    // stand in the order of the drop.
    QTRY_COMPARE(frame.Children().size(), 2);
    EXPECT_EQ(frame.Children()[0]->DocPath(), first);
    EXPECT_EQ(frame.Children()[1]->DocPath(), second);
}

TEST_F(TFrameTest, HelpOpensTheManualInItsWindow) {
    frame.HelpwithTessaly1->trigger();
    // Found among the frame's children, which shows that the help window belongs to the frame.
    auto* help = frame.findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->Browser()->toPlainText().isEmpty());
}

TEST_F(TFrameTest, SecondWaysToAFrameCommandFollowIt) {
    TTSChild* child = frame.NewChild();
    int runs = 0;
    // Counted here instead of showing the configuration dialog.
    QObject::disconnect(frame.Configuration1, nullptr, frame.findChild<TConfig*>(), nullptr);
    QObject::connect(frame.Configuration1, &QAction::triggered, [&runs] { ++runs; });
    // The state is set on one action only; the document's item and the frame's second item have to
    // take it over in both directions.
    frame.Configuration1->setEnabled(false);
    EXPECT_FALSE(child->Configuration1->isEnabled());
    EXPECT_FALSE(frame.Configuration2->isEnabled());
    frame.Configuration1->setEnabled(true);
    EXPECT_TRUE(child->Configuration1->isEnabled());
    EXPECT_TRUE(frame.Configuration2->isEnabled());
    child->Configuration1->trigger();
    frame.Configuration2->trigger();
    // The counter hangs on the frame's first action, so two runs mean that each of the other items
    // triggered it exactly once.
    EXPECT_EQ(runs, 2);
}

TEST_F(TFrameTest, TheWindowMenuListsTheDocuments) {
    // The state of the menu is read after its handlers have run, as when a user opens it. Without
    // a document there is nothing to tile.
    emit frame.Window1->aboutToShow();
    EXPECT_FALSE(frame.Tile1->isEnabled());
    frame.NewChild();
    TTSChild* second = frame.NewChild();
    Type(*second, QStringLiteral("x"));
    emit frame.Window1->aboutToShow();
    EXPECT_TRUE(frame.Tile1->isEnabled());
    QStringList items;
    // Of the items in this menu, the checkable ones are the documents. The test adds "!" for the
    // checked one, so "&2 Untitled 2*!" reads as second, changed and active.
    for (QAction* action : frame.Window1->actions())
        if (action->isCheckable()) items.append(action->text() + (action->isChecked() ? "!" : ""));
    EXPECT_EQ(items, QStringList({"&1 Untitled 1", "&2 Untitled 2*!"}));
}

// --- Closing the frame --------------------------------------------------------------------

class TFrameCloseTest : public TFrameTest {
protected:
    QString pathA, pathB;
    // Not owned here. The tests follow these pointers only while the windows are still open; after
    // an agreed close they look at the files.
    TTSChild* a = nullptr;
    TTSChild* clean = nullptr;
    TTSChild* b = nullptr;

    // Opens a changed, an unchanged and a changed document, in that order, so a full close asks
    // twice and has to pass over the middle one. The caret starts at the top, so typing puts "1"
    // before "alpha" and "2" before "beta".
    void SetUp() override {
        TFrameTest::SetUp();
        pathA = Write("a.txt", "alpha\r\n");
        pathB = Write("b.txt", "beta\r\n");
        a = Open(pathA);
        clean = frame.NewChild();
        b = Open(pathB);
        Type(*a, QStringLiteral("1"));
        Type(*b, QStringLiteral("2"));
    }
};

TEST_F(TFrameCloseTest, NoToAllClosesEveryDocumentWithoutSaving) {
    QString prompt;
    // One answer for two changed documents: the button must settle the second as well, or its
    // prompt would wait with no one to answer.
    Click("Button1", &prompt);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(prompt.contains("Save changes to " + pathA + "?")) << prompt.toStdString();
    // The choice holds for one close only and is reset afterwards.
    EXPECT_FALSE(frame.NoToAll);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(Read(pathA), "alpha\r\n");
    EXPECT_EQ(Read(pathB), "beta\r\n");
}

TEST_F(TFrameCloseTest, YesSavesEachAndNoLeavesTheFile) {
    // Both answers are queued before the close. The first takes the prompt for the first file; the
    // second then finds no dialog and polls every 10 ms until the prompt for the other file shows.
    Click("BtnYes");
    Click("BtnNo");
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(Read(pathA), "1alpha\r\n");
    EXPECT_EQ(Read(pathB), "beta\r\n");
}

TEST_F(TFrameCloseTest, CancelOrEscapeStopsTheCloseAtThatDocument) {
    // The same frame serves both rounds, which works only because a stopped close leaves all
    // windows open and changed.
    for (bool escape : {false, true}) {
        if (escape)
            Answer([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        else
            Click("BtnCancel");
        EXPECT_FALSE(frame.close());
        // The second changed document was not asked, nothing closed.
        EXPECT_EQ(pendingAnswers, 0);
        EXPECT_TRUE(frame.isVisible());
        // Lets queued events run, so a document whose close was merely posted would be missing
        // from the count.
        QApplication::processEvents();
        EXPECT_EQ(frame.Children().size(), 3);
        EXPECT_TRUE(a->Editor().Dirty());
    }
}

TEST_F(TFrameCloseTest, NoDocumentClosesWhileASpellCheckRuns) {
    // Enabled by hand, so that finding it disabled below can only come from the run.
    a->TestDocument1->setEnabled(true);
    {
        // The run lasts as long as this object: commands are off from its construction, and
        // leaving the block turns them on again.
        TTSParent::TSpellCheckRun run(frame);
        // No answer is set, so the refusal has to come before any save prompt.
        EXPECT_FALSE(frame.close());
        // Even a document with nothing to save must stay while the check runs.
        EXPECT_FALSE(clean->close());
        EXPECT_FALSE(a->TestDocument1->isEnabled());
        // A window made during the run starts with its commands off too. It is the fourth in the
        // count at the end.
        EXPECT_FALSE(frame.NewChild()->DictionaryManager1->isEnabled());
    }
    EXPECT_TRUE(a->TestDocument1->isEnabled());
    EXPECT_FALSE(frame.SpellCheckActive);
    QApplication::processEvents();
    EXPECT_EQ(frame.Children().size(), 4);
}

TEST_F(TFrameCloseTest, TheSettingsAreWrittenOnceTheCloseIsAgreed) {
    const QString ini = SettingsFileName();
    // Stops here if the settings would land outside the test's own directory, before anything is
    // written.
    ASSERT_TRUE(ini.startsWith(home.dir.path())) << ini.toStdString();
    frame.WrapColumns = 61;
    Click("BtnCancel");
    EXPECT_FALSE(frame.close());
    // A cancelled close must leave no trace, not even a new settings file.
    EXPECT_FALSE(QFile::exists(ini));
    Click("BtnYes");
    Click("BtnYes");
    EXPECT_TRUE(frame.close());
    const QByteArray written = Read(ini);
    // Either line break will do; what counts is that the value ends after 61.
    EXPECT_TRUE(written.contains("Columns=61\r\n") || written.contains("Columns=61\n")) << written.toStdString();
    // The saves went into the history before it was written.
    EXPECT_TRUE(written.contains("File1=" + QFile::encodeName(pathB))) << written.toStdString();
    // The first file was saved before the second, so it stands one place lower.
    EXPECT_TRUE(written.contains("File2=" + QFile::encodeName(pathA))) << written.toStdString();
}

TEST_F(TFrameTest, ASecondRunReadsWhatTheFirstWrote) {
    const QString path = Write("remembered.txt", "x");
    frame.OpenFiles({path});
    frame.MakeBackups = true;
    // The document was not changed, so the close asks nothing, and the settings are written.
    ASSERT_TRUE(frame.close());
    // A second frame in the same process stands for the next start. It reads the settings while it
    // is built, so it need not be shown.
    TTSParent next;
    EXPECT_EQ(next.History[0], path);
    // The directory of the file opened last, kept with its closing slash.
    EXPECT_EQ(next.LastDir, files.path() + "/");
    EXPECT_TRUE(next.MakeBackups);
}

} // namespace
