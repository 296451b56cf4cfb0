// The find and replace commands of a document window: what the dialogs pass
// to the editor's search, "Text Not Found", replacing through the dialog
// (one, all with the count, an empty replacement), the texts a document
// cannot hold, a read-only document, and the last texts the windows share.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>

#include <string>
#include <vector>

#include "app/FindCommands.h"
#include "app/FindDialog.h"
#include "tests/app/FrameFixture.h"

namespace {

// A selection as (line, first column, column after it).
struct TSpan {
    int Line;
    int From;
    int To;
    bool operator==(const TSpan&) const = default;
};

// Lets a failed comparison print a span as 1:9-12 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TSpan& span) {
    return out << span.Line << ':' << span.From << '-' << span.To;
}

class TFindTest : public TFrameTest {
protected:
    // Looks among the window's own child objects, so each window yields its own commands and with
    // them its own dialogs.
    static TFindCommands& Commands(TTSChild& child) {
        auto* commands = child.findChild<TFindCommands*>();
        EXPECT_NE(commands, nullptr);
        return *commands;
    }

    // Returns zeros when nothing is selected. A TSpan has room for one line only, so a selection
    // reaching over several lines fails the test here.
    static TSpan Selection(TTSChild& child) {
        int line1, col1, line2, col2;
        if (!child.Editor().GetSelectionBounds(line1, col1, line2, col2)) return {0, 0, 0};
        EXPECT_EQ(line1, line2);
        return {line1, col1, col2};
    }

    // The paragraphs joined by line breaks; a loaded text ends in an empty
    // paragraph of its own.
    static std::string Text(TTSChild& child) {
        std::string text;
        for (int para = 1; para <= child.Editor().CountParas(); ++para) {
            // The break goes before every paragraph but the first, so a file holding "cat cat"
            // reads back as "cat cat\n": its text, then the empty last paragraph.
            if (para > 1) text += '\n';
            text += child.Editor().ParaText(para);
        }
        return text;
    }

