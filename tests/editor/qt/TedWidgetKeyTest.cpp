// Keys and focus through Qt's events: typed characters in the code page,
// the Tab key, control characters, the caret per mode and the selection
// that hides without the focus.

#include "WidgetFixture.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

TEST_F(TWidgetTest, TypedCharactersGoInAsCodePageBytes) {
    SetText({""});
    std::vector<std::pair<int, bool>> unfit;
    Editor().OnUnfitText = [&](TTedCustomEditor&, int count, bool pasted) { unfit.emplace_back(count, pasted); };
    // Keys of a layout with these characters on them.
    for (QChar ch : QString::fromUtf8("a\u00e9\u20ac\u03a9b")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&widget, &press);
    }
    // Omega has no byte in the code page: it is refused, not typed as "?".
    EXPECT_EQ(Editor().LineText(1), "a\xe9\x80"
                                    "b");
    EXPECT_EQ(unfit, (std::vector<std::pair<int, bool>>{{1, false}}));
}

TEST(TTedWidgetInAForm, TabKeyIsTheEditorsOnlyWithWantTab) {
    QWidget form;
    auto* widget = new TTedWidget(&form);
    auto* other = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(widget);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    widget->setFocus();
    widget->Editor().SetWantTab(true);
    QTest::keyClick(widget, Qt::Key_Tab);
    EXPECT_EQ(widget->Editor().LineText(1), "\t");
    EXPECT_TRUE(widget->hasFocus());
    // Without it the Tab key moves on to the next control of the form.
    widget->Editor().SetWantTab(false);
    QTest::keyClick(widget, Qt::Key_Tab);
    EXPECT_EQ(widget->Editor().LineText(1), "\t");
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(TWidgetTest, CtrlLetterReachesKeyPressAsItsControlCharacter) {
    SetText({"abc"});
    std::vector<int> seen;
    Editor().OnKeyPress = [&](TTedCustomEditor&, char& key) { seen.push_back(static_cast<unsigned char>(key)); };
    QTest::keyClick(&widget, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&widget, Qt::Key_5, Qt::ControlModifier);
    QTest::keyClick(&widget, Qt::Key_Q);
    EXPECT_EQ(seen, (std::vector<int>{25, 'q'}));
    EXPECT_EQ(Editor().LineText(1), "qabc");
}

namespace {

// A key as the platform reports it, with the text Qt gives it under X11:
// control characters for most keys that are not printable.
struct TKeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* QtText;
    const char* Before; // the text, '|' between paragraphs
    int From, To;       // the caret's column, and the selection's other end
    const char* After;
};

void PrintTo(const TKeyCase& c, std::ostream* out) { *out << c.Name; }

class TKeyTextTest : public TWidgetTest, public ::testing::WithParamInterface<TKeyCase> {
protected:
    std::string Text() {
        std::string out;
        for (int p = 1; p <= Editor().CountParas(); ++p) out += std::string(p > 1 ? "|" : "") + Editor().ParaText(p);
        return out;
    }
};

} // namespace

TEST_P(TKeyTextTest, KeyActsOnceAndNeverTypesAControlCharacter) {
    const TKeyCase& c = GetParam();
    std::vector<std::string> paras;
    std::string before = c.Before;
    for (std::size_t bar; (bar = before.find('|')) != std::string::npos; before.erase(0, bar + 1))
        paras.push_back(before.substr(0, bar));
    paras.push_back(before);
    SetText(paras);
    Editor().SelectRange(1, c.To, 1, c.From, true);
    QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers, QString::fromLatin1(c.QtText));
    QApplication::sendEvent(&widget, &press);
    EXPECT_EQ(Text(), c.After);
}

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto NoMod = Qt::NoModifier;

INSTANTIATE_TEST_SUITE_P(
    ControlTexts, TKeyTextTest,
    ::testing::Values(TKeyCase{"DeleteInsideALine", Qt::Key_Delete, NoMod, "\x7f", "hello", 3, 3, "helo"},
                      TKeyCase{"DeleteAtAParagraphEnd", Qt::Key_Delete, NoMod, "\x7f", "ab|cd", 3, 3, "abcd"},
                      TKeyCase{"DeleteAtTheEndOfTheText", Qt::Key_Delete, NoMod, "\x7f", "ab", 3, 3, "ab"},
                      TKeyCase{"ShiftDeleteCuts", Qt::Key_Delete, Qt::ShiftModifier, "\x7f", "abcd", 3, 1, "cd"},
                      TKeyCase{"Backspace", Qt::Key_Backspace, NoMod, "\b", "hello", 3, 3, "hllo"},
                      TKeyCase{"Escape", Qt::Key_Escape, NoMod, "\x1b", "ab", 2, 2, "ab"},
                      TKeyCase{"Return", Qt::Key_Return, NoMod, "\r", "abcd", 3, 3, "ab|cd"},
                      TKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", "abcd", 3, 3, "ab|cd"},
                      TKeyCase{"CtrlReturn", Qt::Key_Return, Ctrl, "\n", "abcd", 3, 3, "ab|cd"},
                      TKeyCase{"UnboundCtrlLetter", Qt::Key_B, Ctrl, "\x02", "ab", 2, 2, "ab"},
                      TKeyCase{"CtrlXCuts", Qt::Key_X, Ctrl, "\x18", "abcd", 1, 3, "cd"},
                      TKeyCase{"CtrlBackspace", Qt::Key_Backspace, Ctrl, "\x7f", "ab", 3, 3, "ab"},
                      TKeyCase{"DeleteOnTheKeypad", Qt::Key_Delete, Qt::KeypadModifier, "\x7f", "abc", 1, 1, "bc"}),
    [](const ::testing::TestParamInfo<TKeyCase>& row) { return std::string(row.param.Name); });

