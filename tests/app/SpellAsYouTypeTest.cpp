// Spelling as you type in the document windows: the context menu of an
// underlined word (its suggestions by the settings' method and count, Add
// to Dictionary, Ignore All), the Spelling menu's switch, and the setting
// that new windows take, kept in the settings file.

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "app/SpellCommands.h"
#include "platform/Cp1252.h"
#include "spell/DictionarySet.h"
#include "spell/qt/DictManager.h"
#include "spell/qt/LiveSpell.h"
#include "spell/qt/SugDialog.h"
#include "spell/qt/VellSpell.h"
#include "tests/app/FrameFixture.h"

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace, where QStringList is found, and not in the unnamed one below. A failed comparison of
// two lists then prints each as one comma-separated line.
void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(u',').toStdString(); }

namespace {

// What a context menu showed: its items' object names (separators as "-")
// and texts, and where it stood on the screen.
struct TMenuSeen {
    // Names and Texts grow together, one entry per action, separators included. The same index
    // therefore means the same item in both, which Suggestions relies on.
    QStringList Names;
    QStringList Texts;
    QRect Geometry;
};

// Counts the paints a widget receives.
class TPaintCounter : public QObject {
public:
    int Count = 0;
    // Returning false passes the event on to the watched widget, so counting does not keep it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override {
        Count += event->type() == QEvent::Paint;
        return false;
    }
};

// Many words close to "cta" in sound and in spelling, so that the settings'
// limits cut the suggestions.
std::vector<std::string> MainWords() {
    // The three patterns overlap, so some entries come up more than once: "cat" arises from each
    // of them, and "sat" and "mat" are also in the fixed list. No pattern yields "cta" itself,
    // which is what keeps that word unknown in the tests.
    std::vector<std::string> words{"the", "sat", "on", "mat", "hello", "world"};
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        words.push_back(std::string("ca") + letter);
        words.push_back(std::string("c") + letter + "t");
        words.push_back(std::string(1, letter) + "at");
    }
    return words;
}

// Each test starts with a main dictionary holding MainWords in use by the frame. The tests then
// look at the spelling from two sides: Underlined asks a window's live spelling what it marks at a
// cell, and RightClick opens the real context menu there and may pick an item from it.
class TSpellAsYouTypeTest : public TFrameTest {
protected:
    // Kept as a member so that a test can open the same dictionary on its own and compare its
    // answers with the menu's.
    std::string mainPath;

    void SetUp() override {
        TFrameTest::SetUp();
        mainPath = QFile::encodeName(files.filePath(QStringLiteral("MAIN.DCT"))).toStdString();
        WriteMainDictionary(mainPath, MainWords());
        frame.VellSpell1->DictionaryMain = QFile::decodeName(mainPath.c_str());
        frame.VellSpell1->WordsChanged();
    }

    TTSChild* OpenText(const QByteArray& text) { return Open(Write(QStringLiteral("text.txt"), text)); }

    // The window must own a TSpellCommands object, since the result of findChild is dereferenced
    // unchecked.
    static TLiveSpell& Live(TTSChild& child) { return child.findChild<TSpellCommands*>()->LiveSpell(); }

    // The middle of the cell of display column `column` on window row `row`.
    static QPoint Cell(TTSChild& child, int row, int column) {
        // Rows and columns count from 1, and half a cell is added to land in its middle. With no
        // horizontal scrolling, column 6 of row 1 gives x = left margin + 5 character widths +
        // half a width, and y = half a line height. Horizontal scrolling is subtracted, while the
        // row is already relative to the window.
        const TTedTextFileEditor& editor = child.Editor();
        return {editor.LeftMargin() + (column - 1 - editor.HorizontalOffset()) * editor.CharWidth() +
                    editor.CharWidth() / 2,
                (row - 1) * editor.LineHeight() + editor.LineHeight() / 2};
    }

    // An empty string stands for a place without an underline, so the tests compare with "" to say
    // that a word is accepted or that the spelling is off.
    static std::string Underlined(TTSChild& child, int row, int column) {
        const auto word = Live(child).WordAt(Cell(child, row, column));
        return word ? word->Text : std::string();
    }

