// Keys and focus through Qt's events: typed characters in the code page,
// the Tab key, control characters, the caret per mode and the selection
// that hides without the focus.

#include "WidgetFixture.h"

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
