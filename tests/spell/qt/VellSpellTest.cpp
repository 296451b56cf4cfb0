/*
 * Drives TVellSpell checks from end to end over an editor widget and small dictionaries on disk,
 * with scripted answers in place of a user. CheckVell does not return until the text is done or
 * cancelled; in between, each question raises WaitingForAnswer, and the fixture answers it from
 * the front of a queue. The words asked about are recorded, so a test can compare the questions,
 * the text left behind and the result of the run. A test therefore sets text and script before it
 * starts a check, and clears the recorded words itself when it runs several. The last test gives
 * random answers instead and replays them through a small model of the checker.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "editor/qt/TedWidget.h"
#include "platform/Cp1252.h"
#include "spell/DictionarySet.h"
#include "spell/qt/SugDialog.h"
#include "spell/qt/VellSpell.h"
#include "tests/RandomRun.h"
#include "tests/editor/EditorText.h"

namespace {

using TLines = std::vector<std::string>;
using TAction = std::function<void(TSugDialog&)>;

// The answers a user gives, one per question.
TAction Click(QPushButton* TSugDialog::*button) {
    // The button is held as a member pointer, so an action can be made before there is a dialog;
    // the actual button is looked up only when the answer is given.
    return [button](TSugDialog& dialog) { (dialog.*button)->click(); };
}
TAction Type(const char* text, QPushButton* TSugDialog::*button) {
    // Only the pointer to the text is captured, so the text has to outlive the action. String
    // literals do.
    return [text, button](TSugDialog& dialog) {
        dialog.WordEdit->setText(QString::fromUtf8(text));
        (dialog.*button)->click();
    };
}
// Answers with the Return key inside the edit field and presses no button, so it is the field's
// own handling of the key that has to give the answer.
TAction EnterIn(const char* text) {
    return [text](TSugDialog& dialog) {
        dialog.WordEdit->setText(QString::fromUtf8(text));
        QTest::keyClick(dialog.WordEdit, Qt::Key_Return);
    };
}
// The words of the fixture's main dictionary.
const std::vector<std::string> MainWords{"the",   "cat",      "sat",   "on",    "mat",   "dog", "hello",
                                         "world", "spelling", "don't", "there", "these", "then"};

// These four hold no dialog of their own, so the same action can be copied into many scripts and
// can answer the dialog of a second checker too.
const TAction Ignore = Click(&TSugDialog::BtnIgnore);
const TAction IgnoreAll = Click(&TSugDialog::BtnIgnoreAll);
const TAction Add = Click(&TSugDialog::BtnAdd);
const TAction Cancel = Click(&TSugDialog::BtnCancel);

// A spell checker over a small main dictionary and a user dictionary in a
// directory of the test, an editor widget on the offscreen platform, and a
// scripted user who answers the dialog's questions in turn.
class VellSpellTest : public ::testing::Test {
protected:
    VellSpellTest() {
        // The environment belongs to the whole process and is not put back afterwards; each new
        // fixture points the three variables into its own directory.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            qputenv(name, QByteArray::fromStdString(dir.PathOf(name)));
        WriteMainDictionary(dir.PathOf("MAIN.DCT"), MainWords);
        spell.DictionaryMain = QString::fromStdString(dir.PathOf("MAIN.DCT"));
        // Only named here and not written, so each test starts without added words.
        spell.DictionaryUser = QString::fromStdString(dir.PathOf("CUSTOM.DCT"));
        // With this on, a check ends with a modal message box that somebody has to close. The
        // tests about those messages switch it on again.
        spell.Infrom = false;
        // An exception that the widget reports becomes a test failure. The handler is a static
        // member, so it serves other widgets as well.
        TTedWidget::ReportException = [](QWidget*, const std::exception& error) { ADD_FAILURE() << error.what(); };
        widget->resize(500, 300);
        widget->show();
        // The slot runs while CheckVell is still on the stack, so whatever an action does or
        // expects happens in the middle of the run.
        QObject::connect(&spell.Dialog(), &TSugDialog::WaitingForAnswer, [this] { AnswerNext(); });
    }

    // Runs after TearDown, when the widget is already deleted, so it may look only at the script
    // and the checker. Answers left over mean that a run asked fewer questions than the test
    // planned.
    ~VellSpellTest() override {
        EXPECT_TRUE(script.empty()) << script.size() << " answers were never asked for";
        EXPECT_FALSE(spell.Running());
        EXPECT_TRUE(spell.Dialog().isHidden());
    }

    // Valid only while the widget lives. A test that deletes the widget must not call this,
    // SetText or Text afterwards.
    TTedTextFileEditor& Editor() { return widget->Editor(); }

    void SetText(const TLines& paras) { SetEditorText(Editor(), paras); }

    // Reads by paragraph and not by line, so a wrapped paragraph comes back as one string, in the
    // form SetText takes. An empty text comes back as one empty string.
    TLines Text() {
        TLines paras;
        for (int para = 1; para <= Editor().CountParas(); ++para) paras.emplace_back(Editor().ParaText(para));
        return paras;
    }

    void AnswerNext() {
        TSugDialog& dialog = spell.Dialog();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.BtnIgnore->isEnabled());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suggestions"));
        // Kept as code page 1252 bytes, the form of the editor's own text, so that the two can be
        // compared directly below.
        asked.push_back(Cp1252FromTyped(dialog.NotWord->text()));
        // The word asked about is the one selected in the editor.
        int line1 = 0, col1 = 0, line2 = 0, col2 = 0;
        // The pointer is null once a script has deleted the editor. Without a selection the
        // comparison is left out.
        if (widget && Editor().GetSelectionBounds(line1, col1, line2, col2)) {
            EXPECT_EQ(line1, line2);
            // Columns count from 1 and the second one lies just after the selection. The last word
            // of "teh cat teh" has bounds 9 and 12, which gives substr(8, 3).
            EXPECT_EQ(Editor().LineText(line1).substr(col1 - 1, col2 - col1), asked.back());
        }
        if (script.empty()) {
            // A question nobody planned for is a failure, but it still has to be answered: without
            // the Cancel the run would go on waiting and the test would hang.
            ADD_FAILURE() << "no answer left for " << asked.back();
            dialog.BtnCancel->click();
            return;
        }
        // Copied before the pop, which destroys the queue's own element; a reference would dangle
        // by the time the action is called.
        const TAction action = script.front();
        script.pop_front();
        action(dialog);
    }

    // Closes the next message box that shows; its text goes to *text.
    void ExpectMessage(QString* text) {
        // Counted up here and down when the box is closed, so TearDown can tell that a message
        // never came.
        ++pendingMessages;
        // To be called before the step that shows the box: a modal box holds up the code that
        // opened it, and from then on only a timer can reach it. The string behind text must live
        // until the box is closed.
        QTimer::singleShot(0, [this, text] { PollMessage(text, 0); });
    }

    // Declared first and so destroyed last: the directory outlives the checker whose dictionaries
    // lie in it.
    TTempDir dir;
    TVellSpell spell;
    // The QPointer does not own the widget, but turns null when the widget is deleted. That lets a
    // script delete the editor in mid-run without leaving a dangling pointer for AnswerNext or
    // TearDown.
    QPointer<TTedWidget> widget = new TTedWidget;
    // The front is the next answer. Each question takes one entry, however many buttons that entry
    // presses.
    std::deque<TAction> script;
    std::vector<std::string> asked;
    int pendingMessages = 0;

private:
    // Looks again every 10 ms for up to 500 more tries, about five seconds, and then gives up with
    // pendingMessages still above zero. A modal widget that is not a message box counts as not
    // there yet.
    void PollMessage(QString* text, int tries) {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            --pendingMessages;
            *text = box->text();
            box->accept();
        } else if (tries < 500) {
            QTimer::singleShot(10, [this, text, tries] { PollMessage(text, tries + 1); });
        }
    }

public:
    void TearDown() override {
        EXPECT_EQ(pendingMessages, 0) << "a message that was to show never did";
        // Deleted here because nothing else owns it, and before the checker, which is a member. If
        // the test has already deleted it the pointer is null and this does nothing.
        delete widget;
    }
};

// One row is one check: the text, the answers in order, the words they answer, the text left and
// the result. Script and Asked have the same length, as each question uses up one answer.
struct TAnswerCase {
    const char* Name;
    TLines Before;
    std::vector<TAction> Script;
    std::vector<std::string> Asked;
    TLines After;
    TSpellResult Result;
};

TEST_F(VellSpellTest, EachAnswerDoesWhatItsButtonSays) {
    // The result follows the answers and not a comparison of the texts: changing "teh" to "teh"
    // still gives srChanged. A replacement goes in as typed, so "Teh" becomes "the". When
    // "thereafter" takes the place of "teh", the "dgo" behind it moves from column 9 to 16, and
    // the run has to find it there.
    const TAnswerCase cases[] = {
        {"ignore asks again", {"teh cat teh"}, {Ignore, Ignore}, {"teh", "teh"}, {"teh cat teh"}, srNoChanges},
        {"ignore all asks once, any case", {"teh cat TEH"}, {IgnoreAll}, {"teh"}, {"teh cat TEH"}, srNoChanges},
        {"change this one only",
         {"teh cat teh"},
         {Type("the", &TSugDialog::BtnChange), Ignore},
         {"teh", "teh"},
         {"the cat teh"},
         srChanged},
        {"change all, any case",
         {"teh cat", "Teh sat"},
         {Type("the", &TSugDialog::BtnChangeAll)},
         {"teh"},
         {"the cat", "the sat"},
         srChanged},
        {"enter in Change To changes", {"teh cat"}, {EnterIn("the")}, {"teh"}, {"the cat"}, srChanged},
        {"change to the word itself counts",
         {"teh cat"},
         {Click(&TSugDialog::BtnChange)},
         {"teh"},
         {"teh cat"},
         srChanged},
        {"an empty Change To changes nothing",
         {"teh cat"},
         {Type("", &TSugDialog::BtnChange)},
         {"teh"},
         {"teh cat"},
         srNoChanges},
        {"cancel first", {"teh cat teh"}, {Cancel}, {"teh"}, {"teh cat teh"}, srCancelledUnchanged},
        {"cancel after a change",
         {"teh cat teh"},
         {Type("the", &TSugDialog::BtnChange), Cancel},
         {"teh", "teh"},
         {"the cat teh"},
         srCancelledChanged},
        {"a longer word moves the end of the last line",
         {"teh cat dgo"},
         {Type("thereafter", &TSugDialog::BtnChange), Type("dog", &TSugDialog::BtnChange)},
         {"teh", "dgo"},
         {"thereafter cat dog"},
         srChanged},
        {"a shorter one too",
         {"catastrophe dgo x"},
         {Type("cat", &TSugDialog::BtnChange), Type("dog", &TSugDialog::BtnChange)},
         {"catastrophe", "dgo"},
         {"cat dog x"},
         srChanged},
        {"words of one letter, digits and hyphens",
         {"a b9c well-knwn 'tis"},
         {Ignore, Ignore, Ignore},
         {"well", "knwn", "tis"},
         {"a b9c well-knwn 'tis"},
         srNoChanges},
        {"known words only",
         {"the cat sat on the mat", "", "don't"},
         {},
         {},
         {"the cat sat on the mat", "", "don't"},
         srNoChanges},
        {"an empty text", {""}, {}, {}, {""}, srNoChanges},
    };
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rows share one checker, and "teh" turns up in many of them. An Ignore All or Change All
        // from an earlier row would otherwise answer for a later one.
        spell.ClearLists();
        SetText(c.Before);
        script.assign(c.Script.begin(), c.Script.end());
        asked.clear();
        spell.CheckVell(*widget);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(Text(), c.After);
        EXPECT_EQ(spell.SpellResult(), c.Result);
        EXPECT_TRUE(script.empty());
        // Answers left over have just been reported; clearing them keeps the destructor from
        // reporting them a second time.
        script.clear();
    }
}

TEST_F(VellSpellTest, ChangeAllAndIgnoreAllHoldForLaterChecksUntilTheListsAreCleared) {
    SetText({"teh zorp"});
    script = {Type("the", &TSugDialog::BtnChangeAll), IgnoreAll};
    spell.CheckVell(*widget);
    SetText({"Teh cat zorp teh"});
    // The script is empty by now, so this check passes only if the lists settle each unknown word.
    // "Teh" is found under the "teh" of the first check, whatever its capitals.
    spell.CheckVell(*widget);
    EXPECT_EQ(Text(), TLines{"the cat zorp the"});
    EXPECT_EQ(spell.SpellResult(), srChanged); // replacements from the list count
    // Not cleared between the two checks, so these two words are the questions of both together.
    EXPECT_EQ(asked, (std::vector<std::string>{"teh", "zorp"}));

    spell.ClearLists();
    SetText({"teh zorp"});
    script = {Ignore, Ignore};
    spell.CheckVell(*widget);
    // The second pair comes from the check after ClearLists: both words are asked about again.
    EXPECT_EQ(asked, (std::vector<std::string>{"teh", "zorp", "teh", "zorp"}));
}

TEST_F(VellSpellTest, TheListOffersSuggestionsAndTheButtonsAskAgainForTheTypedWord) {
    // The same limit is passed to the engine below, as the lists are compared whole.
    spell.MaxSuggestions = 5;
    SetText({"thes cat"});
    std::vector<std::string> offered;
    std::vector<std::string> byButton;
    const auto items = [](const QListWidget* list) {
        std::vector<std::string> words;
        for (int row = 0; row < list->count(); ++row) words.push_back(Cp1252FromTyped(list->item(row)->text()));
        return words;
    };
    script = {[&](TSugDialog& dialog) {
        offered = items(dialog.SuggestList);
        // What the engine gives for the word, as the run asked for it.
        EXPECT_EQ(offered, spell.Dictionaries().SuggestCloseMatch("thes", 5));
        dialog.WordEdit->setText(QStringLiteral("thn"));
        // The two suggestion buttons only fill the list anew and leave the question open, which is
        // why a single script entry can press them one after the other.
        dialog.BtnSuggest->click();
        byButton = items(dialog.SuggestList);
        EXPECT_EQ(byButton, spell.Dictionaries().SuggestCloseMatch("thn", 5));
        dialog.BtnPhoneme->click();
        EXPECT_EQ(items(dialog.SuggestList), spell.Dictionaries().SuggestPhoneme("thn", 5));
        // A double click takes the suggestion and changes to it.
        dialog.BtnSuggest->click();
        ASSERT_GT(dialog.SuggestList->count(), 0);
        dialog.SuggestList->setCurrentRow(0);
        // Selecting a row copies its word into Change To, and that is the word the double click
        // then puts into the text.
        EXPECT_EQ(dialog.WordEdit->text(), dialog.SuggestList->item(0)->text());
        // The signal is emitted directly, so no mouse position inside the list has to be worked
        // out.
        emit dialog.SuggestList->itemDoubleClicked(dialog.SuggestList->item(0));
    }};
    spell.CheckVell(*widget);
    ASSERT_FALSE(offered.empty());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "these"), offered.end()) << ::testing::PrintToString(offered);
    ASSERT_FALSE(byButton.empty());
    // Takes whatever the engine ranks first for "thn" and does not fix the word, so the test does
    // not depend on the ranking.
    EXPECT_EQ(Text(), TLines{byButton.front() + " cat"});
    EXPECT_EQ(spell.SpellResult(), srChanged);
}

TEST_F(VellSpellTest, NoSuggestLeavesTheListEmpty) {
    // The word is the one that gets suggestions in the test above, but here the method is set to
    // offer none.
    spell.SuggestType = stNoSuggest;
    SetText({"thes"});
    script = {[](TSugDialog& dialog) {
        EXPECT_EQ(dialog.SuggestList->count(), 0);
        dialog.BtnIgnore->click();
    }};
    spell.CheckVell(*widget);
}

TEST_F(VellSpellTest, TheWordListsBesideTheMainDictionaryRankTheSuggestions) {
    // Without them, as in the fixture's directory, the ranked method goes on
    // without preferring any word.
    ASSERT_TRUE(spell.ReadyForLookups());
    EXPECT_EQ(spell.Dictionaries().CommonWords, nullptr);
    EXPECT_EQ(spell.Dictionaries().FrequentWords, nullptr);

    const std::string lists = dir.PathOf("lists");
    std::filesystem::create_directories(lists);
    // Each list is a part of the one before, so every word has a different standing: "wig" is only
    // in the main dictionary, "wit" is also in the second list, and "with" is in all three.
    WriteMainDictionary(lists + "/MAIN.DCT", {"wig", "wit", "with"});
    WriteMainDictionary(lists + "/US_SMALL.DCT", {"wit", "with"});
    WriteMainDictionary(lists + "/US_FREQUENT.DAT", {"with"});
    spell.DictionaryMain = QString::fromStdString(lists + "/MAIN.DCT");
    // Naming a dictionary opens nothing yet. This call does, so the list pointers are read only
    // after it.
    ASSERT_TRUE(spell.ReadyForLookups());
    TDictionarySet* common = spell.Dictionaries().CommonWords;
    TDictionarySet* frequent = spell.Dictionaries().FrequentWords;
    ASSERT_NE(common, nullptr);
    ASSERT_NE(frequent, nullptr);
    EXPECT_TRUE(common->IsWord("wit"));
    EXPECT_FALSE(frequent->IsWord("wit"));
    spell.SuggestType = stRanked;
    // "wih" is one letter away from all three words: one letter replaced gives "wig" or "wit", one
    // inserted gives "with". Only the word lists can put "with" first.
    EXPECT_EQ(spell.Suggest("wih").front(), "with");

    // Another main dictionary elsewhere lets go of them.
    spell.DictionaryMain = QString::fromStdString(dir.PathOf("MAIN.DCT"));
    ASSERT_TRUE(spell.ReadyForLookups());
    EXPECT_EQ(spell.Dictionaries().FrequentWords, nullptr);
}

TEST_F(VellSpellTest, AddStoresTheWordWhereListUserWordsAndANewSetFindIt) {
    SetText({"zorp cat blimfy zorp Quux"});
    // Three answers for four unknown words: once added, "zorp" is known when the same check meets
    // it again.
    script = {Add, Add, Add};
    spell.CheckVell(*widget);
    EXPECT_EQ(asked, (std::vector<std::string>{"zorp", "blimfy", "Quux"}));
    EXPECT_EQ(spell.SpellResult(), srNoChanges); // adding is no change
    const std::vector<std::string> listed = spell.GetUserDictionaryList();
    // The list comes back sorted and in capitals, although "Quux" was added in mixed case.
    EXPECT_EQ(listed, (std::vector<std::string>{"BLIMFY", "QUUX", "ZORP"}));

    // The nodes are in the file: another set that opens it finds each word.
    TDictionarySet fresh;
    const std::int16_t id = fresh.OpenUserDictionary(dir.PathOf("CUSTOM.DCT"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(fresh.ListUserWords(id), listed);
    for (const std::string& word : listed) EXPECT_TRUE(fresh.HoldsExactly(word)) << word;

    // And the next check asks about none of them.
    asked.clear();
    // The script is empty, so a question here would also fail in AnswerNext.
    spell.CheckVell(*widget);
    EXPECT_TRUE(asked.empty());
}

TEST_F(VellSpellTest, AddThatCannotStoreIgnoresTheWordForTheRunAndSaysWhyOnce) {
    // One letter more than the 25 that the message names as the most a word may have.
    const std::string longWord(26, 'q');
    const struct {
        const char* name;
        bool userDictionary;
        TLines text;
        std::vector<std::string> asked;
    } cases[] = {
        {"a word of 26 letters", true, {longWord + " cat " + longWord + " zorp zorp"}, {longWord, "zorp"}},
        {"no user dictionary", false, {"zorp blimfy zorp blimfy"}, {"zorp", "blimfy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVellSpell other;
        TVellSpell& checker = c.userDictionary ? spell : other;
        other.DictionaryMain = spell.DictionaryMain;
        // The directory is not there, so no user dictionary can be opened or created in it and Add
        // has nowhere to store a word.
        other.DictionaryUser = QString::fromStdString(dir.PathOf("no-such-dir/CUSTOM.DCT"));
        other.Infrom = false;
        // The second checker has a dialog of its own, which the fixture's connection does not
        // hear. This slot draws on the same script and the same record of words.
        QObject::connect(&other.Dialog(), &TSugDialog::WaitingForAnswer, [this, &other] {
            asked.push_back(Cp1252FromTyped(other.Dialog().NotWord->text()));
            const TAction action = script.front();
            script.pop_front();
            action(other.Dialog());
        });
        SetText(c.text);
        asked.clear();
        QString message;
        // One message is awaited for the whole check. In the second row both "zorp" and "blimfy"
        // are refused, and nobody would close a second box.
        ExpectMessage(&message);
        // The second Add of a storable word in the first case succeeds
        // without a message; everything else is added once and refused.
        script.assign(c.asked.size(), Add);
        checker.CheckVell(*widget);
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(message.contains(c.userDictionary ? QStringLiteral("at most 25") : QStringLiteral("no user")))
            << message.toStdString();
        EXPECT_EQ(checker.SpellResult(), srNoChanges);
        // Only for this run: the next one asks again.
        asked.clear();
        // A single Cancel is enough: being asked about the first word again shows that the refused
        // word was ignored only for the run before.
        script.assign(1, Cancel);
        checker.CheckVell(*widget);
        EXPECT_EQ(asked.size(), 1u);
    }
}

// Lines and columns count from 1, and the end is the position just after the last selected
// character.
struct TSelectionCase {
    const char* Name;
    int Line1, Col1, Line2, Col2;
    std::vector<std::string> Asked;
};

TEST_F(VellSpellTest, ASelectionIsCheckedWithTheWordsItCutsAndNothingAfterIt) {
    //                0        1         2
    //                1234567890123456789012345
    const TLines text{"aaa bbb ccc ddd", "eee don't fff", "ggg"};
    const TSelectionCase cases[] = {
        {"from inside a word to before the next", 1, 6, 1, 13, {"bbb", "ccc"}},
        {"ending inside a word", 1, 1, 1, 10, {"aaa", "bbb", "ccc"}},
        {"ending at the start of a line", 1, 9, 2, 1, {"ccc", "ddd"}},
        {"ending just before a word on the next line", 1, 13, 2, 5, {"ddd", "eee"}},
        {"starting after an apostrophe", 2, 9, 2, 14, {"fff"}},
        {"across three lines", 1, 15, 3, 2, {"ddd", "eee", "fff", "ggg"}},
        {"a blank between words", 1, 4, 1, 5, {}},
    };
    for (const TSelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(text);
        Editor().SelectRange(c.Line1, c.Col1, c.Line2, c.Col2, true);
        asked.clear();
        script.assign(c.Asked.size(), Ignore);
        spell.CheckVellSelection(*widget);
        EXPECT_EQ(asked, c.Asked);
        script.clear();
    }
}

TEST_F(VellSpellTest, NothingSelectedChecksNothingAndKeepsTheLastResult) {
    SetText({"teh"});
    // Cancel leaves a result that a check finding nothing would not give, so a result overwritten
    // by the second call would show.
    script = {Cancel};
    spell.CheckVell(*widget);
    ASSERT_EQ(spell.SpellResult(), srCancelledUnchanged);
    spell.CheckVellSelection(*widget);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(spell.SpellResult(), srCancelledUnchanged);
}

TEST_F(VellSpellTest, FromTheCaretStartsAtTheWordThatHoldsIt) {
    spell.StartCheck = sctCursor;
    // In "aaa bbb ccc" column 6 is inside "bbb", and the check starts at that word. Column 4 is
    // right behind "aaa" and column 12 right behind "ccc": a caret that only touches the end of a
    // word does not count as in it, so column 12 asks nothing.
    const struct {
        int column;
        std::vector<std::string> asked;
    } cases[] = {{6, {"bbb", "ccc"}}, {4, {"bbb", "ccc"}}, {1, {"aaa", "bbb", "ccc"}}, {12, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        SetText({"aaa bbb ccc"});
        Editor().SetCaretLineCol(1, c.column);
        asked.clear();
        script.assign(c.asked.size(), Ignore);
        spell.CheckVell(*widget);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(VellSpellTest, EditsWhileTheDialogWaitsNeverMakeTheRunReadOutsideTheText) {
    // The edit comes while the dialog asks about the "teh" of line 3; the
    // answer is Change to "the".
    const struct {
        const char* name;
        std::function<void(TTedTextFileEditor&)> edit;
        TLines after;
    } cases[] = {
        {"the text emptied", [](TTedTextFileEditor& e) { e.ClearAll(true); }, {""}},
        {"the word's line deleted",
         [](TTedTextFileEditor& e) {
             e.SelectRange(1, 4, 3, 6, true);
             e.DeleteSelected();
         },
         {"teh"}},
        {"text put before the word, which is then no longer at its place",
         [](TTedTextFileEditor& e) {
             e.SetCaretLineCol(3, 1);
             e.InsertAtCaret("ab");
         },
         {"teh", "cat", "abteh x"}},
        {"a line put before the word's line",
         [](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 1);
             e.InsertAtCaret("teh\r\n");
         },
         {"teh", "teh", "cat", "teh x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText({"teh", "cat", "teh x"});
        asked.clear();
        script = {Ignore, [&](TSugDialog& dialog) {
                      // The edit goes straight to the editor behind the dialog's back, before the
                      // answer is given.
                      c.edit(Editor());
                      dialog.WordEdit->setText(QStringLiteral("the"));
                      dialog.BtnChange->click();
                  }};
        spell.CheckVell(*widget);
        EXPECT_EQ(Text(), c.after);
        // Change was answered, but the word is no longer where it was found, so nothing is
        // replaced and the run claims no change.
        EXPECT_EQ(spell.SpellResult(), srNoChanges);
        script.clear();
    }
}

TEST_F(VellSpellTest, TheEditorGoneEndsTheRunAsCancel) {
    SetText({"teh cat teh"});
    // No button is pressed: the deletion alone has to end the wait, or the check would never
    // return.
    script = {[this](TSugDialog&) { delete widget; }};
    spell.CheckVell(*widget);
    // From here on the editor may not be touched, so only the checker's own state is looked at.
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(spell.SpellResult(), srCancelledUnchanged);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(VellSpellTest, EscapeAndClosingTheDialogAnswerCancel) {
    // Neither way presses the Cancel button, so each has to reach the same answer by its own
    // route.
    const TAction ways[] = {
        [](TSugDialog& dialog) { QTest::keyClick(dialog.WordEdit, Qt::Key_Escape); },
        [](TSugDialog& dialog) { dialog.close(); },
    };
    for (const TAction& way : ways) {
        SetText({"teh cat teh"});
        asked.clear();
        script = {way};
        spell.CheckVell(*widget);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(spell.SpellResult(), srCancelledUnchanged);
    }
}

TEST_F(VellSpellTest, CancelPressedWhileScanningIsNotLostToTheNextQuestion) {
    SetText({"teh cat zorp", "blimfy"});
    script = {[](TSugDialog& dialog) {
        dialog.BtnIgnore->click();
        // Pressed once the run scans again, before the next word is asked.
        QTimer::singleShot(0, dialog.BtnCancel, &QPushButton::click);
    }};
    spell.CheckVell(*widget);
    // "zorp" and "blimfy" are not asked about: the Cancel that came between two questions ends the
    // run when it is next looked at.
    EXPECT_EQ(asked, std::vector<std::string>{"teh"});
    EXPECT_EQ(spell.SpellResult(), srCancelledUnchanged);
}

TEST_F(VellSpellTest, ChangeToRefusesTextADocumentCannotHold) {
    SetText({"teh cat"});
    QString message;
    script = {[&](TSugDialog& dialog) {
        ExpectMessage(&message);
        // A Greek letter, which code page 1252 does not have. The accented letter typed next is in
        // it, and stands in the text below as the single byte E9.
        dialog.WordEdit->setText(QString::fromUtf8("th\xCE\xB1"));
        dialog.BtnChange->click();
        // Still waiting: the refusal is no answer.
        EXPECT_EQ(dialog.Answer(), TSugAnswer::None);
        dialog.WordEdit->setText(QString::fromUtf8("th\xC3\xA9"));
        dialog.BtnChange->click();
    }};
    spell.CheckVell(*widget);
    EXPECT_TRUE(message.contains(QString::fromUtf8("\xCE\xB1"))) << message.toStdString();
    // Only the second text arrives, and the refusal in between has used up no answer.
    EXPECT_EQ(Text(), TLines{"th\xE9 cat"});
    EXPECT_EQ(spell.Dialog().WordEdit->maxLength(), 255);
}

TEST_F(VellSpellTest, AReadOnlyTextIsCheckedButNoAnswerClaimsAChange) {
    SetText({"teh cat teh"});
    Editor().SetReadOnly(true);
    script = {[](TSugDialog& dialog) {
                  // Change and Change All are switched off for a read-only text, and the tool tip
                  // has to say something about it.
                  EXPECT_FALSE(dialog.BtnChange->isEnabled());
                  EXPECT_FALSE(dialog.BtnChangeAll->isEnabled());
                  EXPECT_FALSE(dialog.BtnChange->toolTip().isEmpty());
                  // Enter in Change To and a double-click are no way round.
                  dialog.WordEdit->setText(QStringLiteral("the"));
                  QTest::keyClick(dialog.WordEdit, Qt::Key_Return);
                  dialog.SuggestList->setCurrentRow(0);
                  // Called directly, so the double click reaches the dialog's own handler even
                  // with the buttons disabled.
                  dialog.SuggestListDblClick();
                  EXPECT_EQ(dialog.Answer(), TSugAnswer::None);
                  dialog.BtnIgnore->click();
              },
              Ignore};
    spell.CheckVell(*widget);
    EXPECT_EQ(Text(), TLines{"teh cat teh"});
    EXPECT_EQ(spell.SpellResult(), srNoChanges);
    EXPECT_EQ(asked, (std::vector<std::string>{"teh", "teh"}));

    // The next text that may change gets its buttons back.
    Editor().SetReadOnly(false);
    SetText({"teh"});
    script = {[](TSugDialog& dialog) {
        // The dialog is kept from one check to the next, so the state of the buttons has to be set
        // again for each text.
        EXPECT_TRUE(dialog.BtnChange->isEnabled());
        dialog.BtnIgnore->click();
    }};
    spell.CheckVell(*widget);
}

TEST_F(VellSpellTest, NoDialogButtonFiresWithEnter) {
    for (const QPushButton* button : spell.Dialog().findChildren<QPushButton*>()) {
        // Qt makes the push buttons of a dialog autoDefault unless told otherwise, and Enter would
        // then press one of them. Enter in Change To is meant to change the word.
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
}

TEST_F(VellSpellTest, AMissingMainDictionaryChecksNothing) {
    spell.DictionaryMain = QString::fromStdString(dir.PathOf("NONE.DCT"));
    // Switched on so that the failure is shown in a message. The script stays empty, because no
    // question may come.
    spell.Infrom = true;
    SetText({"teh"});
    QString message;
    ExpectMessage(&message);
    spell.CheckVell(*widget);
    EXPECT_EQ(message, QStringLiteral("Could not open dictionary"));
    EXPECT_EQ(spell.SpellResult(), srNoDictionary);
    EXPECT_FALSE(spell.MainOpen());
}

TEST_F(VellSpellTest, TheEndMessageSaysWhetherAnythingChanged) {
    spell.Infrom = true;
    const struct {
        TAction answer;
        const char* message;
    } cases[] = {{Type("the", &TSugDialog::BtnChange), "Checking complete"}, {Ignore, "No changes made"}};
    for (const auto& c : cases) {
        SetText({"teh"});
        QString message;
        script = {[&](TSugDialog& dialog) {
            // Started from within the answer, although the message shows only once the run is
            // over: the polling goes on until the box is there.
            ExpectMessage(&message);
            c.answer(dialog);
        }};
        spell.CheckVell(*widget);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

TEST_F(VellSpellTest, TheRunLeavesTheEditorAsItFoundItAndClosesTheDictionariesWhenAsked) {
    Editor().SetHideSelection(true);
    spell.LeaveDictionariesOpen = false;
    SetText({"teh cat"});
    script = {[this](TSugDialog&) {
        // The run switches HideSelection off while it asks, and the expectation after the check
        // sees it put back to the true set above.
        EXPECT_FALSE(Editor().HideSelection());
        EXPECT_TRUE(spell.MainOpen());
        EXPECT_TRUE(spell.UserOpen());
        spell.Dialog().BtnIgnore->click();
    }};
    spell.CheckVell(*widget);
    EXPECT_TRUE(Editor().HideSelection());
    EXPECT_FALSE(spell.MainOpen());
    EXPECT_FALSE(spell.UserOpen());
    EXPECT_FALSE(Editor().HasSelection());
}

TEST_F(VellSpellTest, ASecondCheckDoesNothingWhileOneRuns) {
    SetText({"teh cat"});
    script = {[this](TSugDialog& dialog) {
        // Called from inside an answer, so the outer check is still running. The script is empty
        // at this point, and a second run would fail for want of an answer.
        spell.CheckVell(*widget); // would ask again at once if it ran
        dialog.BtnIgnore->click();
    }};
    spell.CheckVell(*widget);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(VellSpellTest, DictionariesNamedAnewAreOpenedAtTheNextUseNotDuringACheck) {
    // This dictionary knows "teh" but not "zorp", so the words asked about tell which main
    // dictionary a check used.
    WriteMainDictionary(dir.PathOf("OTHER.DCT"), {"teh", "cat"});
    const QString otherUser = QString::fromStdString(dir.PathOf("OTHER-CUSTOM.DCT"));
    SetText({"teh cat zorp"});
    script = {[this](TSugDialog& dialog) {
                  // Named during the check: this check keeps its own.
                  spell.DictionaryMain = QString::fromStdString(dir.PathOf("OTHER.DCT"));
                  dialog.BtnIgnore->click();
              },
              Add};
    spell.CheckVell(*widget);
    // "teh" is already answered when the other dictionary is named. "zorp" is asked about later in
    // the same check, and its Add goes to the user dictionary the check began with.
    EXPECT_EQ(asked, (std::vector<std::string>{"teh", "zorp"}));
    EXPECT_EQ(spell.GetUserDictionaryList(), std::vector<std::string>{"ZORP"});

    // The next check takes the other main dictionary, which knows "teh";
    // another user dictionary, named between checks, is empty.
    spell.DictionaryUser = otherUser;
    EXPECT_TRUE(spell.GetUserDictionaryList().empty());
    asked.clear();
    script = {Ignore};
    spell.CheckVell(*widget);
    // "teh" is known now. "zorp" is unknown again, because it was added to the user dictionary
    // that is no longer named.
    EXPECT_EQ(asked, std::vector<std::string>{"zorp"});
}

TEST_F(VellSpellTest, KeepDialogOffLineMovesTheDialogOffTheLineOnlyWhenItCoversIt) {
    TLines text;
    for (int n = 1; n <= 60; ++n) text.push_back("line " + std::to_string(n));
    SetText(text);
    widget->move(0, 0);
    widget->resize(500, 560);
    TSugDialog& dialog = spell.Dialog();
    dialog.adjustSize();
    dialog.show();
    // The frame's place and size can be relied on only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = widget->screen()->availableGeometry();
    const QPoint client = widget->viewport()->mapToGlobal(QPoint(0, 0));
    const int lineHeight = Editor().LineHeight();
    // The line's band on the screen, for a line in view.
    const auto band = [&](int line) {
        const int bottom = (line - Editor().TopLine() + 1) * lineHeight + client.y();
        return QRect(client.x(), bottom - lineHeight, widget->width(), lineHeight);
    };
    const struct {
        const char* name;
        QPoint at;
        int line;
        bool moves;
    } cases[] = {
        {"over a line near the top", QPoint(100, band(3).top() - 20), 3, true},
        {"over a line near the bottom", QPoint(100, band(30).top() - 40), 30, true},
        {"over the editor, not the line", QPoint(100, band(20).bottom() + 5), 3, false},
        {"beside the editor", QPoint(client.x() + widget->width() + 10, band(3).top()), 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(band(c.line).bottom(), client.y() + widget->viewport()->height());
        dialog.move(c.at);
        // Lets the move take effect before the frame is measured; the same is needed after the
        // call under test.
        QApplication::processEvents();
        const QRect before = dialog.frameGeometry();
        spell.KeepDialogOffLine(*widget, c.line);
        QApplication::processEvents();
        const QRect after = dialog.frameGeometry();
        if (!c.moves) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Makes sure that the row tests what it says: the dialog did cover the line beforehand.
        EXPECT_TRUE(before.intersects(band(c.line)));
        EXPECT_FALSE(after.intersects(band(c.line)));
        // The dialog gives way up or down only, and the whole of it has to stay on the screen.
        EXPECT_EQ(after.left(), before.left());
        EXPECT_TRUE(screen.contains(after)) << after.top() << " " << after.height();
    }
    // The destructor expects the dialog hidden, and no check has run here that would have hidden
    // it.
    dialog.hide();
}

TEST_F(VellSpellTest, TheProgramQuittingEndsTheWaitAsCancel) {
    // Quitting ends every event loop of the process for good, so it runs in
    // a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetText({"teh cat teh"});
    // The block runs in the child alone, where failed expectations would not reach the parent.
    // Everything is therefore folded into one exit code, and _Exit leaves at once without running
    // destructors. The parent's own script stays empty, as its destructor expects.
    EXPECT_EXIT(
        {
            script = {[](TSugDialog&) { QCoreApplication::exit(0); }};
            spell.CheckVell(*widget);
            const bool ended = spell.SpellResult() == srCancelledUnchanged && asked.size() == 1 &&
                               spell.Dialog().isHidden() && !spell.Running();
            std::_Exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Random texts checked with random answers, one check after another, against
// a model: the words in order, the answers held across checks, the text as
// the answers leave it.
TEST_F(VellSpellTest, RandomChecksMatchAModelOfTheirAnswers) {
    const std::vector<std::string> known{"the", "cat", "sat", "on", "mat", "dog", "The", "CAT"};
    // No gap holds a word that could be asked about: digits and punctuation part words, and the
    // single letter "a" is too short to be checked.
    const std::vector<std::string> gaps{" ", ", ", "-", " 42 ", ". ", " a "};
    std::mt19937_64 random(RunSeed(20261215));
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const auto upper = [](std::string word) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can have.
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return word;
    };
    Editor().SetWordWrap(false);

    // What the checker holds across checks, as the model sees it.
    std::set<std::string> ignored, added;
    // This and the two sets above are keyed by the word in capitals, since the checker's lists
    // take no notice of case. They are not emptied between checks, just as the test does not call
    // ClearLists.
    std::map<std::string, std::string> changes;
    struct TGiven {
        std::string word;
        TSugAnswer answer;
        std::string changeTo;
    };
    std::vector<TGiven> given;
    // The fixture's own answerer has nothing to say here.
    QObject::disconnect(&spell.Dialog(), &TSugDialog::WaitingForAnswer, nullptr, nullptr);
    // Connected only after the disconnect, which drops every receiver of the signal and would take
    // this one with it.
    QObject::connect(&spell.Dialog(), &TSugDialog::WaitingForAnswer, [&] {
        TSugDialog& dialog = spell.Dialog();
        const std::string word = Cp1252FromTyped(dialog.NotWord->text());
        // Out of 100 rolls, 25 give Ignore, 15 Ignore All, 25 Change, 15 Change All, 17 Add and 3
        // Cancel. Cancel is rare because it cuts the rest of the check short.
        const int roll = std::uniform_int_distribution<int>(0, 99)(random);
        TGiven answer{word,
                      roll < 25   ? TSugAnswer::Ignore
                      : roll < 40 ? TSugAnswer::IgnoreAll
                      : roll < 65 ? TSugAnswer::Change
                      : roll < 80 ? TSugAnswer::ChangeAll
                      : roll < 97 ? TSugAnswer::Add
                                  : TSugAnswer::Cancel,
                      pick(known)};
        given.push_back(answer);
        // The replacement is drawn from the known words whatever the answer is, and is in the
        // field before the answer is given.
        dialog.WordEdit->setText(QString::fromStdString(answer.changeTo));
        dialog.SetAnswer(answer.answer);
    });

    // Words not found: made up as the checks go, each used in a few checks
    // around its own, in any case.
    std::vector<std::string> unknown;
    const auto madeUp = [&] {
        std::string word;
        const int length = std::uniform_int_distribution<int>(2, 6)(random);
        for (int k = 0; k < length; ++k) word.push_back(static_cast<char>('a' + random() % 26));
        if (chance(20)) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        // A made-up word that happens to be a main word gets a "q", as "cat" becomes "catq". No
        // main word ends in "q", so the result is unknown for certain.
        return std::any_of(MainWords.begin(), MainWords.end(),
                           [&](const std::string& k) { return upper(k) == upper(word); })
                   ? word + "q"
                   : word;
    };
    const std::uint64_t checks = RunLength(1) * 40;
    std::uint64_t questions = 0;
    for (std::uint64_t check = 0; check < checks; ++check) {
        unknown.push_back(madeUp());
        unknown.push_back(madeUp());
        // Two words come in at each check and at most six stay, so a word is used for three
        // checks. That is long enough for the lists to answer for it later, while new words keep
        // the questions coming.
        if (unknown.size() > 6) unknown.erase(unknown.begin(), unknown.begin() + 2);
        TLines text;
        const int lines = std::uniform_int_distribution<int>(1, 4)(random);
        for (int line = 0; line < lines; ++line) {
            std::string para;
            const int words = chance(10) ? 0 : std::uniform_int_distribution<int>(1, 6)(random);
            // The gap goes in front of each word but the first, so a paragraph begins and ends
            // with a word, or is empty.
            for (int k = 0; k < words; ++k) para += (k ? pick(gaps) : "") + (chance(50) ? pick(known) : pick(unknown));
            text.push_back(para);
        }
        SCOPED_TRACE("check " + std::to_string(check) + ": " + ::testing::PrintToString(text));
        SetText(text);
        given.clear();
        spell.CheckVell(*widget);

        // The model walks the same text with the answers given.
        TLines expected = text;
        // Index of the next recorded answer. The model uses them up strictly in order, so a word
        // skipped or asked about twice shows at the next comparison.
        std::size_t next = 0;
        bool changed = false;
        bool cancelled = false;
        for (std::string& para : expected) {
            // The size is read again on each turn because a replacement changes the paragraph.
            // After a Cancel this condition also passes over all later paragraphs.
            for (std::size_t at = 0; at < para.size() && !cancelled;) {
                if (!std::isalpha(static_cast<unsigned char>(para[at]))) {
                    ++at;
                    continue;
                }
                // A run of letters is a whole word here, since the generated texts hold no
                // apostrophes.
                std::size_t end = at;
                while (end < para.size() && std::isalpha(static_cast<unsigned char>(para[end]))) ++end;
                const std::string word = para.substr(at, end - at);
                const std::string capitals = upper(word);
                const bool isKnown =
                    word.size() < 2 || added.contains(capitals) ||
                    std::any_of(known.begin(), known.end(), [&](const std::string& k) { return upper(k) == capitals; });
                std::string replacement;
                bool replace = false;
                if (!isKnown && !ignored.contains(capitals)) {
                    // The order of these lookups does not matter: a word that was added, ignored
                    // or given a Change All is not asked about again, so it can be in only one of
                    // the three.
                    if (const auto change = changes.find(capitals); change != changes.end()) {
                        replace = true;
                        replacement = change->second;
                    } else {
                        // Guards the index in the next line; the assertion leaves the test at
                        // once.
                        ASSERT_LT(next, given.size()) << "the check did not ask about " << word;
                        const TGiven& answer = given[next++];
                        EXPECT_EQ(answer.word, word);
                        switch (answer.answer) {
                        case TSugAnswer::Cancel: cancelled = true; break;
                        case TSugAnswer::IgnoreAll: ignored.insert(capitals); break;
                        case TSugAnswer::Add: added.insert(capitals); break;
                        // Change All also changes the word at hand, hence the fall through.
                        case TSugAnswer::ChangeAll: changes.emplace(capitals, answer.changeTo); [[fallthrough]];
                        case TSugAnswer::Change:
                            replace = true;
                            replacement = answer.changeTo;
                            break;
                        default: break;
                        }
                    }
                }
                if (replace) {
                    para.replace(at, word.size(), replacement);
                    // Goes on behind the replacement, not behind the old word: with "zorpx" at 4
                    // replaced by "the", the scan continues at 7 and not at 9.
                    end = at + replacement.size();
                    changed = true;
                }
                at = end;
            }
        }
        EXPECT_EQ(next, given.size()) << "the check asked more than the model";
        questions += given.size();
        EXPECT_EQ(Text(), expected);
        const TSpellResult result =
            cancelled ? (changed ? srCancelledChanged : srCancelledUnchanged) : (changed ? srChanged : srNoChanges);
        EXPECT_EQ(spell.SpellResult(), result);
        // Later checks build on the same lists, so after one mismatch they would only fail in its
        // wake.
        if (::testing::Test::HasFailure()) break;
    }
    // The answers held across checks leave fewer questions as it goes, but
    // never none.
    EXPECT_GT(questions, checks / 2);
}

} // namespace