    // Right-clicks the editor at a point of its viewport and looks at the
    // menu; then picks the item of that object name (the first of them),
    // or with none closes the menu.
    TMenuSeen RightClick(TTSChild& child, const QPoint& at, const QString& choose = QString()) {
        // The menu has to be handled while sendEvent is still running, because the code after that
        // call is reached only when the menu has closed. A timer set up beforehand therefore looks
        // for the popup every 10 ms from within the menu's event loop. It captures locals by
        // reference, which holds because the timer is itself a local declared after them and goes
        // first.
        TMenuSeen seen;
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No popup yet, or one not on screen: leave the timer running and look again at the
            // next tick.
            if (!menu || !menu->isVisible()) return;
            // Stopped before anything is picked, since the chosen command may run an event loop of
            // its own in which another tick would come in here again.
            poll.stop();
            shown = true;
            for (QAction* action : menu->actions()) {
                seen.Names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
                seen.Texts << action->text();
            }
            // Read while the menu is still open, as both ways out below close it.
            seen.Geometry = menu->geometry();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions())
                if (!chosen && !choose.isEmpty() && action->objectName() == choose) chosen = action;
            // This also covers a name that no item carries: the menu closes and nothing is
            // triggered, so the caller sees the missing effect and not a hang.
            if (!chosen) {
                menu->close();
                return;
            }
            // Making the item active and pressing Return goes through the menu's own keyboard
            // handling, so the menu closes as it would for a user.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        poll.start();
        QWidget* viewport = child.EditorWidget().viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        // A menu that never appeared fails the test here but does not end it, and the caller gets
        // empty lists.
        EXPECT_TRUE(shown) << "no context menu";
        return seen;
    }

    // All suggestion items share one object name, so they are told apart by text only. The result
    // keeps the menu's order, which the comparison with the dictionary's own list depends on.
    static QStringList Suggestions(const TMenuSeen& seen) {
        QStringList texts;
        for (qsizetype i = 0; i < seen.Names.size(); ++i)
            if (seen.Names[i] == QStringLiteral("Suggestion1")) texts << seen.Texts[i];
        return texts;
    }
};

TEST_F(TSpellAsYouTypeTest, TheMenuOfAnUnderlinedWordLeadsWithWhatTheSettingsSuggest) {
    TTSChild* child = OpenText("the cta sat\n");
    ASSERT_NE(child, nullptr);
    // The same dictionary, asked directly, with no limit.
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(mainPath));
    // The limit follows from the second field: 15 suggestions normally, 25 when more are asked
    // for.
    const struct {
        TSuggestMethod method;
        bool more;
        std::uint8_t limit;
    } cases[] = {{TSuggestMethod::Ranked, false, 15},
                 {TSuggestMethod::CloseMatch, false, 15},
                 {TSuggestMethod::Phoneme, false, 15},
                 {TSuggestMethod::CloseMatch, true, 25},
                 {TSuggestMethod::Phoneme, true, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " " + std::to_string(c.more));
        frame.SuggestMethod = c.method;
        frame.MoreSuggestions = c.more;
        const std::vector<std::string> all = c.method == TSuggestMethod::Ranked ? set.SuggestRanked("cta", 255)
                                             : c.method == TSuggestMethod::CloseMatch
                                                 ? set.SuggestCloseMatch("cta", 255)
                                                 : set.SuggestPhoneme("cta", 255);
        // Stops the test if the dictionary offers too few words. Without the surplus, an equal
        // list would not show that the limit cut anything, and the loop below could read past the
        // end of the answers.
        ASSERT_GT(all.size(), std::size_t{c.limit}) << "the limit is to cut the list";
        QStringList expected;
        for (std::size_t i = 0; i < c.limit; ++i) expected << QStringFromCp1252(all[i]);

        // In "the cta sat" the word takes columns 5 to 7, so column 6 is its middle letter.
        const TMenuSeen seen = RightClick(*child, Cell(*child, 1, 6));
        EXPECT_EQ(Suggestions(seen), expected);
        // Then the word's own items, and the window's context menu as ever.
        const QStringList after = seen.Names.mid(c.limit);
        // With the suggestions skipped, the word's own two items must sit between separators, and
        // the window's usual menu must start right after them.
        EXPECT_EQ(after.mid(0, 5), (QStringList{"-", "AddToDictionary1", "IgnoreAll1", "-", "ClipboardNew1"}));
        EXPECT_EQ(after.mid(5).join(u','), QStringLiteral("PopUp1,TestSpelling1,Close2,-,Copy2,Cut2,Paste2,-,Find2,"
                                                          "FindAgain2,Replace2"));
        // The menu leaves the word in sight: below its row when there is
        // room, else above or beside it.
        const QRect word(child->EditorWidget().viewport()->mapToGlobal(Cell(*child, 1, 5) - QPoint(0, 1)),
                         child->EditorWidget().viewport()->mapToGlobal(Cell(*child, 1, 7) + QPoint(0, 1)));
        // The rectangle runs from the middle of column 5 to the middle of column 7, one pixel
        // above and below the row's centre line. It is a thin band through the letters, so the
        // check allows any side of the word for the menu.
        EXPECT_FALSE(seen.Geometry.intersects(word))
            << word.x() << "," << word.y() << " menu " << seen.Geometry.x() << "," << seen.Geometry.y() << " "
            << seen.Geometry.width() << "x" << seen.Geometry.height();
    }
    // The items were for that word only: the window's menu is as it was.
    EXPECT_EQ(child->PopupMenu1->actions().first(), child->ClipboardNew1);
}

