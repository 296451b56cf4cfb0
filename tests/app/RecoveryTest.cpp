// The copies of changed documents kept against a crash: written a little
// after a change and at once on demand, gone when the document is saved or
// its changes let go, found after a copy of the program died, offered,
// restored byte for byte, and never taken from a copy that still runs.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Recovery.h"
#include "app/RecoveryForm.h"
#include "tests/app/FrameFixture.h"
#include "text/ParaList.h"

namespace {

class TRecoveryTest : public TFrameTest {
protected:
    QStringList RecoveryFiles(const QString& directory) const {
        QStringList names;
        for (const QFileInfo& info : QDir(directory).entryInfoList({QStringLiteral("*.rec")}, QDir::Files))
            names << info.absoluteFilePath();
        return names;
    }

    // What a copy that was killed leaves: its files in a directory whose
    // lock names no running process. A copy of this frame's directory
    // stands in for it, while the frame itself stays alive and locked.
    QString SimulateKill() {
        frame.Recovery().Wait();
        const QString dead = TRecoverySession::RootDirectory() + QStringLiteral("/killed");
        EXPECT_TRUE(QDir().mkpath(dead));
        for (const QString& file : RecoveryFiles(frame.Recovery().Directory()))
            EXPECT_TRUE(QFile::copy(file, dead + u'/' + QFileInfo(file).fileName()));
        QFile lock(dead + QStringLiteral("/lock"));
        EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        // A process id above the kernel's limit runs nowhere.
        lock.write("99999999\ntessaly\n\n");
        return dead;
    }

    // What the editor would save, written beside the document's file.
    QByteArray SavedBytes(TTSChild& child) {
        const QString side = files.filePath(QStringLiteral("side-%1").arg(++sideFiles));
        child.Editor().SaveFile(QFile::encodeName(side).toStdString());
        child.Editor().SetDirty(true);
        return Read(side);
    }

    // Types text, each LF as the Enter key.
    static void TypeLines(TTSChild& child, const QString& text) {
        const QStringList lines = text.split(u'\n');
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (k > 0) QTest::keyClick(&child.EditorWidget(), Qt::Key_Return);
            Type(child, lines[k]);
        }
    }

    int sideFiles = 0;
};

TEST_F(TRecoveryTest, TheFileFormKeepsEveryByteAndTheHeader) {
    const TRecoveryHeader header{QStringLiteral("/tmp/a\nb=c%.txt"), QStringLiteral("Untitled 3"),
                                 TTextFormat{TLineEnd::Cr, TTextEncoding::Utf8, true}, 7,
                                 TDiskStamp{true, 12, 1'700'000'000'123'456'789, 2049, 77}};
    // Bytes a paragraph may hold: CR, high bytes, digits and blanks where
    // the lengths are, trailing blanks, nothing at all.
    const std::vector<std::string> paras = {"12 3\r", "", "caf\xE9\x81  ", "\t9 ", ""};
    std::string bytes = RecoveryHeaderText(header);
    for (const std::string& para : paras) AppendRecoveryPara(bytes, para.data(), static_cast<int>(para.size()));
    EndRecoveryBody(bytes);
    const QString name = files.filePath(QStringLiteral("one.rec"));
    Write(QStringLiteral("one.rec"), QByteArray::fromStdString(bytes));

    const std::optional<TRecoveredDocument> read = ReadRecoveryFile(name);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Header.Path, header.Path);
    EXPECT_EQ(read->Header.Caption, header.Caption);
    EXPECT_EQ(read->Header.Format, header.Format);
    EXPECT_EQ(read->Header.CaretLine, header.CaretLine);
    EXPECT_EQ(read->Header.Stamp, header.Stamp);
    TParaList store;
    ASSERT_TRUE(AppendRecoveryBody(store, read->Body));
    ASSERT_EQ(store.ParaCount(), static_cast<int>(paras.size()));
    for (int k = 0; k < store.ParaCount(); ++k) EXPECT_EQ(store.GetPara(k + 1)->Text(), paras[k]) << k;

    // A file cut short, or another file, is not taken.
    for (const QByteArray& damaged : {QByteArray::fromStdString(bytes.substr(0, bytes.size() - 3)),
                                      QByteArray::fromStdString(bytes.substr(0, 20)), QByteArray("text\n\n1 a\n")}) {
        Write(QStringLiteral("bad.rec"), damaged);
        const std::optional<TRecoveredDocument> bad = ReadRecoveryFile(files.filePath(QStringLiteral("bad.rec")));
        TParaList other;
        EXPECT_TRUE(!bad || !AppendRecoveryBody(other, bad->Body)) << damaged.toStdString();
    }
}

