// The document window: its editor as the settings set it up, the status
// line, saving under exactly the chosen name, backups, delete line, the
// close query and the save prompt.

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>

#include <vector>

#include "tests/app/FrameFixture.h"
#include "text/TextTypes.h"

namespace {

using TChildTest = TFrameTest;

// The name has to be that of a label the window really has, for the result of findChild is
// dereferenced at once.
QString Label(TTSChild& child, const char* name) { return child.findChild<QLabel*>(QString::fromLatin1(name))->text(); }

TEST_F(TChildTest, TheEditorIsSetUpAsADocumentEditor) {
    // The size is set before the window opens, and the new editor's font is expected to have it
    // further down. A window takes the frame's settings as it is made.
    frame.EditorFontSize = 13;
    TTSChild* child = Open(Write("one.txt", "first\r\nsecond\tpart"));
    TTedTextFileEditor& editor = child->Editor();
    // Two lines in the file give three paragraphs: "first", "second\tpart" and the empty one that
    // ends a loaded text. The last line of the file has no line end of its own, and the empty
    // paragraph is there all the same.
    EXPECT_EQ(editor.CountParas(), 3);
    EXPECT_EQ(std::string(editor.ParaText(2)), "second\tpart");
    EXPECT_FALSE(editor.Dirty());
    EXPECT_TRUE(editor.WordWrap());
    EXPECT_EQ(editor.TabType(), ttSmart);
    EXPECT_TRUE(editor.WantTab());
    EXPECT_FALSE(editor.HideSelection());
    EXPECT_EQ(editor.LeftMargin(), 5);
    EXPECT_EQ(editor.RightMargin(), 5);
    EXPECT_EQ(editor.UndoBufferSize(), 65535);
    EXPECT_FALSE(editor.MakeBackup());
    EXPECT_EQ(child->EditorWidget().CaretOvr().Shape(), csBlock);
    // The font setting may be an alias, so the editor's font is compared with the family Qt
    // resolves it to and not with the setting itself.
    EXPECT_EQ(child->EditorWidget().FixedFont().Name(), QFontInfo(QFont(frame.EditorFontName)).family());
    EXPECT_EQ(child->EditorWidget().FixedFont().Size(), 13);
    // The six tool buttons, each with a picture and its hint.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"BtnNew", "New Document"}, {"BtnOpen", "Open Document"},   {"BtnSave", "Save Document"},
        {"BtnFind", "Find Text"},   {"BtnReplace", "Replace Text"}, {"BtnCheck", "Check Spelling"}};
    for (const auto& [name, hint] : buttons) {
        auto* button = child->findChild<QToolButton*>(QString::fromLatin1(name));
        // An assertion and not an expectation, since the pointer is used on the next lines.
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
}

TEST_F(TChildTest, WithoutAFixedColumnTheTextWrapsAtTheWindowsWidth) {
    // Zero stands for no fixed column: the text then wraps one column short of what the window
    // shows. Any other value is the column itself, as the 40 further down.
    frame.WrapColumns = 0;
    TTSChild* child = frame.NewChild();
    TTedTextFileEditor& editor = child->Editor();
    EXPECT_EQ(editor.WrapColumn(), editor.ColumnsInView() - 1);
    child->resize(child->width() / 2, child->height());
    // Both sides are read again after the resize. The expectation holds only if the wrap column
    // followed the new width; one kept from before would now be too large.
    EXPECT_EQ(editor.WrapColumn(), editor.ColumnsInView() - 1);
    frame.WrapColumns = 40;
    // The setting is changed between the two windows, so this one starts with column 40 while the
    // first began without a fixed column. Halving its width must leave the 40 alone.
    TTSChild* fixed = frame.NewChild();
    EXPECT_EQ(fixed->Editor().WrapColumn(), 40);
    fixed->resize(fixed->width() / 2, fixed->height());
    EXPECT_EQ(fixed->Editor().WrapColumn(), 40);
}

TEST_F(TChildTest, TheStatusLineHasRoomForASevenDigitLine) {
    TTSChild* child = Open(Write("tabs.txt", "a\tb\r\nxyz\r\n"));
    // The caret is set by character: "a" is 1, the tab 2 and "b" 3. On the screen the tab fills
    // columns 2 to 8, which puts "b" in column 9.
    child->Editor().SetCaretLineCol(1, 3);
    // Pending events are run before the labels are read, so the test does not rely on the status
    // line being brought up to date within the editor call itself.
    QApplication::processEvents();
    EXPECT_EQ(Label(*child, "LabelLine"), QStringLiteral("1"));
    // The column shown is the display column: after the tab, column 9.
    EXPECT_EQ(Label(*child, "LabelColumn"), QStringLiteral("9"));
    EXPECT_EQ(Label(*child, "LabelInsMode"), QStringLiteral("Insert"));
    child->Editor().SetInsertMode(false);
    QApplication::processEvents();
    EXPECT_EQ(Label(*child, "LabelInsMode"), QStringLiteral("Overwrite"));
    // The number is written straight into the label, which spares the test a document of over a
    // million lines.
    child->LabelLine->setText(QStringLiteral("1234567"));
    // Qt lays widgets out again later, from the event loop. Activating the layout now makes the
    // widths and positions below those for the new text.
    child->widget()->layout()->activate();
    const QFontMetrics metrics(child->LabelLine->font());
    EXPECT_GE(child->LabelLine->width(), metrics.horizontalAdvance(QStringLiteral("1234567")));
    // Width alone is not enough: the line number could have its room and still run into the column
    // label beside it.
    EXPECT_LE(child->LabelLine->geometry().right(), child->LabelColumn->geometry().left());
}

// Help > The menus has a row for every item of a document window's menus,
// so that the manual tells of each command the menus offer.
TEST_F(TChildTest, TheManualHasARowForEveryMenuItem) {
    // The build puts the manual beside the test program.
    QFile manual(QCoreApplication::applicationDirPath() + QStringLiteral("/tessaly.hlp"));
    // Without the manual the text would be empty and each menu item would fail on its own, hiding
    // the one real cause.
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(manual.readAll());
    TTSChild* child = frame.NewChild();
    int items = 0;
    for (QMenu* menu : child->Menus()) {
        for (QAction* item : menu->actions()) {
            // The recent files are hidden until there are some.
            if (item->isSeparator() || !item->isVisible()) continue;
            ++items;
            // The caption is brought to the form the manual uses: the mark of the access key goes
            // and runs of white space become one blank. An item "&New" is thus looked for as a
            // table cell holding "New".
            const QString caption = item->text().remove(u'&').simplified();
            EXPECT_TRUE(text.contains(QStringLiteral("<tr><td>%1</td>").arg(caption))) << caption.toStdString();
        }
    }
    // Keeps the test from passing when the loops found no item to look up.
    EXPECT_GT(items, 0);
}

TEST_F(TChildTest, TheCaptionMarksAChangedDocument) {
    TTSChild* child = Open(Write("mark.txt", "x"));
    EXPECT_FALSE(child->isWindowModified());
    // The caret of a freshly opened document is at its start, so the "y" lands before the "x" and
    // the file reads "yx" after the save.
    Type(*child, QStringLiteral("y"));
    EXPECT_TRUE(child->isWindowModified());
    // "[*]" is the place where Qt draws its mark for a changed window. windowTitle() gives it back
    // as it stands, changed or not, so the state itself is read from isWindowModified().
    EXPECT_EQ(child->windowTitle(), QStringLiteral("mark.txt[*]"));
    ASSERT_TRUE(child->Save1Click());
    EXPECT_FALSE(child->isWindowModified());
    EXPECT_EQ(ReadLines(child->DocPath()), "yx\n");
}

TEST_F(TChildTest, SaveAsTakesTheNameExactlyAndLaterSavesGoThere) {
    // A file whose name differs from the chosen one by the final dot alone. If the dot were
    // dropped on the way, the save would replace this file, which the last expectation would show.
    const QString other = Write("report", "another file");
    TTSChild* child = frame.NewChild();
    Type(*child, QStringLiteral("draft"));
    const QString dotted = files.filePath(QStringLiteral("report."));
    ASSERT_TRUE(child->SaveAsName(dotted));
    EXPECT_EQ(child->DocPath(), dotted);
    // The editor keeps the name as bytes in the encoding of the file system, the window as a
    // QString, so the path is encoded before the two are compared.
    EXPECT_EQ(child->Editor().FileName(), QFile::encodeName(dotted).toStdString());
    EXPECT_EQ(child->Caption(), QStringLiteral("report."));
    EXPECT_EQ(frame.History[0], dotted);
    EXPECT_EQ(frame.LastDir, files.path() + "/");
    // The second save must go to the new name without asking. The "!" comes after "draft" because
    // saving left the caret where typing had put it.
    Type(*child, QStringLiteral("!"));
    ASSERT_TRUE(child->Save1Click());
    EXPECT_EQ(ReadLines(dotted), "draft!\n");
    EXPECT_EQ(Read(other), "another file");
}

TEST_F(TChildTest, AFailedSaveAsChangesNothing) {
    TTSChild* child = Open(Write("keep.txt", "kept"));
    Type(*child, QStringLiteral("+"));
    // A made-up value set after the file was opened, so that any write to LastDir by the failing
    // save would show.
    frame.LastDir = QStringLiteral("/before/");
    bool reported = false;
    // The handler is a static member of the widget class, not a part of this window. The directory
    // in the path below does not exist, so the save fails, and the failure has to arrive both here
    // and as a false result.
    TTedWidget::ReportException = [&reported](QWidget*, const std::exception&) { reported = true; };
    EXPECT_FALSE(child->SaveAsName(files.filePath(QStringLiteral("no-such-dir/new.txt"))));
    EXPECT_TRUE(reported);
    EXPECT_EQ(child->DocPath(), files.filePath(QStringLiteral("keep.txt")));
    EXPECT_EQ(child->Caption(), QStringLiteral("keep.txt"));
    EXPECT_EQ(frame.History[0], child->DocPath());
    EXPECT_EQ(frame.LastDir, QStringLiteral("/before/"));
    // The typed "+" is still unsaved, so the document must go on counting as changed; otherwise
    // the window could be closed without a question and the text lost.
    EXPECT_TRUE(child->Editor().Dirty());
}

TEST_F(TChildTest, SaveAsDialogStartsInTheLastDirectory) {
    TTSChild* child = frame.NewChild();
    frame.LastDir = files.path() + "/";
    Type(*child, QStringLiteral("t"));
    // The answer is set up before the command is called, because it has to run while the dialog is
    // open.
    Answer([this](QDialog& dialog) {
        auto& save = static_cast<QFileDialog&>(dialog);
        // LastDir ends with a slash and absolutePath() does not, hence the plain path of the
        // directory here.
        EXPECT_EQ(save.directory().absolutePath(), files.path());
        EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
        save.selectFile(files.filePath(QStringLiteral("chosen")));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(&save, "accept");
    });
    ASSERT_TRUE(child->SaveAs1Click());
    // A name without an extension gets the default one.
    EXPECT_EQ(child->DocPath(), files.filePath(QStringLiteral("chosen.txt")));
    EXPECT_EQ(ReadLines(child->DocPath()), "t\n");
}

TEST_F(TChildTest, BackupsAreCopiesOfThePreviousVersion) {
    struct TCase {
        const char* name;
        const char* backup;
    };
    // A file that is its own backup name gets none, and is still saved.
    for (const TCase& test : {TCase{"LETTER.TXT", "LETTER.BAK"}, TCase{"notes", "notes.BAK"}, TCase{"OLD.BAK", ""}}) {
        frame.MakeBackups = true;
        const QString path = Write(test.name, "old text\r\n");
        // A backup from earlier is already there, so the save has to replace it and not stop at
        // the existing file.
        if (*test.backup) Write(test.backup, "older backup");
        TTSChild* child = Open(path);
        Type(*child, QStringLiteral("new "));
        ASSERT_TRUE(child->Save1Click());
        EXPECT_EQ(Read(path), "new old text\r\n") << test.name;
        if (*test.backup) {
            // The backup holds what the file held just before this save: neither "older backup"
            // nor the text with "new " typed in front.
            EXPECT_EQ(Read(files.filePath(test.backup)), "old text\r\n") << test.name;
        }
    }
    frame.MakeBackups = false;
    const QString path = Write("plain.txt", "v1");
    TTSChild* child = Open(path);
    Type(*child, QStringLiteral("v2 "));
    ASSERT_TRUE(child->Save1Click());
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("plain.BAK"))));
}