TEST_F(TSpellAsYouTypeTest, AWordWithoutSuggestionsSaysSoInAMenuBelowItsRow) {
    // A dictionary with nothing near the word.
    const std::string few = QFile::encodeName(files.filePath(QStringLiteral("FEW.DCT"))).toStdString();
    // The frame is switched to this dictionary before the document is opened, replacing the one
    // from SetUp.
    WriteMainDictionary(few, {"the", "sat"});
    frame.VellSpell1->DictionaryMain = QFile::decodeName(few.c_str());
    frame.VellSpell1->WordsChanged();
    TTSChild* child = OpenText("the qqqqxz sat\n");
    ASSERT_NE(child, nullptr);
    const TMenuSeen seen = RightClick(*child, Cell(*child, 1, 7));
    EXPECT_EQ(seen.Names.mid(0, 5), (QStringList{"NoSuggestions1", "-", "AddToDictionary1", "IgnoreAll1", "-"}));
    // In viewport coordinates the first row ends one line height down; a menu starting at or under
    // that leaves the row uncovered.
    const QPoint rowBottom = child->EditorWidget().viewport()->mapToGlobal(QPoint(0, child->Editor().LineHeight()));
    EXPECT_GE(seen.Geometry.top(), rowBottom.y());
}

TEST_F(TSpellAsYouTypeTest, AKnownWordOrABlankGetsTheMenuAsEver) {
    TTSChild* child = OpenText("the cta sat\n");
    ASSERT_NE(child, nullptr);
    // The columns stand for a letter of "the", the blank after it, the start of "sat", and a place
    // well past the end of the line.
    for (int column : {2, 4, 9, 30}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(RightClick(*child, Cell(*child, 1, column)).Names.first(), QStringLiteral("ClipboardNew1"));
    }
}

TEST_F(TSpellAsYouTypeTest, ASuggestionReplacesTheWordAsOneUndoableEdit) {
    TTSChild* child = OpenText("the cta sat\n");
    ASSERT_NE(child, nullptr);
    const TMenuSeen seen = RightClick(*child, Cell(*child, 1, 5), QStringLiteral("Suggestion1"));
    ASSERT_FALSE(Suggestions(seen).isEmpty());
    const std::string chosen = Cp1252FromTyped(Suggestions(seen).first());
    EXPECT_EQ(child->Editor().LineText(1), "the " + chosen + " sat");
    // The replacement comes from the dictionary, so the underline must go along with the old word.
    EXPECT_EQ(Underlined(*child, 1, 5), "");
    EXPECT_TRUE(child->isWindowModified());
    // A single undo must bring back the text, the unmodified state and the underline. That nothing
    // is left to undo afterwards shows the replacement was one step and not a deletion plus an
    // insertion.
    child->Undo1->trigger();
    EXPECT_EQ(child->Editor().LineText(1), "the cta sat");
    EXPECT_FALSE(child->isWindowModified());
    EXPECT_EQ(Underlined(*child, 1, 5), "cta");
    EXPECT_FALSE(child->Editor().UndoAvailable());
}