TEST_F(TRecoveryTest, ChangedDocumentsComeBackByteForByteAfterAKill) {
    struct TCase {
        QByteArray File; // empty: an untitled document
        QString Typed;
    };
    const std::vector<TCase> cases = {
        {"caf\xE9\r\nsecond\r\n", QStringLiteral("X")},
        {"\xEF\xBB\xBFna\xC3\xAFve\rline\r", QStringLiteral("Y\n")},
        {QByteArray(), QStringLiteral("hello\nworld  ")},
    };
    std::vector<QByteArray> expected;
    std::vector<QString> paths;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        const QString path = c.File.isEmpty() ? QString() : Write(QStringLiteral("doc%1.txt").arg(k), c.File);
        TTSChild* child = path.isEmpty() ? frame.NewChild() : Open(path);
        TypeLines(*child, c.Typed);
        ASSERT_TRUE(child->Editor().Dirty());
        child->WriteRecoveryNow();
        expected.push_back(SavedBytes(*child));
        paths.push_back(path);
    }
    // A document without changes keeps no copy.
    Open(Write(QStringLiteral("clean.txt"), "clean\n"))->WriteRecoveryNow();
    const QString dead = SimulateKill();
    ASSERT_EQ(RecoveryFiles(dead).size(), static_cast<qsizetype>(cases.size()));

    TTSParent second;
    second.show();
    QString offered;
    Answer([&offered](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListDocuments"));
        for (int k = 0; k < list->count(); ++k) offered += list->item(k)->text() + u'|';
        dialog.findChild<QPushButton*>(QStringLiteral("BtnRecover"))->click();
    });
    OfferRecovery(second);
    const QList<TTSChild*> restored = second.Children();
    ASSERT_EQ(restored.size(), static_cast<qsizetype>(cases.size())) << offered.toStdString();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        TTSChild& child = *restored[static_cast<qsizetype>(k)];
        EXPECT_TRUE(child.Editor().Dirty()) << k;
        EXPECT_TRUE(child.isWindowModified()) << k;
        EXPECT_EQ(child.DocPath(), paths[k]) << k;
        if (!paths[k].isEmpty()) {
            EXPECT_TRUE(offered.contains(paths[k])) << offered.toStdString();
        }
        const QString target = paths[k].isEmpty() ? files.filePath(QStringLiteral("untitled.txt")) : paths[k];
        ASSERT_TRUE(paths[k].isEmpty() ? child.SaveAsName(target) : child.Save1Click()) << k;
        EXPECT_EQ(Read(target), expected[k]) << k;
    }
    second.Recovery().Wait();
    // The killed copy's directory is gone; the running copy's is its own,
    // and the restored documents, once saved, keep no copies either.
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_EQ(RecoveryFiles(frame.Recovery().Directory()).size(), static_cast<qsizetype>(cases.size()));
    EXPECT_TRUE(RecoveryFiles(second.Recovery().Directory()).isEmpty());
}

// A recovered document bound to a file is named after it and takes no
// "Untitled" number: the first new document after it is still Untitled 1.
TEST_F(TRecoveryTest, ARecoveredFileLeavesTheUntitledNumbersAlone) {
    TTSChild* child = Open(Write(QStringLiteral("named.txt"), "text\n"));
    Type(*child, QStringLiteral("X"));
    child->WriteRecoveryNow();
    SimulateKill();
    TTSParent second;
    Click("BtnRecover");
    OfferRecovery(second);
    ASSERT_EQ(second.Children().size(), 1);
    EXPECT_EQ(second.Children().first()->windowTitle(), QStringLiteral("named.txt[*]"));
    EXPECT_EQ(second.NewChild()->windowTitle(), QStringLiteral("Untitled 1[*]"));
    second.Recovery().Wait();
}