    // Presses a dialog button and expects the message it shows; returns
    // the message's caption and text as "caption|text|".
    QString PressExpectingMessage(QPushButton* button) {
        QString message;
        // The answer has to be in place before the click, because the message opens and is
        // dismissed while the click is still running; by the time the click returns, the text has
        // been collected.
        Answer([&message](QDialog& dialog) {
            message = dialog.windowTitle() + QLatin1Char('|');
            for (QLabel* label : dialog.findChildren<QLabel*>()) message += label->text() + QLatin1Char('|');
            dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        button->click();
        return message;
    }

    // Opens the Find dialog of the window with the text and options set.
    TFindDialog& FindDialog(TTSChild& child, const QString& text, bool up = false, bool wholeWord = false,
                            bool matchCase = false) {
        // The dialog is fetched after the command has run, and the same window may come here
        // several times, so text, direction and both options are set on each call and nothing
        // carries over from an earlier search.
        child.Find1->trigger();
        TFindDialog& dialog = Commands(child).FindDialog();
        EXPECT_TRUE(dialog.isVisible());
        dialog.FindWhat->setText(text);
        (up ? dialog.Up : dialog.Down)->setChecked(true);
        dialog.WholeWord->setChecked(wholeWord);
        dialog.MatchCase->setChecked(matchCase);
        return dialog;
    }

    // What Replace All showed: the question about undoing, answered with
    // `goOn`, and the message that followed.
    struct TReplaceAllRun {
        QString Question;
        QString Message;
    };
    TReplaceAllRun PressReplaceAll(TFindDialog& dialog, bool goOn) {
        TReplaceAllRun run;
        // A std::function rather than a plain auto lambda, because the answer passes itself on for
        // the second dialog and so needs a name it can capture.
        std::function<void(QDialog&)> answer = [&](QDialog& shown) {
            if (auto* box = qobject_cast<QMessageBox*>(&shown)) {
                run.Question = box->text();
                // Answering Yes brings up the count message within that click, so the next answer
                // is set up first. After No nothing follows, and an answer set up here would be
                // left over.
                if (goOn) Answer(answer);
                box->button(goOn ? QMessageBox::Yes : QMessageBox::No)->click();
                return;
            }
            // Reached straight away when no question is asked; Question then stays empty, which is
            // how a caller tells that Replace All went ahead unasked.
            for (QLabel* label : shown.findChildren<QLabel*>()) run.Message += label->text();
            shown.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        };
        Answer(answer);
        dialog.ReplaceAll->click();
        return run;
    }

    // Leaves the option boxes as they are; a test that needs whole words checks the box itself
    // afterwards.
    TFindDialog& ReplaceDialog(TTSChild& child, const QString& text, const QString& replacement) {
        child.Replace1->trigger();
        TFindDialog& dialog = Commands(child).ReplaceDialog();
        EXPECT_TRUE(dialog.isVisible());
        dialog.FindWhat->setText(text);
        dialog.ReplaceWith->setText(replacement);
        return dialog;
    }
};

// In the "caption|text|" form that PressExpectingMessage returns.
const QString NotFound = QStringLiteral("Search Error|Text Not Found|");

TEST_F(TFindTest, FindNextWalksDownThroughTheMatchesThenSaysTextNotFound) {
    TTSChild* child = Open(Write("walk.txt", "one two one\ntwo one"));
    TFindDialog& dialog = FindDialog(*child, QStringLiteral("one"));
    EXPECT_EQ(dialog.Options(), 0);
    // In "one two one" the matches start at columns 1 and 9, in "two one" at column 5. Each press
    // goes on from the match the last one selected.
    for (TSpan expected : {TSpan{1, 1, 4}, TSpan{1, 9, 12}, TSpan{2, 5, 8}}) {
        dialog.FindNext->click();
        EXPECT_EQ(Selection(*child), expected);
    }
    // The search stops at the end of the text and does not start over at the top, where "one"
    // would match again.
    EXPECT_EQ(PressExpectingMessage(dialog.FindNext), NotFound);
    // The last match stays selected.
    EXPECT_EQ(Selection(*child), (TSpan{2, 5, 8}));
    EXPECT_EQ(frame.LastFindText, QStringLiteral("one"));
}

TEST_F(TFindTest, FindNextUpwardWalksBackFromTheCaret) {
    TTSChild* child = Open(Write("up.txt", "one two one\ntwo one"));
    child->Editor().SelectRange(2, 8, 2, 8, true);
    TFindDialog& dialog = FindDialog(*child, QStringLiteral("one"), true);
    EXPECT_EQ(dialog.Options(), foBackward);
    for (TSpan expected : {TSpan{2, 5, 8}, TSpan{1, 9, 12}, TSpan{1, 1, 4}}) {
        dialog.FindNext->click();
        EXPECT_EQ(Selection(*child), expected);
    }
    EXPECT_EQ(PressExpectingMessage(dialog.FindNext), NotFound);
}

TEST_F(TFindTest, WholeWordAndMatchCaseChooseTheMatches) {
    struct TCase {
        bool WholeWord;
        bool MatchCase;
        std::vector<int> Columns; // where the matches of line 1 start, in order
    };
    // Columns:           1   5   9        18
    const QByteArray text = "Cat cat category cat_ cat, x";
    // "Cat" differs only in case, so Match Case drops column 1. Whole Word drops "category" at 9
    // and "cat_" at 18, since an underscore counts as part of a word, but keeps "cat," at 23,
    // since a comma does not.
    const std::vector<TCase> cases = {
        {false, false, {1, 5, 9, 18, 23}},
        {true, false, {1, 5, 23}},
        {false, true, {5, 9, 18, 23}},
        {true, true, {5, 23}},
    };
    TTSChild* child = Open(Write("words.txt", text));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "whole word " << c.WholeWord << ", match case " << c.MatchCase);
        // The case before left its last match selected, so the caret goes back to the start or the
        // search would begin behind most of the matches.
        child->Editor().SelectRange(1, 1, 1, 1, true);
        TFindDialog& dialog = FindDialog(*child, QStringLiteral("cat"), false, c.WholeWord, c.MatchCase);
        EXPECT_EQ(dialog.Options(), (c.WholeWord ? foWholeWord : 0) | (c.MatchCase ? foMatchCase : 0));
        for (int column : c.Columns) {
            dialog.FindNext->click();
            EXPECT_EQ(Selection(*child), (TSpan{1, column, column + 3}));
        }
        EXPECT_EQ(PressExpectingMessage(dialog.FindNext), NotFound);
    }
}

