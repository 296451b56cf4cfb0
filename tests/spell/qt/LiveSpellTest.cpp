// The spelling as you type: which cells of the window carry the wavy
// underline as the text is edited, wrapped and scrolled, and the word a
// point of the window finds, over a small dictionary of the test's own.

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DictionaryFiles.h"
#include "platform/Cp1252.h"
#include "spell/qt/LiveSpell.h"
#include "spell/qt/SugDialog.h"
#include "spell/qt/VellSpell.h"
#include "tests/editor/qt/WidgetFixture.h"

namespace {

// A row of the window and a column of the view (1 = the leftmost cell).
using TCell = std::pair<int, int>;
using TCells = std::set<TCell>;

const std::vector<std::string> MainWords{"the", "cat", "sat", "on", "mat", "dog", "hello", "world"};

TCells Union(TCells a, TCells b) {
    a.merge(b);
    return a;
}

// Nothing else in the pictures has this colour: text is grey on white.
const QColor Mark(255, 0, 255);

class TLiveSpellTest : public TWidgetTest {
protected:
    TTempDir dir;
    TVellSpell spell;
    std::unique_ptr<TLiveSpell> live;

    void SetUp() override {
        TWidgetTest::SetUp();
        WriteMainDictionary(dir.PathOf("MAIN.DCT"), MainWords);
        spell.DictionaryMain = QString::fromStdString(dir.PathOf("MAIN.DCT"));
        spell.DictionaryUser = QString::fromStdString(dir.PathOf("CUSTOM.DCT"));
        spell.Infrom = false;
        widget.SetMarkColor(Mark);
        live = std::make_unique<TLiveSpell>(spell, widget);
        live->SetEnabled(true);
    }

    // The cells with a pixel of the mark's colour, or a blend of it: any
    // colour that is not a grey.
    TCells Underlined(TTedWidget& window) {
        const QImage image = window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TTedTextFileEditor& editor = window.Editor();
        TCells cells;
        for (int row = 1; row <= editor.LinesInView(); ++row)
            for (int column = 1; column <= editor.ColumnsInView(); ++column)
                for (int y = RowTop(row); y < RowTop(row + 1) && !cells.contains({row, column}); ++y)
                    for (int x = CellLeft(column); x < CellLeft(column + 1); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        if (pixel.red() != pixel.green() || pixel.green() != pixel.blue()) {
                            cells.insert({row, column});
                            break;
                        }
                    }
        return cells;
    }
    TCells Underlined() { return Underlined(widget); }

    // Adds the word to the user dictionary the way another running copy of
    // the program would, through a checker of its own.
    QString AddWordAsAnotherCopy(const std::string& word) {
        TVellSpell otherCopy;
        otherCopy.DictionaryMain = spell.DictionaryMain;
        otherCopy.DictionaryUser = spell.DictionaryUser;
        return otherCopy.AddWord(word);
    }

    // The cells of view columns first..last on a row.
    static TCells Cells(int row, int first, int last) {
        TCells cells;
        for (int column = first; column <= last; ++column) cells.insert({row, column});
        return cells;
    }

    // Where word shows on the rows of the window, as the text stands.
    TCells WhereShown(const std::string& word) {
        TCells cells;
        for (int row = 1; row <= Editor().LinesInView(); ++row) {
            const int line = Editor().TopLine() + row - 1;
            if (line > Editor().CountLines()) break;
            const std::string text = Editor().LineText(line);
            for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
                const int first = static_cast<int>(at) + 1 - Editor().HorizontalOffset();
                cells.merge(Cells(row, first, first + static_cast<int>(word.size()) - 1));
            }
        }
        return cells;
    }

    void Type(const std::string& text) {
        for (char ch : text) Editor().KeyPress(ch);
    }
};