// Started again on the same file after a crash: the file opens from the
// command line before the offer, and the recovered copy takes the place of
// that window instead of making a second window of the file.
TEST_F(TRecoveryTest, ARecoveredFileAlreadyOpenKeepsOneWindow) {
    const QString path = Write(QStringLiteral("again.txt"), "text\n");
    TTSChild* child = Open(path);
    Type(*child, QStringLiteral("X"));
    child->WriteRecoveryNow();
    SimulateKill();
    TTSParent second;
    ASSERT_NE(second.OpenInNewChild(path), nullptr);
    Click("BtnRecover");
    OfferRecovery(second);
    QApplication::processEvents();
    ASSERT_EQ(second.Children().size(), 1);
    TTSChild& restored = *second.Children().first();
    EXPECT_EQ(restored.DocPath(), path);
    EXPECT_EQ(std::string(restored.Editor().ParaText(1)), "Xtext");
    EXPECT_TRUE(restored.isWindowModified());
    second.Recovery().Wait();
}

TEST_F(TRecoveryTest, LaterKeepsTheFilesForTheNextStartAndDiscardDropsThem) {
    Type(*frame.NewChild(), QStringLiteral("kept"));
    frame.ActiveChild()->WriteRecoveryNow();
    const QString dead = SimulateKill();
    TTSParent second;
    Click("BtnLater");
    OfferRecovery(second);
    EXPECT_TRUE(second.Children().isEmpty());
    EXPECT_EQ(RecoveryFiles(dead).size(), 1);
    Click("BtnDiscard");
    OfferRecovery(second);
    EXPECT_TRUE(second.Children().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dead));
    // Nothing left: no offer at all.
    OfferRecovery(second);
}

TEST_F(TRecoveryTest, TheCopyFollowsChangesAndGoesWithSaveOrClose) {
    const QString path = Write(QStringLiteral("doc.txt"), "text\n");
    TTSChild* saved = Open(path);
    TTSChild* dropped = frame.NewChild();
    const QString directory = frame.Recovery().Directory();
    Type(*saved, QStringLiteral("a"));
    Type(*dropped, QStringLiteral("b"));
    // Written by the timer, a few seconds after the change.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return RecoveryFiles(directory).size() == 2; }, TRecoveryWriter::DelayMilliseconds * 4));
    ASSERT_TRUE(saved->Save1Click());
    frame.Recovery().Wait();
    EXPECT_EQ(RecoveryFiles(directory).size(), 1);
    Click("BtnNo");
    dropped->close();
    frame.Recovery().Wait();
    EXPECT_TRUE(RecoveryFiles(directory).isEmpty());
}

// The copy is made in slices between events and holds on to the next
// paragraph meanwhile: a new store (the editor makes one when it is emptied)
// must stop it, even when nothing else told the copy of the change.
TEST_F(TRecoveryTest, ACopyUnderWayStopsWhenTheEditorGetsANewStore) {
    TTSChild* child = frame.NewChild();
    TParaList& store = child->Editor().Store();
    const std::string line(79, 'x');
    for (int k = 0; k < 300'000; ++k) store.AppendParaText(line.data(), static_cast<int>(line.size()), false);
    child->Editor().Relayout(true);
    Type(*child, QStringLiteral("a"));
    // Into the copy's slices, wherever they are by then.
    QTest::qWait(TRecoveryWriter::DelayMilliseconds + TRecoveryWriter::SliceMilliseconds);
    child->Editor().ClearAll(true);
    QCoreApplication::processEvents();
    Type(*child, QStringLiteral("later"));
    const QString directory = frame.Recovery().Directory();
    std::string body;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame.Recovery().Wait();
            const QStringList kept = RecoveryFiles(directory);
            if (kept.size() != 1) return false;
            const std::optional<TRecoveredDocument> document = ReadRecoveryFile(kept[0]);
            body = document ? document->Body : std::string();
            return body == "5 later\nend\n";
        },
        TRecoveryWriter::DelayMilliseconds * 4))
        << body.substr(0, 100);
}

