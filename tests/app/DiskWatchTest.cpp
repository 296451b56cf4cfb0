// Files changed on disk by another program: modified in place, replaced by
// a rename (as editors save), deleted; the bar each shows, reloading with
// the caret's line kept, and a save that asks before it overwrites.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "app/DiskWatch.h"
#include "tests/app/FrameFixture.h"

namespace {

class TDiskWatchTest : public TFrameTest {
protected:
    enum class TOutside { Modify, ReplaceByRename, Delete };

    void Change(const QString& path, TOutside how, const QByteArray& bytes) {
        switch (how) {
        case TOutside::Modify: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            break;
        }
        case TOutside::ReplaceByRename: {
            const QString temp = path + QStringLiteral(".new");
            Write(QFileInfo(temp).fileName(), bytes);
            ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()), 0);
            break;
        }
        case TOutside::Delete: ASSERT_TRUE(QFile::remove(path)); break;
        }
    }

    static bool BarShown(TTSChild& child) {
        return QTest::qWaitFor([&child] { return !child.DiskWatch().Bar()->isHidden(); }, 10000);
    }

    static QString Text(TTSChild& child) {
        QString text;
        for (int p = 1; p <= child.Editor().CountParas(); ++p)
            text += QString::fromLatin1(child.Editor().ParaText(p)) + u'|';
        return text;
    }
};

TEST_F(TDiskWatchTest, AnUnchangedDocumentOffersToReloadAndKeepsTheCaretLine) {
    for (TOutside how : {TOutside::Modify, TOutside::ReplaceByRename}) {
        SCOPED_TRACE(static_cast<int>(how));
        const QString path = Write(QStringLiteral("doc.txt"), "1\n2\n3\n4\n");
        TTSChild* child = Open(path);
        child->Editor().SetCaretLineCol(3, 1);
        Change(path, how, "one\ntwo\nthree\nfour\nfive\n");
        ASSERT_TRUE(BarShown(*child));
        TDiskWatch& watch = child->DiskWatch();
        EXPECT_FALSE(watch.BtnReload->isHidden());
        EXPECT_FALSE(watch.BtnKeepMine->isHidden());
        EXPECT_TRUE(watch.Notice().contains(QStringLiteral("doc.txt")));
        watch.BtnReload->click();
        EXPECT_EQ(Text(*child), QStringLiteral("one|two|three|four|five||"));
        EXPECT_FALSE(child->Editor().Dirty());
        int column;
        EXPECT_EQ(child->Editor().GetCaretLineCol(column), 3);
        EXPECT_TRUE(watch.Bar()->isHidden());
        // The watch holds on after the file it watched was replaced: the
        // next change shows again.
        Change(path, how, "again\n");
        ASSERT_TRUE(BarShown(*child));
        child->CloseAgreed();
    }
}

TEST_F(TDiskWatchTest, AChangedDocumentKeepsItsTextAndSaveAsksFirst) {
    for (TOutside how : {TOutside::Modify, TOutside::ReplaceByRename}) {
        SCOPED_TRACE(static_cast<int>(how));
        const QString path = Write(QStringLiteral("doc.txt"), "mine\n");
        TTSChild* child = Open(path);
        Type(*child, QStringLiteral("X"));
        Change(path, how, "theirs, longer\n");
        ASSERT_TRUE(BarShown(*child));
        TDiskWatch& watch = child->DiskWatch();
        EXPECT_EQ(watch.BtnKeepMine->text(), QStringLiteral("&Keep Mine"));
        // Compare Later: the bar goes, both texts stay, and a save asks.
        watch.BtnLater->click();
        EXPECT_TRUE(watch.Bar()->isHidden());
        QString question;
        Click("BtnCancel", &question);
        EXPECT_FALSE(child->Save1Click());
        EXPECT_TRUE(question.contains(path)) << question.toStdString();
        EXPECT_EQ(Read(path), QByteArray("theirs, longer\n"));
        EXPECT_TRUE(child->Editor().Dirty());
        Click("BtnOverwrite");
        EXPECT_TRUE(child->Save1Click());
        EXPECT_EQ(Read(path), QByteArray("Xmine\n"));
        // Keep Mine: the user saw the other program's text and chose to
        // replace it, so the save asks nothing.
        Type(*child, QStringLiteral("Y"));
        Change(path, how, "theirs again\n");
        ASSERT_TRUE(BarShown(*child));
        watch.BtnKeepMine->click();
        EXPECT_TRUE(child->Save1Click());
        EXPECT_EQ(Read(path), QByteArray("XYmine\n"));
        child->CloseAgreed();
    }
}

TEST_F(TDiskWatchTest, ADeletedFileIsToldOfAndSavingWritesItAgain) {
    const QString path = Write(QStringLiteral("doc.txt"), "text\n");
    TTSChild* child = Open(path);
    Type(*child, QStringLiteral("X"));
    Change(path, TOutside::Delete, {});
    ASSERT_TRUE(BarShown(*child));
    TDiskWatch& watch = child->DiskWatch();
    EXPECT_EQ(watch.ChangeOnDisk(), TDiskWatch::TChange::Deleted);
    EXPECT_TRUE(watch.BtnReload->isHidden());
    EXPECT_TRUE(watch.Notice().contains(QStringLiteral("deleted")));
    // Nothing is overwritten, so nothing is asked.
    EXPECT_TRUE(child->Save1Click());
    EXPECT_EQ(Read(path), QByteArray("Xtext\n"));
    EXPECT_TRUE(watch.Bar()->isHidden());
    // The file that came back is watched again.
    Change(path, TOutside::Modify, "changed after all\n");
    ASSERT_TRUE(BarShown(*child));
}