TEST_F(TLiveSpellTest, TheUnderlineFollowsEachEdit) {
    using TEdit = std::function<void(TTedTextFileEditor&)>;
    const struct {
        const char* name;
        std::vector<std::string> text;
        TEdit edit;
        TCells before, after;
    } cases[] = {
        {"insert before a misspelt word",
         {"the cta sat"},
         [this](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 1);
             Type("on ");
         },
         Cells(1, 5, 7),
         Cells(1, 8, 10)},
        {"fix it",
         {"the cta sat"},
         [this](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 8);
             e.Backspace();
             e.Backspace();
             Type("at");
         },
         Cells(1, 5, 7),
         {}},
        {"retype a known word wrong",
         {"the cat sat"},
         [this](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 8);
             Type("s");
         },
         {},
         Cells(1, 5, 8)},
        {"split a word in two",
         {"thecat sat"},
         [this](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 4);
             Type(" ");
         },
         Cells(1, 1, 6),
         {}},
        {"join two words",
         {"the cat sat"},
         [](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 4);
             e.DeleteForward();
         },
         {},
         Cells(1, 1, 6)},
        {"the line below",
         {"the cat", "sat on teh mat"},
         [](TTedTextFileEditor& e) {
             e.SetCaretLineCol(2, 8);
             e.DeleteForward();
             e.DeleteForward();
             e.DeleteForward();
             e.InsertAtCaret("the");
         },
         Cells(2, 8, 10),
         {}},
        {"a tab before the word",
         {"\tcta"},
         [](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 1);
             e.InsertAtCaret("\t");
         },
         Cells(1, 9, 11),
         Cells(1, 17, 19)},
        {"digits split words",
         {"cat9sat"},
         [](TTedTextFileEditor& e) {
             e.SetCaretLineCol(1, 4);
             e.DeleteForward();
         },
         {},
         Cells(1, 1, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        Editor().SetTabSize(8);
        EXPECT_EQ(Underlined(), c.before);
        c.edit(Editor());
        EXPECT_EQ(Underlined(), c.after);
    }
}

TEST_F(TLiveSpellTest, WrappedRowsUnderlineTheWordOnTheRowThatShowsIt) {
    Editor().SetWordWrap(true);
    Editor().SetWrapColumn(12);
    SetText({"the cat sat on the mat cta dog"});
    ASSERT_GT(Editor().CountLines(), 2);
    const TCells before = WhereShown("cta");
    ASSERT_EQ(before.size(), 3u);
    ASSERT_GT(before.begin()->first, 1) << "the word is to be on a later row";
    EXPECT_EQ(Underlined(), before);
    // Text put in front moves the word to another row.
    Editor().SetCaretLineCol(1, 1);
    Type("hello ");
    const TCells after = WhereShown("cta");
    ASSERT_NE(after, before);
    EXPECT_EQ(Underlined(), after);
}

TEST_F(TLiveSpellTest, ScrolledSidewaysTheUnderlineStaysUnderItsWord) {
    Editor().SetWordWrap(false);
    SetText({std::string(60, ' ') + "cta the dog"});
    for (int offset : {0, 50, 61}) {
        SCOPED_TRACE(offset);
        Editor().ScrollBy(offset - Editor().HorizontalOffset(), 0);
        ASSERT_EQ(Editor().HorizontalOffset(), offset);
        // Scrolled into the word its shown part keeps the underline.
        EXPECT_EQ(Underlined(), offset == 0 ? TCells{} : WhereShown(offset == 61 ? "ta" : "cta"));
    }
}

TEST_F(TLiveSpellTest, AWordUnderAPointIsTheUnderlinedOneThere) {
    Editor().SetWordWrap(false);
    Editor().SetTabSize(4);
    SetText({"the\tcta  hello", std::string(40, ' ') + "wrold"});
    const int half = Editor().CharWidth() / 2;
    const auto point = [&](int row, int viewColumn) {
        return QPoint(CellLeft(viewColumn) + half, RowTop(row) + Editor().LineHeight() / 2);
    };
    // "cta" shows at display columns 5..7 after the tab, and is the
    // fifth character of its line.
    for (int column : {5, 6, 7}) {
        const auto word = live->WordAt(point(1, column));
        ASSERT_TRUE(word.has_value()) << column;
        EXPECT_EQ(word->Line, 1);
        EXPECT_EQ(word->Start, 5);
        EXPECT_EQ(word->End, 8);
        EXPECT_EQ(word->Column, 5);
        EXPECT_EQ(word->Text, "cta");
        EXPECT_EQ(word->RowRect.top(), 0);
    }
    // A known word, the blanks around, the left margin: nothing.
    for (int column : {1, 4, 8, 11}) EXPECT_FALSE(live->WordAt(point(1, column)).has_value()) << column;
    EXPECT_FALSE(live->WordAt(QPoint(1, RowTop(1) + 2)).has_value());
    // Scrolled sideways, the point's cell is counted from the view's left.
    Editor().ScrollBy(38, 0);
    const auto scrolled = live->WordAt(point(2, 4));
    ASSERT_TRUE(scrolled.has_value());
    EXPECT_EQ(scrolled->Line, 2);
    EXPECT_EQ(scrolled->Start, 41);
    EXPECT_EQ(scrolled->Text, "wrold");
    // Off, nothing is underlined and nothing is found.
    live->SetEnabled(false);
    EXPECT_FALSE(live->WordAt(point(2, 4)).has_value());
    EXPECT_EQ(Underlined(), TCells{});
}

