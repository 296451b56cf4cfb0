// Files changed on disk by another program: modified in place, replaced by
// a rename (as editors save), deleted; the bar each shows, reloading with
// the caret's line kept, and a save that asks before it overwrites.

#include <QDir>
#include <QFileInfo>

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
        EXPECT_TRUE(watch.LabelDisk->text().contains(QStringLiteral("doc.txt")));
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
    EXPECT_TRUE(watch.LabelDisk->text().contains(QStringLiteral("deleted")));
    // Nothing is overwritten, so nothing is asked.
    EXPECT_TRUE(child->Save1Click());
    EXPECT_EQ(Read(path), QByteArray("Xtext\n"));
    EXPECT_TRUE(watch.Bar()->isHidden());
    // The file that came back is watched again.
    Change(path, TOutside::Modify, "changed after all\n");
    ASSERT_TRUE(BarShown(*child));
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