TEST_F(TFindTest, ReplaceReplacesTheNextOccurrenceAndSelectsTheOneAfter) {
    TTSChild* child = Open(Write("replace.txt", "a x a x a"));
    TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("a"), QStringLiteral("bb"));
    // Nothing selected: the first occurrence is replaced in the same press.
    dialog.Replace->click();
    EXPECT_EQ(Text(*child), "bb x a x a\n");
    // The longer replacement moves the rest one column to the right: the second "a" was at column
    // 5 and is now at 6. The next press replaces this selected match and moves on to the one at
    // 11.
    EXPECT_EQ(Selection(*child), (TSpan{1, 6, 7}));
    dialog.Replace->click();
    EXPECT_EQ(Text(*child), "bb x bb x a\n");
    EXPECT_EQ(Selection(*child), (TSpan{1, 11, 12}));
    // This press replaces the last "a" with no occurrence after it; "Text Not Found" is expected
    // only from the press after, when none is left at all.
    dialog.Replace->click();
    EXPECT_EQ(Text(*child), "bb x bb x bb\n");
    EXPECT_EQ(PressExpectingMessage(dialog.Replace), NotFound);
    EXPECT_EQ(frame.LastFindText, QStringLiteral("a"));
    EXPECT_EQ(frame.LastReplaceText, QStringLiteral("bb"));
}

TEST_F(TFindTest, ReplaceAllTellsHowManyItReplaced) {
    struct TCase {
        QString Replacement;
        std::string Expected;
        int Count;
    };
    // Three whole words match in "cat cat\ncatalog cat". The empty replacement removes just the
    // words, so the blanks around them stay.
    const std::vector<TCase> cases = {
        {QStringLiteral("dog"), "dog dog\ncatalog dog\n", 3},
        {QString(), " \ncatalog \n", 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Replacement.toStdString());
        TTSChild* child = Open(Write("all.txt", "cat cat\ncatalog cat"));
        TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("cat"), c.Replacement);
        dialog.WholeWord->setChecked(true);
        EXPECT_EQ(PressExpectingMessage(dialog.ReplaceAll),
                  QStringLiteral("Replace All|Replaced %1 occurrences.|").arg(c.Count));
        EXPECT_EQ(Text(*child), c.Expected);
        // "catalog" still contains the text, but not as a whole word, so a second run finds
        // nothing.
        EXPECT_EQ(PressExpectingMessage(dialog.ReplaceAll), NotFound);
        // The next case writes and opens a file of the same name, so this changed window is closed
        // first.
        child->CloseAgreed();
    }
}

// The dialog changes the text around the editor's keys; the caption marks
// the document changed all the same.
TEST_F(TFindTest, ReplacingMarksTheCaptionChanged) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "Replace All" : "Replace");
        TTSChild* child = Open(Write("mark.txt", "a b a"));
        TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("a"), QStringLiteral("c"));
        ASSERT_FALSE(child->isWindowModified());
        if (all) {
            // Already marked when the count is shown.
            bool marked = false;
            // The mark is read while the count message is still open; reading it after the click
            // would not show which of the two came first.
            Answer([&](QDialog& shown) {
                marked = child->isWindowModified();
                shown.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            });
            dialog.ReplaceAll->click();
            EXPECT_TRUE(marked);
        } else {
            dialog.Replace->click();
        }
        // Makes sure the text did change, so that a replacement that never happened is not taken
        // for a missing mark.
        ASSERT_NE(Text(*child), "a b a\n");
        EXPECT_TRUE(child->isWindowModified());
        child->CloseAgreed();
    }
}