TEST_F(TChildTest, DeleteLineTakesTheLineBreakExceptOnTheLastLine) {
    struct TCase {
        int line;
        std::vector<std::string> expected;
    };
    for (const TCase& test : {TCase{1, {"two", "three"}}, TCase{2, {"one", "three"}}, TCase{3, {"one", "two", ""}}}) {
        TTSChild* child = Open(Write("lines.txt", "one\ntwo\nthree"));
        // Column 2 is inside the line, so the case also shows that the whole line goes and not
        // just the part after the caret.
        child->Editor().SetCaretLineCol(test.line, 2);
        child->DeleteLine1Click();
        std::vector<std::string> paras;
        for (int p = 1; p <= child->Editor().CountParas(); ++p) paras.emplace_back(child->Editor().ParaText(p));
        // A loaded text ends with an empty paragraph.
        if (paras.back().empty() && test.line != 3) paras.pop_back();
        EXPECT_EQ(paras, test.expected) << test.line;
    }
}

TEST_F(TChildTest, CopyAllLeavesTheWholeTextSelected) {
    TTSChild* child = Open(Write("all.txt", "ab\ncd"));
    child->CopyAll1Click();
    // The clipboard gets CR LF although the file has LF, and a line break after "cd" although the
    // file ends without one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab\r\ncd\r\n"));
    int l1, c1, l2, c2;
    ASSERT_TRUE(child->Editor().GetSelectionBounds(l1, c1, l2, c2));
    EXPECT_EQ(l1, 1);
    EXPECT_EQ(c1, 1);
    // The selection reaches the last line of the document, which is the empty one after "cd", and
    // so takes in the final line break as well.
    EXPECT_EQ(l2, child->Editor().CountLines());
}