// Each state offers the choices a user has, named for what they do; none
// is a bare "Close" that could be taken for closing the window.
TEST_F(TDiskWatchTest, TheBarOffersTheChoicesOfItsState) {
    struct TCase {
        const char* Name;
        bool Typed;
        TOutside How;
        QStringList Buttons;
    };
    const std::vector<TCase> cases = {
        {"unchanged document", false, TOutside::Modify, {"&Reload", "&Ignore"}},
        {"changed document", true, TOutside::Modify, {"&Reload", "&Keep Mine", "Compare &Later"}},
        {"deleted file", true, TOutside::Delete, {"&Dismiss"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Write(QStringLiteral("doc.txt"), "text\n");
        TTSChild* child = Open(path);
        if (c.Typed) Type(*child, QStringLiteral("X"));
        Change(path, c.How, "theirs\n");
        ASSERT_TRUE(BarShown(*child));
        TDiskWatch& watch = child->DiskWatch();
        QStringList shown;
        for (QPushButton* button : {watch.BtnReload, watch.BtnKeepMine, watch.BtnLater})
            if (!button->isHidden()) shown << button->text();
        EXPECT_EQ(shown, c.Buttons);
        child->CloseAgreed();
    }
}

// A narrow window keeps the bar to two lines, the notice cut to one with
// the whole of it in the tooltip; a wide one puts it beside the buttons.
TEST_F(TDiskWatchTest, TheBarTakesAtMostTwoLinesInANarrowWindow) {
    const QString path = Write(QStringLiteral("a-rather-long-file-name.txt"), "text\n");
    TTSChild* child = Open(path);
    Type(*child, QStringLiteral("X"));
    Change(path, TOutside::Modify, "theirs\n");
    ASSERT_TRUE(BarShown(*child));
    TDiskWatch& watch = child->DiskWatch();
    QLabel& label = *watch.LabelDisk;
    const int lineHeight = label.fontMetrics().height();
    for (const int width : {1000, 260}) {
        SCOPED_TRACE(width);
        child->resize(width, 400);
        QApplication::processEvents();
        QApplication::processEvents();
        const QRect text = label.geometry();
        const QRect button = watch.BtnReload->geometry();
        EXPECT_LT(text.height(), 2 * lineHeight) << "one line of text";
        EXPECT_LE(watch.Bar()->height(), 2 * std::max(button.height(), lineHeight) + 16) << "two lines at most";
        if (width == 1000) {
            EXPECT_EQ(label.text(), watch.Notice());
            EXPECT_TRUE(label.toolTip().isEmpty());
            EXPECT_LT(button.top(), text.bottom()) << "the buttons beside the notice";
        } else {
            EXPECT_NE(label.text(), watch.Notice());
            EXPECT_TRUE(label.text().startsWith(QStringLiteral("a-rather"))) << label.text().toStdString();
            EXPECT_EQ(label.toolTip(), watch.Notice());
            EXPECT_GE(button.top(), text.bottom()) << "the buttons under the notice";
            EXPECT_LE(watch.BtnLater->geometry().right(), watch.Bar()->width()) << "every button shows";
        }
    }
    child->CloseAgreed();
}

// The editor moves down and shrinks when the bar shows: its frame is
// painted again whole, not only the text, or pixels moved along with it
// leave a line of the old size at its bottom edge.
TEST_F(TDiskWatchTest, TheEditorFrameIsPaintedAgainWhenTheBarShows) {
    const QString path = Write(QStringLiteral("doc.txt"), "text\n");
    TTSChild* child = Open(path);
    QApplication::processEvents();
    struct TPaints : QObject {
        QRegion Painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } paints;
    QWidget& editor = child->EditorWidget();
    editor.installEventFilter(&paints);
    Change(path, TOutside::Modify, "theirs\n");
    ASSERT_TRUE(BarShown(*child));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Painted.contains(QPoint(1, editor.height() - 1)); }, 5000))
        << "the frame's bottom left corner";
    editor.removeEventFilter(&paints);
}

TEST_F(TDiskWatchTest, OurOwnSavesAndUntouchedFilesShowNothing) {
    const QString path = Write(QStringLiteral("doc.txt"), "text\n");
    const QString other = Write(QStringLiteral("other.txt"), "other\n");
    TTSChild* child = Open(path);
    Type(*child, QStringLiteral("X"));
    ASSERT_TRUE(child->Save1Click());
    // Another file of the directory changes: the directory's watch fires.
    Change(other, TOutside::Modify, "other, changed\n");
    QTest::qWait(300);
    EXPECT_TRUE(child->DiskWatch().Bar()->isHidden());
    EXPECT_EQ(child->DiskWatch().ChangeOnDisk(), TDiskWatch::TChange::None);
}

TEST_F(TDiskWatchTest, AStampTellsAReplacedFileFromTheSameSizeAndTime) {
    const QString path = Write(QStringLiteral("a.txt"), "same\n");
    const TDiskStamp before = TDiskStamp::Of(path);
    ASSERT_TRUE(before.Exists);
    EXPECT_EQ(TDiskStamp::FromText(before.Text()), before);
    EXPECT_EQ(TDiskStamp::FromText(TDiskStamp().Text()), TDiskStamp());
    EXPECT_FALSE(TDiskStamp::FromText("12 x"));
    // Same bytes, same time, another file: the inode tells.
    Change(path, TOutside::ReplaceByRename, "same\n");
    TDiskStamp after = TDiskStamp::Of(path);
    after.ModifiedNs = before.ModifiedNs;
    EXPECT_NE(after, before);
    EXPECT_FALSE(TDiskStamp::Of(files.filePath(QStringLiteral("none"))).Exists);
}

} // namespace