TEST_F(TWidgetTest, KeyBoundInTheTablesDoesNotReachTheKeyPressHandler) {
    // Ctrl+Y deletes the caret's line in the WordStar table; the document
    // window deletes a line on the character 25 as well, so the character
    // must not follow the command, or one key would take two lines.
    SetText({"one", "two", "three"});
    widget.Controller().EntryCommands().FindTable("WordStar")->IsActive = true;
    std::vector<int> seen;
    Editor().OnKeyPress = [&](TTedCustomEditor&, char& key) { seen.push_back(static_cast<unsigned char>(key)); };
    QTest::keyClick(&widget, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Editor().LineText(1), "two");
    EXPECT_EQ(seen, std::vector<int>{});
}

TEST_F(TWidgetTest, WidgetTakesInputFromTheInputMethod) {
    EXPECT_TRUE(widget.testAttribute(Qt::WA_InputMethodEnabled));
    // What Qt asks the focus widget before it lets an input method at it.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(&widget, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
}

TEST_F(TWidgetTest, ComposedCharactersGoInOnceEachAsCodePageBytes) {
    SetText({"ab"});
    Editor().SetCaretLineCol(1, 2);
    std::vector<int> unfit;
    Editor().OnUnfitText = [&](TTedCustomEditor&, int count, bool) { unfit.push_back(count); };
    auto send = [&](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(&widget, &event);
    };
    // A dead acute waits as a preedit string, then e finishes it.
    send(QString::fromUtf8("\u00b4"), QString());
    EXPECT_EQ(Editor().LineText(1), "ab");
    send(QString(), QString::fromUtf8("\u00e9"));
    // Compose = e gives the euro sign; a character with no byte is refused.
    send(QString(), QString::fromUtf8("\u20ac\u03a9"));
    EXPECT_EQ(Editor().LineText(1), "a\xe9\x80"
                                    "b");
    EXPECT_EQ(unfit, (std::vector<int>{1}));
}

class TFocusTest : public TWidgetTest {
protected:
    void Focus() {
        widget.hide();
        widget.setAttribute(Qt::WA_DontShowOnScreen, false);
        widget.show();
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
        widget.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(widget.hasFocus());
    }
    int Count(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }
};

TEST_F(TFocusTest, HideSelectionShowsTheSelectionOnlyWithTheFocus) {
    SetText({"selected words"});
    Editor().SetHideSelection(true);
    Editor().SelectRange(1, 1, 1, 9, true);
    const QRgb hiBack = QColor(10, 120, 200).rgb();
    EXPECT_EQ(Count(Grab(), hiBack), 0);
    Focus();
    EXPECT_GT(Count(Grab(), hiBack), 0);
    widget.clearFocus();
    EXPECT_EQ(Count(Grab(), hiBack), 0);
}

TEST_F(TFocusTest, CaretIsDrawnAtItsCellAndTakesTheModesShape) {
    SetText({"abcdef"});
    Focus();
    QTest::keyClick(&widget, Qt::Key_Right);
    QTest::keyClick(&widget, Qt::Key_Right);
    // Insert mode: a thin line one pixel left of the third cell.
    EXPECT_EQ(widget.Carets().Rect(), QRect(CellLeft(3) - 1, 0, 2, Editor().LineHeight()));
    EXPECT_TRUE(widget.Carets().Lit());
    const QImage lit = Grab();
    const QRgb back = Background().rgb();
    // Inverted: the window's background turns into its opposite.
    EXPECT_EQ(lit.pixel(CellLeft(3) - 1, 1), qRgb(255 - qRed(back), 255 - qGreen(back), 255 - qBlue(back)));
    QTest::keyClick(&widget, Qt::Key_Insert);
    EXPECT_FALSE(Editor().InsertMode());
    EXPECT_EQ(widget.Carets().Rect(), QRect(CellLeft(3), 0, Editor().CharWidth(), Editor().LineHeight()));
    // Losing the focus takes the caret away; the controller keeps the mode.
    widget.clearFocus();
    EXPECT_TRUE(widget.Carets().Rect().isEmpty());
    Editor().SetInsertMode(true);
    widget.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Editor().InsertMode());
}
