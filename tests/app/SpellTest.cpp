// The Test Spelling command of a document window: what it checks (the
// selection, else the whole text), the "Spelling Result" messages, and the
// guard that keeps every window open and every Spelling command disabled
// while a check runs.

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "app/SpellCommands.h"
#include "platform/Cp1252.h"
#include "spell/qt/SugDialog.h"
#include "spell/qt/VellSpell.h"
#include "tests/app/FrameFixture.h"

namespace {

// Plays the user of the suggestion dialog. When the dialog signals WaitingForAnswer, AnswerNext
// notes the word in `asked` and runs the front entry of `script`. The whole run, questions and
// answers included, happens inside trigger(), so a test must fill `script` and prepare the click
// on any message box beforehand, and can compare results as soon as trigger() returns.
class TSpellTest : public TFrameTest {
protected:
    void SetUp() override {
        TFrameTest::SetUp();
        const std::string main = QFile::encodeName(files.filePath(QStringLiteral("MAIN.DCT"))).toStdString();
        // The dictionary holds just these five words, so "teh", "sta" and "mta" raise questions
        // while "cat" and "on" pass.
        WriteMainDictionary(main, {"the", "cat", "sat", "on", "mat"});
        frame.VellSpell1->DictionaryMain = QFile::decodeName(main.c_str());
        QObject::connect(&Dialog(), &TSugDialog::WaitingForAnswer, &frame, [this] { AnswerNext(); });
    }

    // An answer left over means the check asked less often than the test planned, which a test
    // comparing only messages would miss. These checks read the frame, so they come before the
    // base TearDown.
    void TearDown() override {
        EXPECT_TRUE(script.empty()) << script.size() << " answers were never asked for";
        EXPECT_FALSE(frame.SpellCheckActive);
        TFrameTest::TearDown();
    }

    TSugDialog& Dialog() { return frame.VellSpell1->Dialog(); }

    void AnswerNext() {
        // Noted before the script is looked at, so that the failure below can name the word.
        asked.push_back(Cp1252FromTyped(Dialog().NotWord->text()));
        if (script.empty()) {
            ADD_FAILURE() << "no answer left for " << asked.back();
            // Cancel ends the run; with no answer the dialog would go on waiting inside the test's
            // trigger() call.
            Dialog().BtnCancel->click();
            return;
        }
        // The entry is copied and taken off the queue before it runs: its click may bring up the
        // next question before it returns, and that question must find the next answer at the
        // front.
        const std::function<void()> action = script.front();
        script.pop_front();
        action();
    }

    TTSChild* OpenText(const QByteArray& text) { return Open(Write(QStringLiteral("text.txt"), text)); }

    static QByteArray TextOf(TTSChild& child) {
        QByteArray text;
        for (int para = 1; para <= child.Editor().CountParas(); ++para)
            text += QByteArray(child.Editor().ParaText(para)) + '\n';
        return text;
    }

    // The button is given as a member pointer and looked up on the dialog when the answer runs,
    // not when Press is called.
    std::function<void()> Press(QPushButton* TSugDialog::*button) {
        return [this, button] { (Dialog().*button)->click(); };
    }
    // Only the pointer is captured, so the text must live until the answer has run; the callers
    // pass literals.
    std::function<void()> ChangeTo(const char* text) {
        return [this, text] {
            Dialog().WordEdit->setText(QString::fromLatin1(text));
            Dialog().BtnChange->click();
        };
    }