TEST_F(TSpellAsYouTypeTest, AReadOnlyDocumentStaysAsItIsAndSaysWhy) {
    TTSChild* child = OpenText("the cta sat\n");
    ASSERT_NE(child, nullptr);
    child->Editor().SetReadOnly(true);
    QString message;
    // Arranged before the right click, because the message comes up while the picked suggestion is
    // being carried out; its text is checked afterwards.
    Click("Button1", &message);
    RightClick(*child, Cell(*child, 1, 5), QStringLiteral("Suggestion1"));
    EXPECT_EQ(child->Editor().LineText(1), "the cta sat");
    EXPECT_TRUE(message.contains(QStringLiteral("read-only"))) << message.toStdString();
}

TEST_F(TSpellAsYouTypeTest, AddToDictionaryMakesTheWordKnownInEveryWindow) {
    TTSChild* first = OpenText("wrold cta\n");
    TTSChild* second = frame.NewChild();
    ASSERT_NE(first, nullptr);
    // The second window gets the same unknown word by typing, at columns 3 to 7, so that both
    // windows mark it before it is added.
    Type(*second, QStringLiteral("a wrold"));
    ASSERT_EQ(Underlined(*second, 1, 4), "wrold");
    // Paints still pending from the typing are delivered before the counter is installed. What it
    // counts after that belongs to the change of the dictionary.
    QApplication::processEvents();
    TPaintCounter paints;
    second->EditorWidget().viewport()->installEventFilter(&paints);
    RightClick(*first, Cell(*first, 1, 2), QStringLiteral("AddToDictionary1"));
    QApplication::processEvents();
    EXPECT_GT(paints.Count, 0) << "the other window is to paint its rows again";
    EXPECT_EQ(Underlined(*first, 1, 2), "");
    EXPECT_EQ(Underlined(*second, 1, 4), "");
    // "cta" at columns 7 to 9 stays marked: adding one word must not clear the others.
    EXPECT_EQ(Underlined(*first, 1, 8), "cta");
    // Into the user dictionary, where the next run finds it too.
    const std::vector<std::string> words = frame.VellSpell1->GetUserDictionaryList();
    // The word is kept in capitals although the text has it in small letters, and it is the only
    // entry.
    EXPECT_EQ(words, std::vector<std::string>{"WROLD"});
}

TEST_F(TSpellAsYouTypeTest, TheDictionaryManagerAndAnotherDictionaryRemakeTheUnderline) {
    TTSChild* child = OpenText("cta wrold\n");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(Underlined(*child, 1, 5), "wrold");
    // The answer is set up before the menu item is triggered, since the dialog has to be filled in
    // and accepted while that trigger is running.
    Answer([](QDialog& dialog) {
        auto* manager = qobject_cast<TDictManager*>(&dialog);
        ASSERT_NE(manager, nullptr);
        manager->NewWordEdit->setText(QStringLiteral("wrold"));
        manager->BtnAdd->click();
        manager->BtnOK->click();
    });
    child->DictionaryManager1->trigger();
    EXPECT_EQ(Underlined(*child, 1, 5), "");
    EXPECT_EQ(Underlined(*child, 1, 1), "cta");
    // The configuration picks another main dictionary, which knows "cta".
    WriteMainDictionary(QFile::encodeName(files.filePath(QStringLiteral("OTHER.DCT"))).toStdString(), {"cta"});
    // The folder is given with its closing slash and the file name apart from it. Both, and the
    // raised generation, are in place before ApplyDictionaryPaths is called.
    frame.MainDictDir = files.path() + u'/';
    frame.MainDictFile = QStringLiteral("OTHER.DCT");
    ++frame.DictionaryGeneration;
    frame.ApplyDictionaryPaths();
    EXPECT_EQ(Underlined(*child, 1, 1), "");
}

