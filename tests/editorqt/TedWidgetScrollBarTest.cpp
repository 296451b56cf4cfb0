// The real scroll bars: ranges scaled for long texts, the thumb's ends, and
// the arrows past the end of the horizontal range.

#include "WidgetFixture.h"

#include <QWheelEvent>

// With this many lines the bar counts in units of several lines, so the test checks that a scaled
// thumb still reaches the first and the last line.
TEST_F(TWidgetTest, VerticalRangeOfAHundredThousandLinesIsScaledAndItsEndsReachTheText) {
    std::vector<std::string> paras;
    for (int i = 1; i <= 100000; ++i) paras.push_back("line " + std::to_string(i));
    SetText(paras);
    QScrollBar* bar = widget.verticalScrollBar();
    const int lines = Editor().LinesInView();
    // The highest top line, at which the last line sits at the bottom of the window. With 30 lines
    // in view it would be 99971.
    const int n = 100000 - lines + 1;
    // For n = 99971, n >> 15 is 3 and the divisor 6, so the bar ends at 99971 / 6 = 16661, within
    // 32767.
    const int divisor = (n >> 15) * 2;
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), n / divisor);
    EXPECT_LE(bar->maximum(), 32767);

    // At the end of the range plain multiplication falls short: 16661 * 6 is 99966, not 99971. The
    // last position must therefore lead to n itself.
    bar->setSliderPosition(bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(Editor().TopLine(), n);
    EXPECT_EQ(Editor().TopLine() + lines - 1, 100000);
    EXPECT_EQ(bar->value(), n / divisor);
    EXPECT_TRUE(HasInk(Grab(), lines, 1));

    // Between the ends the position is simply multiplied, so with a divisor of 6 the top line
    // becomes 6000.
    bar->setSliderPosition(1000);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(Editor().TopLine(), 1000 * divisor);
    EXPECT_EQ(bar->value(), 1000);

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Editor().TopLine(), 1);

    // Paging moves by a window's lines; the thumb follows the top line.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Editor().TopLine(), 1 + lines);
    EXPECT_EQ(bar->value(), (1 + lines) / divisor);
}

TEST_F(TWidgetTest, ShortTextHidesTheVerticalBar) {
    SetText({"one", "two"});
    QApplication::processEvents();
    EXPECT_EQ(widget.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    std::vector<std::string> paras(200, "x");
    SetText(paras);
    QApplication::processEvents();
    EXPECT_EQ(widget.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The bar took room from the viewport, and the editor measured again.
    EXPECT_EQ(Editor().ColumnsInView(),
              (widget.viewport()->width() - Editor().LeftMargin() - Editor().RightMargin()) / Editor().CharWidth());
}

// The editor's offset may run past the bar's maximum, so the two values part at 512 and meet again
// once the offset is back in range.
TEST_F(TWidgetTest, RightArrowPastTheEndKeepsScrollingWhileTheThumbStays) {
    SetText({"a line"});
    QScrollBar* bar = widget.horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), 512); // the longest paragraph allowed, capped
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Editor().HorizontalOffset(), 512);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Editor().HorizontalOffset(), 514);
    EXPECT_EQ(bar->value(), 512);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page is one column less than the window shows, and it is taken from the real offset of
    // 514, not from the thumb's 512.
    EXPECT_EQ(Editor().HorizontalOffset(), 514 - (Editor().ColumnsInView() - 1));
    EXPECT_EQ(bar->value(), Editor().HorizontalOffset());
}

TEST_F(TWidgetTest, WheelScrollsByTheSystemsLinesPerNotchAndAddsUpSmallSteps) {
    std::vector<std::string> paras(200, "x");
    SetText(paras);
    const QPointF at(10, 10);
    // Sends a wheel turn to the viewport. Qt counts 120 units to a notch, and a negative delta
    // scrolls down.
    auto turn = [&](int delta) {
        QWheelEvent event(at, widget.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.viewport(), &event);
    };
    turn(-120);
    EXPECT_EQ(Editor().TopLine(), 1 + QApplication::wheelScrollLines());
    // Half a notch moves nothing yet but is remembered, so the next half completes a step. With 3
    // lines per notch the top line goes 1, 4, 4, 7 and, after two notches back, 1.
    turn(-60);
    EXPECT_EQ(Editor().TopLine(), 1 + QApplication::wheelScrollLines());
    turn(-60);
    EXPECT_EQ(Editor().TopLine(), 1 + 2 * QApplication::wheelScrollLines());
    turn(240);
    EXPECT_EQ(Editor().TopLine(), 1);
}