    std::deque<std::function<void()>> script;
    std::vector<std::string> asked;
};

TEST_F(TSpellTest, TestSpellingChecksTheSelectionOrElseTheWholeText) {
    const struct {
        const char* name;
        // The end position is exclusive: 1,5 to 2,3 covers "cat sta" and the "mt" of "mta". The
        // case still expects "mta", so a word cut by the end of the selection is checked whole.
        int line1, col1, line2, col2; // 0: nothing selected
        std::vector<std::string> asked;
    } cases[] = {
        {"nothing selected: the whole text", 0, 0, 0, 0, {"teh", "sta", "mta"}},
        {"the selection", 1, 5, 2, 3, {"sta", "mta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTSChild* child = OpenText("teh cat sta\nmta on\n");
        ASSERT_NE(child, nullptr);
        if (c.line1) child->Editor().SelectRange(c.line1, c.col1, c.line2, c.col2, true);
        asked.clear();
        // One Ignore for each expected word: a run that asks more often fails in AnswerNext, one
        // that asks less often in TearDown.
        script.assign(c.asked.size(), Press(&TSugDialog::BtnIgnore));
        QString message;
        Click("Button1", &message);
        child->TestDocument1->trigger();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(message, QStringLiteral("No Changes Made|"));
        // Each case writes the same text.txt, so this window is closed and the pending events are
        // handled before the next case opens it again.
        child->CloseAgreed();
        QApplication::processEvents();
    }
}

TEST_F(TSpellTest, TheResultMessageFollowsTheOutcome) {
    const struct {
        const char* name;
        std::function<void()> answer;
        QString message; // empty: none
    } cases[] = {
        {"ignored", Press(&TSugDialog::BtnIgnore), QStringLiteral("No Changes Made|")},
        {"cancelled without a change", Press(&TSugDialog::BtnCancel), QStringLiteral("No Changes Made|")},
        {"changed", ChangeTo("the"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTSChild* child = OpenText("teh cat\n");
        ASSERT_NE(child, nullptr);
        script = {c.answer};
        QString message;
        // A change brings no message, so no click is prepared for that case and `message` stays
        // empty, as the comparison expects.
        if (!c.message.isEmpty()) Click("Button1", &message);
        child->TestDocument1->trigger();
        EXPECT_EQ(message, c.message);
        child->CloseAgreed();
        QApplication::processEvents();
    }
}

// The check replaces words around the editor's keys; the caption marks the
// document changed all the same, also when the run is cancelled after it.
TEST_F(TSpellTest, AWordChangedByTheCheckMarksTheCaption) {
    const struct {
        const char* name;
        std::vector<std::function<void()>> answers;
    } cases[] = {
        {"run to the end", {ChangeTo("the"), Press(&TSugDialog::BtnIgnore)}},
        {"cancelled after the change", {ChangeTo("the"), Press(&TSugDialog::BtnCancel)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTSChild* child = OpenText("teh cat mta\n");
        ASSERT_NE(child, nullptr);
        ASSERT_FALSE(child->isWindowModified());
        script.assign(c.answers.begin(), c.answers.end());
        child->TestDocument1->trigger();
        // The first answer turns "teh" into "the" and the second meets "mta". Cancelling there
        // does not take the earlier change back, so both cases expect the same line.
        ASSERT_EQ(child->Editor().LineText(1), "the cat mta");
        EXPECT_TRUE(child->isWindowModified());
        child->CloseAgreed();
        QApplication::processEvents();
    }
}

TEST_F(TSpellTest, AMissingDictionarySaysSo) {
    // Replaces the path from SetUp by one where no dictionary was written. The script stays empty,
    // so a question about "teh" would fail the test.
    frame.VellSpell1->DictionaryMain = files.filePath(QStringLiteral("NONE.DCT"));
    TTSChild* child = OpenText("teh\n");
    ASSERT_NE(child, nullptr);
    QString message;
    Click("Button1", &message);
    child->TestDocument1->trigger();
    EXPECT_EQ(message, QStringLiteral("Could not find dictionary|"));
    EXPECT_EQ(frame.VellSpell1->SpellResult(), srNoDictionary);
}

TEST_F(TSpellTest, TheMenuItemTheContextMenuTheToolButtonAndCtrlTStartIt) {
    TTSChild* child = OpenText("teh\n");
    ASSERT_NE(child, nullptr);
    // The tool button shares the menu item's action, and Ctrl+T is that action's shortcut, so
    // triggering TestDocument1 stands for all three. The context menu has an action of its own,
    // which the loop triggers separately.
    EXPECT_EQ(child->BtnCheck->defaultAction(), child->TestDocument1);
    EXPECT_EQ(child->TestDocument1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    for (QAction* item : {child->TestDocument1, child->TestSpelling1}) {
        EXPECT_TRUE(item->isEnabled());
        asked.clear();
        script = {Press(&TSugDialog::BtnIgnore)};
        Click("Button1");
        item->trigger();
        EXPECT_EQ(asked, std::vector<std::string>{"teh"});
    }
}

TEST_F(TSpellTest, WhileACheckRunsNoWindowClosesAndNoSecondCheckStarts) {
    TTSChild* checked = OpenText("teh cat\n");
    TTSChild* other = frame.NewChild();
    ASSERT_NE(checked, nullptr);
    bool looked = false;
    // The checks run as the answer to the first question, while the run is under way and waiting.
    // `looked` proves that they were reached.
    script = {[&] {
        looked = true;
        EXPECT_TRUE(frame.SpellCheckActive);
        for (TTSChild* child : {checked, other})
            for (QAction* item : {child->TestDocument1, child->TestSpelling1, child->DictionaryManager1})
                EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_FALSE(checked->close());
        EXPECT_FALSE(other->close());
        // Even when asked directly, the other window starts nothing.
        other->findChild<TSpellCommands*>()->TestDocument1Click();
        Dialog().BtnIgnore->click();
    }};
    Click("Button1");
    checked->TestDocument1->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(frame.Children().size(), 2);
    // Had the direct call on the other window started a check, or the first run asked again, more
    // than one word would be noted.
    EXPECT_EQ(asked.size(), 1u);
    for (TTSChild* child : {checked, other})
        for (QAction* item : {child->TestDocument1, child->TestSpelling1})
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

TEST_F(TSpellTest, AWindowDestroyedDuringItsCheckEndsTheRunQuietly) {
    QPointer<TTSChild> child = OpenText("teh cat teh\n");
    ASSERT_NE(child, nullptr);
    // TSpellCommands is found among the window's children, so this delete destroys it while its
    // own TestDocument1Click is still on the stack. The run has to unwind without using either
    // object.
    script = {[&] { delete child.data(); }};
    child->findChild<TSpellCommands*>()->TestDocument1Click();
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(frame.VellSpell1->SpellResult(), srCancelledUnchanged);
    // The text holds "teh" twice, so a run that had gone on would have asked again.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Dialog().isHidden());
}

TEST_F(TSpellTest, TheSettingsChooseTheSuggestionsAndTheirNumber) {
    const struct {
        TSuggestMethod method;
        bool more;
        TSuggestionType type;
        int limit;
    } cases[] = {{TSuggestMethod::Ranked, false, stRanked, 15},
                 {TSuggestMethod::CloseMatch, false, stCloseMatch, 15},
                 {TSuggestMethod::Phoneme, true, stPhoneme, 25}};
    for (const auto& c : cases) {
        frame.SuggestMethod = c.method;
        frame.MoreSuggestions = c.more;
        TTSChild* child = OpenText("teh\n");
        ASSERT_NE(child, nullptr);
        // Looked at while the dialog waits, when the run has already carried the frame's settings
        // over to the speller and the dialog. MoreSuggestions raises the limit from 15 to 25.
        script = {[&] {
            EXPECT_EQ(frame.VellSpell1->SuggestType, c.type);
            EXPECT_EQ(Dialog().SuggestLimit, c.limit);
            Dialog().BtnIgnore->click();
        }};
        Click("Button1");
        child->TestDocument1->trigger();
        child->CloseAgreed();
        QApplication::processEvents();
    }
}

TEST_F(TSpellTest, TheSuggestionDialogIsModelessAboveTheFrameWithoutSystemButtons) {
    TSugDialog& dialog = Dialog();
    EXPECT_EQ(dialog.parentWidget(), &frame);
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_FALSE(dialog.isModal());
    const Qt::WindowFlags flags = dialog.windowFlags();
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << button;
    // This flag stops Qt from adding its default title-bar buttons, which it may do when no button
    // is named.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
}

} // namespace