TEST_F(TFindTest, ReplaceAllAsksFirstWhenItCouldNotBeUndone) {
    QByteArray text;
    // The 400 matches alone hold 1200 characters, more than an undo buffer of 1024 keeps, while
    // 65535 leaves ample room for them.
    for (int k = 0; k < 400; ++k) text += "cat\n";
    TTSChild* child = Open(Write("many.txt", text));
    child->Editor().SetUndoBufferSize(1024);
    const std::string before = Text(*child);
    TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("cat"), QStringLiteral("dog"));

    TReplaceAllRun refused = PressReplaceAll(dialog, false);
    EXPECT_TRUE(refused.Question.contains(QStringLiteral("cannot be undone"))) << refused.Question.toStdString();
    EXPECT_TRUE(refused.Message.isEmpty());
    EXPECT_EQ(Text(*child), before);

    TReplaceAllRun accepted = PressReplaceAll(dialog, true);
    // The refusal changed nothing and is not remembered: the second press asks the same question
    // again.
    EXPECT_EQ(accepted.Question, refused.Question);
    EXPECT_EQ(accepted.Message, QStringLiteral("Replaced 400 occurrences."));
    EXPECT_EQ(Text(*child).find("cat"), std::string::npos);

    // What the buffer keeps needs no question.
    child->Editor().SetUndoBufferSize(65535);
    // The accepted run turned every "cat" into "dog", so the search now takes "dog" to meet 400
    // matches again.
    dialog.FindWhat->setText(QStringLiteral("dog"));
    dialog.ReplaceWith->setText(QString());
    // Yes would be the answer if a question came, so only the empty Question shows that none did.
    TReplaceAllRun deleted = PressReplaceAll(dialog, true);
    EXPECT_TRUE(deleted.Question.isEmpty()) << deleted.Question.toStdString();
    EXPECT_EQ(deleted.Message, QStringLiteral("Replaced 400 occurrences."));
    while (child->Editor().UndoAvailable()) child->Editor().UndoLast();
    // Every deletion comes back.
    std::string dogs = before;
    // Builds the text as it stood just before the deletions. The loop ends because "dog" brings in
    // no new "cat".
    for (std::size_t at; (at = dogs.find("cat")) != std::string::npos;) dogs.replace(at, 3, "dog");
    // All undo steps were used up, yet the text stops at "dog" and does not go back to "cat": the
    // replacement the user agreed to really left nothing to undo.
    EXPECT_EQ(Text(*child), dogs);
}

TEST_F(TFindTest, AnEmptyReplacementDeletesTheMatchAndCanBeUndone) {
    TTSChild* child = Open(Write("delete.txt", "keep DROP keep DROP"));
    // The text given is in lower case and still matches "DROP ", as Match Case is off. Its
    // trailing blank is part of the match and goes with it.
    TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("drop "), QString());
    dialog.Replace->click();
    EXPECT_EQ(Text(*child), "keep keep DROP\n");
    // Only "DROP" at the very end is left, without the blank: no next match.
    EXPECT_EQ(Selection(*child), (TSpan{0, 0, 0}));
    dialog.FindWhat->setText(QStringLiteral("drop"));
    dialog.Replace->click();
    EXPECT_EQ(Text(*child), "keep keep \n");
    // A single undo brings back the last deletion only; the first one stays done.
    child->Editor().UndoLast();
    EXPECT_EQ(Text(*child), "keep keep DROP\n");
}

TEST_F(TFindTest, AReadOnlyDocumentIsNotChangedAndTheUserIsTold) {
    TTSChild* child = Open(Write("fixed.txt", "cat cat"));
    child->Editor().SetReadOnly(true);
    TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("cat"), QStringLiteral("dog"));
    for (QPushButton* button : {dialog.Replace, dialog.ReplaceAll}) {
        const QString message = PressExpectingMessage(button);
        EXPECT_TRUE(message.contains(QStringLiteral("cannot be changed"))) << message.toStdString();
        EXPECT_EQ(Text(*child), "cat cat\n");
    }
    // Finding still works.
    dialog.FindNext->click();
    // The refused presses left the text as it was, so the first "cat" is still there to be found.
    EXPECT_EQ(Selection(*child), (TSpan{1, 1, 4}));
}