// Undoing or redoing back to the text last loaded or saved is as good as a
// save: no mark in the caption, nothing to ask on close, no copy kept.
TEST_F(TRecoveryTest, BackAtTheSavedTextTheMarkAndTheCopyGo) {
    TTSChild* child = Open(Write(QStringLiteral("doc.txt"), "text\n"));
    const QString directory = frame.Recovery().Directory();
    const auto undoKey = [child] { QTest::keyClick(&child->EditorWidget(), Qt::Key_Z, Qt::ControlModifier); };
    const auto undoMenu = [child] { child->Undo1->trigger(); };
    const auto redoMenu = [child] { child->Redo1->trigger(); };
    const auto typed = [child] { Type(*child, QStringLiteral("a")); };
    const auto saved = [child] { ASSERT_TRUE(child->Save1Click()); };
    struct TStep {
        const char* Name;
        std::function<void()> Do;
        bool Modified;
    };
    const std::vector<TStep> steps = {
        {"typed", typed, true},
        {"undone by the menu", undoMenu, false},
        {"redone by the menu", redoMenu, true},
        {"undone by the key", undoKey, false},
        {"typed again", typed, true},
        {"saved", saved, false},
        {"typed after the save", typed, true},
        {"undone to the save", undoMenu, false},
        {"undone past the save", undoMenu, true},
        {"redone to the save", redoMenu, false},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Do();
        // A copy is written for a changed document, or its file goes.
        child->WriteRecoveryNow();
        frame.Recovery().Wait();
        EXPECT_EQ(child->Editor().Dirty(), step.Modified);
        EXPECT_EQ(child->isWindowModified(), step.Modified);
        EXPECT_EQ(RecoveryFiles(directory).size(), step.Modified ? 1 : 0);
    }
    EXPECT_EQ(ReadLines(child->DocPath()), "atext\n");
}

// The buffer a copy goes into is made on the worker thread and handed back
// on the interface thread, empty with the room asked for; not at all to a
// document window that is gone by then.
TEST_F(TRecoveryTest, ABufferIsPreparedWithTheRoomAskedForOnlyForAWindowStillThere) {
    constexpr std::size_t Room = std::size_t{3} << 20;
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "gone" : "still there");
        auto context = std::make_unique<QObject>();
        std::optional<std::string> handed;
        frame.Recovery().Prepare(Room, context.get(), [&handed](std::string buffer) { handed = std::move(buffer); });
        if (gone) context.reset();
        frame.Recovery().Wait();
        QCoreApplication::processEvents();
        ASSERT_EQ(handed.has_value(), !gone);
        if (gone) continue;
        EXPECT_TRUE(handed->empty());
        EXPECT_GE(handed->capacity(), Room);
    }
}

// A copy that cannot be written is told in the few words the room beside
// the status fields holds at the window's usual width, the reason in the
// tooltip, until a copy is written again.
TEST_F(TRecoveryTest, ACopyThatCannotBeWrittenIsToldInTheRoomOfTheMessage) {
    TTSChild* child = frame.NewChild();
    Type(*child, QStringLiteral("x"));
    child->WriteRecoveryNow();
    frame.Recovery().Wait();
    const QStringList kept = RecoveryFiles(frame.Recovery().Directory());
    ASSERT_EQ(kept.size(), 1);
    // A directory that is not empty cannot be replaced by the new file.
    ASSERT_TRUE(QFile::remove(kept[0]));
    ASSERT_TRUE(QDir().mkpath(kept[0] + QStringLiteral("/in the way")));
    Type(*child, QStringLiteral("y"));
    child->WriteRecoveryNow();
    frame.Recovery().Wait();
    const QLabel* message = child->findChild<QLabel*>(QStringLiteral("LabelMessage"));
    ASSERT_TRUE(QTest::qWaitFor([message] { return !message->text().isEmpty(); }));
    EXPECT_LE(message->fontMetrics().horizontalAdvance(message->text()), message->minimumWidth())
        << message->text().toStdString();
    const QString sentence = QStringLiteral("The copy kept against a crash could not be written: ");
    EXPECT_TRUE(message->toolTip().startsWith(sentence)) << message->toolTip().toStdString();
    EXPECT_GT(message->toolTip().size(), sentence.size()) << "no reason given";

    // Written again once the way is clear: the message goes.
    ASSERT_TRUE(QDir(kept[0]).removeRecursively());
    Type(*child, QStringLiteral("z"));
    child->WriteRecoveryNow();
    frame.Recovery().Wait();
    EXPECT_TRUE(QTest::qWaitFor([message] { return message->text().isEmpty(); })) << message->text().toStdString();
    EXPECT_TRUE(message->toolTip().isEmpty()) << message->toolTip().toStdString();
    EXPECT_TRUE(QFileInfo(kept[0]).isFile());
}

TEST_F(TRecoveryTest, AFrameThatClosesCleanlyLeavesNoDirectory) {
    const QString directory = frame.Recovery().Directory();
    ASSERT_TRUE(QFileInfo(directory).isDir());
    Type(*frame.NewChild(), QStringLiteral("x"));
    frame.ActiveChild()->WriteRecoveryNow();
    Click("BtnNo");
    frame.close();
    EXPECT_FALSE(QFileInfo::exists(directory));
}

} // namespace
