// The first main window: opening files into tabs with their editors set up
// as document windows set them up, the status line, and saving.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainWindow.h"
#include "editor/qt/TedWidget.h"

namespace {

// Gives each test a shown window and a directory of its own. Files are written as exact bytes, and
// the status line is read through the names of its labels.
class TMainWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after the directory, so it is destroyed first and its files exist as long as the
    // window does.
    TMainWindow window;

    void SetUp() override {
        // An exception that reaches this handler becomes a test failure with its text, instead of
        // going unnoticed in an event handler.
        TTedWidget::ReportException = [](QWidget*, const std::exception& error) { ADD_FAILURE() << error.what(); };
        ASSERT_TRUE(dir.isValid());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        QString path = dir.filePath(name);
        // Opened without text mode, so line breaks reach the disk as given. The file is closed on
        // return, before a window reads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString Label(const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
};

TEST_F(TMainWindowTest, EachFileOpensInATabWithADocumentEditor) {
    window.OpenFiles({Write("one.txt", "first\r\nsecond\tpart"), Write("two.txt", "other")});
    ASSERT_EQ(window.Tabs()->count(), 2);
    EXPECT_EQ(window.Tabs()->tabText(0), QStringLiteral("one.txt"));
    // The page of a tab is the editor widget itself, with no container around it.
    auto* widget = qobject_cast<TTedWidget*>(window.Tabs()->widget(0));
    ASSERT_NE(widget, nullptr);
    TTedTextFileEditor& editor = widget->Editor();
    // A loaded text always ends with an empty paragraph.
    EXPECT_EQ(editor.CountParas(), 3);
    // The tab stays one character in the text; it is widened only for display.
    EXPECT_EQ(std::string(editor.ParaText(2)), "second\tpart");
    // Loading a file must not count as a change.
    EXPECT_FALSE(editor.Dirty());
    EXPECT_TRUE(editor.WordWrap());
    EXPECT_EQ(editor.TabType(), ttSmart);
    EXPECT_TRUE(editor.WantTab());
    EXPECT_FALSE(editor.HideSelection());
    EXPECT_EQ(editor.LeftMargin(), 5);
    EXPECT_EQ(editor.RightMargin(), 5);
    EXPECT_EQ(widget->CaretOvr().Shape(), csBlock);
}

TEST_F(TMainWindowTest, StatusLineFollowsTheCaretAfterTheOperation) {
    window.OpenFiles({Write("tabs.txt", "a\tb\r\nxyz\r\n")});
    TTedWidget* widget = window.CurrentEditor();
    ASSERT_NE(widget, nullptr);
    widget->Editor().SetCaretLineCol(1, 3);
    // The status line is updated after the operation, once events run; read at once, the labels
    // would still show the old position. The same holds for the insert mode below.
    QApplication::processEvents();
    // The column shown is the display column: after the tab, column 9.
    EXPECT_EQ(Label("LabelLine"), QStringLiteral("1"));
    // The caret stands before "b", the third character. "a" takes column 1 and the tab fills
    // columns 2 to 8, so "b" is shown in column 9.
    EXPECT_EQ(Label("LabelColumn"), QStringLiteral("9"));
    EXPECT_EQ(Label("LabelInsMode"), QStringLiteral("Insert"));
    widget->Editor().SetInsertMode(false);
    QApplication::processEvents();
    EXPECT_EQ(Label("LabelInsMode"), QStringLiteral("Overwrite"));
}

TEST_F(TMainWindowTest, SaveWritesTheEditedTextWithCrLf) {
    const QString path = Write("edit.txt", "alpha\nbeta\n");
    window.OpenFiles({path});
    TTedWidget* widget = window.CurrentEditor();
    widget->setFocus();
    // "beta" has four characters, so column 5 is the end of the line and the typed mark goes after
    // it.
    widget->Editor().SetCaretLineCol(2, 5);
    QTest::keyClicks(widget, QStringLiteral("!"));
    EXPECT_TRUE(widget->Editor().Dirty());
    EXPECT_TRUE(window.Tabs()->tabText(0).endsWith(QLatin1Char('*')));
    ASSERT_TRUE(window.Save1Click());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file came with LF alone. The untouched first line is written with CR LF too, not just
    // the edited one.
    EXPECT_EQ(file.readAll(), QByteArray("alpha\r\nbeta!\r\n"));
    EXPECT_FALSE(widget->Editor().Dirty());
    // The star in the tab follows the changed state and goes away with the save.
    EXPECT_EQ(window.Tabs()->tabText(0), QStringLiteral("edit.txt"));
}

} // namespace