TEST_F(TSpellAsYouTypeTest, IgnoreAllHoldsInEveryWindowAndForTheCheckRun) {
    TTSChild* first = OpenText("cta the\n");
    TTSChild* second = frame.NewChild();
    ASSERT_NE(first, nullptr);
    // Capitals here and small letters in the first window: ignoring "cta" must cover "CTA" as
    // well, while "teh" stays marked.
    Type(*second, QStringLiteral("CTA teh"));
    RightClick(*first, Cell(*first, 1, 1), QStringLiteral("IgnoreAll1"));
    EXPECT_EQ(Underlined(*first, 1, 1), "");
    EXPECT_EQ(Underlined(*second, 1, 1), "");
    EXPECT_EQ(Underlined(*second, 1, 5), "teh");
    // Test Spelling asks about "teh" only.
    std::vector<QString> asked;
    // Each time the check run stops at a word, its text is noted and Ignore is clicked so that the
    // run goes on. The exact list compared at the end proves that "CTA" was passed over without a
    // question.
    QObject::connect(&frame.VellSpell1->Dialog(), &TSugDialog::WaitingForAnswer, &frame, [&] {
        asked.push_back(frame.VellSpell1->Dialog().NotWord->text());
        frame.VellSpell1->Dialog().BtnIgnore->click();
    });
    Click("Button1");
    second->TestDocument1->trigger();
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("teh")});
}

TEST_F(TSpellAsYouTypeTest, TheSpellingMenuTurnsItOffInItsWindowAndForNewOnes) {
    TTSChild* first = OpenText("cta\n");
    TTSChild* second = OpenText("cta\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QAction* item = first->findChild<TSpellCommands*>()->SpellAsYouType1;
    ASSERT_TRUE(first->TestSpelling->actions().contains(item));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(Underlined(*first, 1, 1), "");
    EXPECT_EQ(RightClick(*first, Cell(*first, 1, 1)).Names.first(), QStringLiteral("ClipboardNew1"));
    // The switch acts on its own window at once; a window already open keeps its underlines, and
    // only windows created later take the new choice from the frame.
    EXPECT_EQ(Underlined(*second, 1, 1), "cta");
    EXPECT_FALSE(frame.SpellAsYouType);
    TTSChild* third = frame.NewChild();
    Type(*third, QStringLiteral("cta"));
    EXPECT_EQ(Underlined(*third, 1, 1), "");
    EXPECT_FALSE(third->findChild<TSpellCommands*>()->SpellAsYouType1->isChecked());
    // Turning it on again must mark the word that is already there, without any edit to the text.
    item->trigger();
    EXPECT_EQ(Underlined(*first, 1, 1), "cta");
}

TEST_F(TSpellAsYouTypeTest, TheSettingsFileKeepsTheChoiceAndAnOldFileReadsAsOn) {
    const QString ini = SettingsFileName();
    // Set before the close, because closing the frame is what writes the settings file read below.
    frame.SpellAsYouType = false;
    ASSERT_TRUE(frame.close());
    EXPECT_TRUE(Read(ini).contains("SpellAsYouType=0")) << Read(ini).toStdString();
    {
        // A second main window reads the file just written and hands the choice to its new child.
        // The block ends its life before the file is replaced.
        TTSParent next;
        EXPECT_FALSE(next.SpellAsYouType);
        TTSChild* child = next.NewChild();
        EXPECT_FALSE(child->findChild<TSpellCommands*>()->SpellAsYouType1->isChecked());
        EXPECT_FALSE(Live(*child).Enabled());
        child->CloseAgreed();
    }
    // A file written before the key existed.
    QFile file(ini);
    // Opening for writing only empties the file first, so the key saved above is gone.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MAIN]\nColumns=72\n[DICTIONARY]\nUseCloseMatch=1\n");
    file.close();
    TTSParent older;
    // The 72 proves that this file was really read, so the setting being on in the next check
    // comes from the missing key and not from a file that was passed over.
    EXPECT_EQ(older.WrapColumns, 72);
    EXPECT_TRUE(older.SpellAsYouType);
    TTSChild* child = older.NewChild();
    EXPECT_TRUE(Live(*child).Enabled());
    child->CloseAgreed();
}

} // namespace