TEST_F(TChildTest, AnUnchangedDocumentClosesWithoutAQuestion) {
    TTSChild* child = Open(Write("calm.txt", "x"));
    // No answer is prepared here, as no dialog is expected: the window has to close by itself.
    EXPECT_TRUE(child->close());
}

TEST_F(TChildTest, ClosingAnUntitledDocumentAsksWithItsCaption) {
    TTSChild* child = frame.NewChild();
    // A second window is open, so that the hidden "No to All" below depends on how many windows
    // are closing and not on how many there are.
    frame.NewChild();
    Type(*child, QStringLiteral("x"));
    QString prompt;
    bool allOffered = true;
    Answer([&](QDialog& dialog) {
        prompt = dialog.findChild<QLabel*>(QStringLiteral("Info"))->text();
        // isVisibleTo() asks whether the button itself was hidden, apart from whether the dialog
        // is on the screen at this moment.
        allOffered = dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->isVisibleTo(&dialog);
        dialog.findChild<QPushButton*>(QStringLiteral("BtnNo"))->click();
    });
    EXPECT_TRUE(child->close());
    EXPECT_EQ(prompt, QStringLiteral("\nSave changes to Untitled 1?"));
    // One window closing: "No to All" has nothing to answer for.
    EXPECT_FALSE(allOffered);
}