TEST_F(TFindTest, ACharacterADocumentCannotHoldIsRefused) {
    // Byte 0x80 is the euro sign in Windows-1252. The blank behind it matters: without it the 5
    // would be read as one more digit of the hex escape.
    TTSChild* child = Open(Write("question.txt", "why? \x80 5"));
    TFindDialog& dialog = ReplaceDialog(*child, QStringLiteral("\u20ac"), QStringLiteral("EUR"));
    // The euro sign has a byte of its own.
    dialog.Replace->click();
    EXPECT_EQ(Text(*child), "why? EUR 5\n");
    // The text does contain a "?", so there is something to replace, and it stays as it was only
    // because the omega is refused before the replacing starts.
    dialog.FindWhat->setText(QStringLiteral("?"));
    dialog.ReplaceWith->setText(QStringLiteral("\u03a9"));
    const QString message = PressExpectingMessage(dialog.ReplaceAll);
    EXPECT_TRUE(message.contains(QStringLiteral("\u03a9"))) << message.toStdString();
    EXPECT_EQ(Text(*child), "why? EUR 5\n");
    // A refused text does not become the last one the windows share; the one from the replacement
    // that worked stays.
    EXPECT_EQ(frame.LastReplaceText, QStringLiteral("EUR"));
    // This character takes two UTF-16 units, and the message must show both together, not half of
    // the pair.
    dialog.FindWhat->setText(QStringLiteral("\U0001F600"));
    EXPECT_TRUE(PressExpectingMessage(dialog.FindNext).contains(QStringLiteral("\U0001F600")));
}

TEST_F(TFindTest, TheLastTextsGoFromOneWindowToAnother) {
    TTSChild* first = Open(Write("first.txt", "alpha beta"));
    TTSChild* second = Open(Write("second.txt", "beta alpha"));
    // Find Again shows in the menu only once there is something to find.
    emit first->Search1->aboutToShow();
    // The command is disabled only while the menu shows and there is no last text; closing the
    // menu enables it again, even though there is still nothing to find.
    EXPECT_FALSE(first->FindAgain1->isEnabled());
    emit first->Search1->aboutToHide();
    EXPECT_TRUE(first->FindAgain1->isEnabled());

    // One replacement in the first window is enough to store both texts in the frame; the second
    // window has not searched for anything yet.
    ReplaceDialog(*first, QStringLiteral("alpha"), QStringLiteral("gamma")).Replace->click();
    emit second->Search1->aboutToShow();
    EXPECT_TRUE(second->FindAgain1->isEnabled());
    second->FindAgain2->trigger();
    TFindDialog& find = Commands(*second).FindDialog();
    // Nothing was typed into this dialog, so "alpha" can only have come from the other window.
    EXPECT_EQ(find.FindText(), QStringLiteral("alpha"));
    second->Replace2->trigger();
    EXPECT_EQ(Commands(*second).ReplaceDialog().ReplaceText(), QStringLiteral("gamma"));
}

TEST_F(TFindTest, EachDialogSearchesItsOwnWindow) {
    TTSChild* first = Open(Write("first.txt", "x target"));
    TTSChild* second = Open(Write("second.txt", "target x"));
    TFindDialog& firstDialog = FindDialog(*first, QStringLiteral("target"));
    // The other window is made active before the press, and its text matches too, at column 1. A
    // search that went to the active window would select there and leave the first one without a
    // selection.
    frame.Client()->setActiveSubWindow(second);
    firstDialog.FindNext->click();
    EXPECT_EQ(Selection(*first), (TSpan{1, 3, 9}));
    EXPECT_EQ(Selection(*second), (TSpan{0, 0, 0}));
}

} // namespace