TEST_F(TLiveSpellTest, ReplacingAWordIsOneEditThatOneUndoTakesBack) {
    SetText({"the\tcta sat"});
    Editor().SetTabSize(4);
    const auto word = live->WordAt(QPoint(CellLeft(6), RowTop(1) + 2));
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(live->Replace(*word, "cats"));
    EXPECT_EQ(Editor().LineText(1), "the\tcats sat");
    int column = 0;
    EXPECT_EQ(Editor().GetCaretLineCol(column), 1);
    EXPECT_EQ(column, 9);
    EXPECT_FALSE(Editor().HasSelection());
    Editor().UndoLast();
    EXPECT_EQ(Editor().LineText(1), "the\tcta sat");
    EXPECT_FALSE(Editor().UndoAvailable());
    // Read-only text, or text that no longer holds the word there, stays.
    Editor().SetReadOnly(true);
    EXPECT_FALSE(live->Replace(*word, "cat"));
    Editor().SetReadOnly(false);
    SetText({"the\tcat sat"});
    EXPECT_FALSE(live->Replace(*word, "dog"));
    EXPECT_EQ(Editor().LineText(1), "the\tcat sat");
}

TEST_F(TLiveSpellTest, WordsAddedOrIgnoredLoseTheirUnderlineInEveryWindow) {
    TTedWidget other;
    other.setAttribute(Qt::WA_DontShowOnScreen);
    other.resize(420, 300);
    other.show();
    other.SetMarkColor(Mark);
    TLiveSpell otherLive(spell, other);
    otherLive.SetEnabled(true);
    for (TTedWidget* window : {&widget, &other}) SetEditorText(window->Editor(), {"cta wrold"});
    EXPECT_EQ(Underlined(other), Union(Cells(1, 1, 3), Cells(1, 5, 9)));
    ASSERT_EQ(spell.AddWord("wrold"), QString());
    spell.IgnoreAll("CTA");
    for (TTedWidget* window : {&widget, &other}) EXPECT_EQ(Underlined(*window), TCells{});
    // Forgetting the ignored words brings their underline back.
    spell.ClearLists();
    EXPECT_EQ(Underlined(other), Cells(1, 1, 3));
}

TEST_F(TLiveSpellTest, AWordAnotherCopyAddsToTheUserDictionaryLosesItsUnderline) {
    ASSERT_GE(spell.UserDictionaryId(), 0);
    SetText({"cta wrold"});
    EXPECT_EQ(Underlined(), Union(Cells(1, 1, 3), Cells(1, 5, 9)));
    ASSERT_EQ(AddWordAsAnotherCopy("wrold"), QString());
    EXPECT_EQ(Underlined(), Cells(1, 1, 3));
}

TEST_F(TLiveSpellTest, AUserDictionaryAnotherCopyCreatesIsReadAtTheNextPaint) {
    SetText({"cta wrold"});
    EXPECT_EQ(Underlined(), Union(Cells(1, 1, 3), Cells(1, 5, 9)));
    ASSERT_FALSE(std::filesystem::exists(dir.PathOf("CUSTOM.DCT")));
    ASSERT_EQ(AddWordAsAnotherCopy("wrold"), QString());
    EXPECT_EQ(Underlined(), Cells(1, 1, 3));
}

TEST_F(TLiveSpellTest, ClosingApostrophesLeaveTheWordToTheDictionaryAsInACheck) {
    SetText({"'cat' cat' wrold'"});
    EXPECT_EQ(Underlined(), Cells(1, 12, 17));
    // A check stops at the same word, and Ignore All there is Ignore All
    // for the word whatever apostrophes close it.
    std::vector<std::string> asked;
    QObject::connect(&spell.Dialog(), &TSugDialog::WaitingForAnswer, [&] {
        asked.push_back(Cp1252FromTyped(spell.Dialog().NotWord->text()));
        spell.Dialog().BtnIgnoreAll->click();
    });
    spell.CheckVell(widget);
    EXPECT_EQ(asked, std::vector<std::string>{"wrold'"});
    SetText({"wrold wrold''"});
    EXPECT_EQ(Underlined(), TCells{});
}

TEST_F(TLiveSpellTest, WithoutAMainDictionaryNothingIsUnderlined) {
    spell.DictionaryMain = QString::fromStdString(dir.PathOf("MISSING.DCT"));
    SetText({"cta wrold"});
    EXPECT_EQ(Underlined(), TCells{});
    EXPECT_FALSE(spell.ReadyForLookups());
    // Once the file is there and the program says the words changed, the
    // dictionary is opened again.
    WriteMainDictionary(dir.PathOf("MISSING.DCT"), MainWords);
    spell.WordsChanged();
    EXPECT_EQ(Underlined(), Union(Cells(1, 1, 3), Cells(1, 5, 9)));
}

} // namespace