TEST_F(TChildTest, YesWithACancelledSaveAsKeepsTheWindow) {
    TTSChild* child = frame.NewChild();
    Type(*child, QStringLiteral("keep me"));
    // Two dialogs follow one close: the save prompt and, since the document has no name yet, the
    // Save As dialog. Their answers are given in the order in which the dialogs appear.
    Click("BtnYes");
    Answer([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(child->close());
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(child->Editor().Dirty());
    Click("BtnYes");
    Answer([](QDialog& dialog) { dialog.reject(); });
    // Closing the frame asks the same questions for its documents. One cancelled Save As has to
    // stop the whole frame, not just the one window.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(TChildTest, AFileWithANulByteDoesNotOpen) {
    // The length is given because the constructor would otherwise stop at the NUL byte and the
    // file would hold just "ab". The five bytes are a, b, NUL, c and d.
    const QString path = Write("binary.dat", QByteArray("ab\0cd", 5));
    QString why;
    Answer([&why](QDialog& dialog) {
        why = dialog.findChild<QLabel*>(QStringLiteral("WhyLabel"))->text();
        dialog.accept();
    });
    EXPECT_EQ(frame.OpenInNewChild(path), nullptr);
    EXPECT_FALSE(why.isEmpty());
    // The window made for the file has to go again when the loading fails, and the path must not
    // enter the list of recent files.
    EXPECT_TRUE(frame.Children().isEmpty());
    EXPECT_EQ(frame.History[0], QString());
}

// A file that the document's limits stop part-way: the part read stays open
// to be looked at, bound to no file, so that no Save replaces the whole file
// with it, and the user is told why.
TEST_F(TChildTest, AFileReadOnlyInPartIsNeverSavedOverIt) {
    const QByteArray bytes("one\ntwo\nthree\nfour\nfive\n");
    const QString path = Write("long.txt", bytes);
    // The limit goes on the new window's editor before the file loads into it.
    QObject limitSetter;
    // Activation is the moment when the new window exists and its file is still to be read.
    // limitSetter is the context object of the connection: when it is destroyed at the end of the
    // test, Qt drops the connection with it.
    QObject::connect(frame.Client(), &QMdiArea::subWindowActivated, &limitSetter, [](QMdiSubWindow* window) {
        if (auto* child = qobject_cast<TTSChild*>(window)) child->Editor().SetParaLimit(3);
    });
    QString why;
    Answer([&why](QDialog& dialog) {
        why = dialog.findChild<QLabel*>(QStringLiteral("WhyLabel"))->text();
        dialog.accept();
    });
    TTSChild* child = frame.OpenInNewChild(path);
    // Unlike a file that cannot be opened at all, one read in part does give a window.
    ASSERT_NE(child, nullptr);
    TTedTextFileEditor& editor = child->Editor();
    // The file's first lines, then the empty paragraph every loaded text ends with.
    const QList<QByteArray> lines = bytes.split('\n');
    const int read = editor.CountParas() - 1;
    ASSERT_GT(read, 0);
    // The bytes end with a line end, so split() gives six pieces with an empty one last, and the
    // file has 6 - 1 = 5 lines. At least one and at most four must have been read; the exact
    // number is left open.
    ASSERT_LT(read, lines.size() - 1);
    for (int para = 1; para <= read; ++para)
        EXPECT_EQ(QByteArray::fromStdString(std::string(editor.ParaText(para))), lines[para - 1]);
    // The message has to give both the reason, in the words of the text error, and the
    // consequence, that the window does not carry the file's name.
    EXPECT_TRUE(why.contains(QString::fromLatin1(TextErrorMessage(errTooManyParas)))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("without the file's name"))) << why.toStdString();
    EXPECT_EQ(child->Caption(), QStringLiteral("long.txt (part)"));
    EXPECT_TRUE(child->DocPath().isEmpty());
    EXPECT_TRUE(editor.FileName().empty());
    EXPECT_EQ(frame.History[0], QString());
    // Saving asks for a name; cancelled, the file is as it was.
    Type(*child, QStringLiteral("x"));
    Answer([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(child->Save1Click());
    EXPECT_EQ(Read(path), bytes);
}

} // namespace

namespace {

TEST_F(TChildTest, TheStatusLineShowsTheFilesLineEndAndEncoding) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* lineEnd;
        const char* encoding;
    } cases[] = {
        {"unix.txt", "a\nb\n", "LF", "Windows-1252"},
        {"dos.txt", "a\r\nb\r\n", "CR LF", "Windows-1252"},
        {"utf8.txt", "caf\xC3\xA9\r", "CR", "UTF-8"},
        {"bom.txt", "\xEF\xBB\xBFx\n", "LF", "UTF-8 with BOM"},
    };
    // Plain ASCII without a byte order mark shows as Windows-1252; the two bytes C3 A9 make the
    // third file UTF-8. None of the four has anything to warn of, so the notice stays hidden.
    for (const auto& c : cases) {
        TTSChild* child = Open(Write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(Label(*child, "LabelLineEnd"), QString::fromLatin1(c.lineEnd)) << c.name;
        EXPECT_EQ(Label(*child, "LabelEncoding"), QString::fromLatin1(c.encoding)) << c.name;
        EXPECT_FALSE(child->LabelNotice->isVisibleTo(child)) << c.name;
    }
    TTSChild* fresh = frame.NewChild();
    EXPECT_EQ(Label(*fresh, "LabelLineEnd"), QStringLiteral("LF"));
    EXPECT_EQ(Label(*fresh, "LabelEncoding"), QStringLiteral("Windows-1252"));
}

TEST_F(TChildTest, TheFileMenuChangesLineEndAndEncodingForTheNextSave) {
    // E9 is "é" in Windows-1252, and followed by a line feed it is not valid UTF-8, so the file
    // opens as Windows-1252.
    TTSChild* child = Open(Write("notes.txt", "caf\xE9\nb\n"));
    child->LineEndCrLf1->trigger();
    child->Utf81->trigger();
    EXPECT_EQ(Label(*child, "LabelLineEnd"), QStringLiteral("CR LF"));
    EXPECT_EQ(Label(*child, "LabelEncoding"), QStringLiteral("UTF-8"));
    // No character was changed, yet the window counts as changed: the next save will write other
    // bytes than the file has now.
    EXPECT_TRUE(child->isWindowModified());
    ASSERT_TRUE(child->Save1Click());
    // The one byte E9 became C3 A9, and each LF became CR LF.
    EXPECT_EQ(Read(child->DocPath()), QByteArray("caf\xC3\xA9\r\nb\r\n"));
}

TEST_F(TChildTest, AUtf8FileTheDocumentCannotHoldOpensReadOnlyWithANotice) {
    // Alpha and beta have no place in Windows-1252 while the "é" has one. Two such letters are
    // enough to make the whole document read-only.
    const QByteArray bytes("\xCE\xB1\xCE\xB2 caf\xC3\xA9\n");
    TTSChild* child = Open(Write("greek.txt", bytes));
    EXPECT_TRUE(child->LabelNotice->isVisibleTo(child));
    EXPECT_TRUE(child->LabelNotice->text().contains(QStringLiteral("read-only")))
        << child->LabelNotice->text().toStdString();
    EXPECT_TRUE(child->LabelNotice->text().contains(QString::fromUtf8("\xCE\xB1")));
    EXPECT_FALSE(child->Utf81->isEnabled());
    EXPECT_EQ(Label(*child, "LabelInsMode"), QStringLiteral("Read-only"));
    // Typing has to be without effect here: had it reached the document, the window would count as
    // changed.
    Type(*child, QStringLiteral("x"));
    EXPECT_FALSE(child->isWindowModified());
    ASSERT_TRUE(child->SaveAsName(files.filePath(QStringLiteral("copy.txt"))));
    // The copy is byte for byte the file, with the Greek letters the document itself cannot hold.
    // Writing it from the document's own text would lose them.
    EXPECT_EQ(Read(files.filePath(QStringLiteral("copy.txt"))), bytes);
    // The copy holds the same characters: still read-only, still said so.
    EXPECT_TRUE(child->LabelNotice->isVisibleTo(child));
    EXPECT_EQ(Label(*child, "LabelInsMode"), QStringLiteral("Read-only"));
}

TEST_F(TChildTest, MixedLineEndsAreNoticedOnOpeningUntilASavePutsThemRight) {
    TTSChild* child = Open(Write("mixed.txt", "a\r\nb\nc\n"));
    EXPECT_TRUE(child->LabelNotice->isVisibleTo(child));
    EXPECT_TRUE(child->LabelNotice->text().contains(QStringLiteral("CR LF")))
        << child->LabelNotice->text().toStdString();
    ASSERT_TRUE(child->Save1Click());
    // LF occurs twice and CR LF once, yet CR LF, the line end of the first line, is used
    // throughout. The save writes the file although nothing was typed.
    EXPECT_EQ(Read(child->DocPath()), QByteArray("a\r\nb\r\nc\r\n"));
    EXPECT_FALSE(child->LabelNotice->isVisibleTo(child));
}

TEST_F(TChildTest, CharactersTheDocumentCannotHoldAreToldOnTheStatusLine) {
    TTSChild* child = Open(Write("plain.txt", "x\n"));
    // A key of a Greek layout: Omega has no Windows-1252 byte.
    QKeyEvent omega(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xCE\xA9"));
    QApplication::sendEvent(&child->EditorWidget(), &omega);
    const QLabel* message = child->findChild<QLabel*>(QStringLiteral("LabelMessage"));
    EXPECT_TRUE(message->text().contains(QStringLiteral("Windows-1252"))) << message->text().toStdString();
    EXPECT_TRUE(message->toolTip().contains(QStringLiteral("Not typed"))) << message->toolTip().toStdString();
    // The character was refused outright: no question mark or other substitute took its place.
    EXPECT_EQ(child->Editor().LineText(1), "x");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xCE\xB1\xCE\xB2!"));
    child->Paste1->trigger();
    // Of the three characters on the clipboard the "!" can be held and the two Greek letters
    // cannot, hence the count of 2.
    EXPECT_TRUE(message->text().contains(QStringLiteral("Pasted: 2"))) << message->text().toStdString();
    EXPECT_TRUE(message->toolTip().contains(QStringLiteral("2 characters"))) << message->toolTip().toStdString();
}

} // namespace
