// The real scroll bars: ranges scaled for long texts, the thumb's ends, and
// the arrows past the end of the horizontal range.

#include "WidgetFixture.h"

#include <QWheelEvent>

TEST_F(TWidgetTest, VerticalRangeOfAHundredThousandLinesIsScaledAndItsEndsReachTheText) {
    std::vector<std::string> paras;
    for (int i = 1; i <= 100000; ++i) paras.push_back("line " + std::to_string(i));
    SetText(paras);
    QScrollBar* bar = widget.verticalScrollBar();
    const int lines = Editor().LinesInView();
    // The highest top line that still fills the window. With 25 lines in view it is 99976;
    // shifting by 15 gives 3, the divisor is 6 and the bar's maximum 16662, which fits into 15
    // bits.
    const int n = 100000 - lines + 1;
    const int divisor = (n >> 15) * 2;
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), n / divisor);
    EXPECT_LE(bar->maximum(), 32767);

    bar->setSliderPosition(bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderMove);
    // The end of the bar is a case of its own: 16662 * 6 is only 99972, so plain multiplication
    // would leave the last four lines out of reach. At the maximum the editor goes to n itself.
    EXPECT_EQ(Editor().TopLine(), n);
    EXPECT_EQ(Editor().TopLine() + lines - 1, 100000);
    EXPECT_EQ(bar->value(), n / divisor);
    EXPECT_TRUE(HasInk(Grab(), lines, 1));

    bar->setSliderPosition(1000);
    bar->triggerAction(QAbstractSlider::SliderMove);
    // Anywhere between the ends the position is simply multiplied, so one step of the thumb stands
    // for divisor lines.
    EXPECT_EQ(Editor().TopLine(), 1000 * divisor);
    EXPECT_EQ(bar->value(), 1000);

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Editor().TopLine(), 1);

    // Paging moves by a window's lines; the thumb follows the top line.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Editor().TopLine(), 1 + lines);
    // Integer division: with 25 lines in view the top line is 26, and 26 / 6 puts the thumb at 4.
    EXPECT_EQ(bar->value(), (1 + lines) / divisor);
}

TEST_F(TWidgetTest, ShortTextHidesTheVerticalBar) {
    SetText({"one", "two"});
    // Showing or hiding the bar changes the layout, so pending events are handled before the
    // policy and the measured columns are read.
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

TEST_F(TWidgetTest, RightArrowPastTheEndKeepsScrollingWhileTheThumbStays) {
    SetText({"a line"});
    QScrollBar* bar = widget.horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), 512); // the longest paragraph allowed, capped
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Editor().HorizontalOffset(), 512);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The offset goes on to 514, while the bar's value cannot pass its maximum of 512. From here
    // on the two differ, and the editor's offset is the one that counts.
    EXPECT_EQ(Editor().HorizontalOffset(), 514);
    EXPECT_EQ(bar->value(), 512);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // Paging starts from the real offset, 514, not from the thumb's 512, and keeps one column of
    // the old view. With 40 columns in view it ends at 475, where thumb and offset agree again.
    EXPECT_EQ(Editor().HorizontalOffset(), 514 - (Editor().ColumnsInView() - 1));
    EXPECT_EQ(bar->value(), Editor().HorizontalOffset());
}

TEST_F(TWidgetTest, WheelScrollsByTheSystemsLinesPerNotchAndAddsUpSmallSteps) {
    std::vector<std::string> paras(200, "x");
    SetText(paras);
    const QPointF at(10, 10);
    auto turn = [&](int delta) {
        // The pixel delta is left empty, so the angle delta alone drives the scroll. One notch is
        // 120.
        QWheelEvent event(at, widget.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.viewport(), &event);
    };
    turn(-120);
    EXPECT_EQ(Editor().TopLine(), 1 + QApplication::wheelScrollLines());
    turn(-60);
    // Half a notch moves nothing but is remembered; the next half completes it and scrolls a full
    // notch's lines.
    EXPECT_EQ(Editor().TopLine(), 1 + QApplication::wheelScrollLines());
    turn(-60);
    EXPECT_EQ(Editor().TopLine(), 1 + 2 * QApplication::wheelScrollLines());
    turn(240);
    EXPECT_EQ(Editor().TopLine(), 1);
}

TEST_F(TWidgetTest, HorizontalBarStaysWhileTheViewIsScrolledRight) {
    // Lines wrap at column 60, wider than the window: the bar shows.
    Editor().SetWordWrap(true);
    Editor().SetWrapColumn(60);
    SetText({std::string(60, 'w')});
    QApplication::processEvents();
    // The range is 60 columns because of the wrapping, so the bar is needed only while fewer than
    // 60 fit.
    ASSERT_LT(Editor().ColumnsInView(), 60);
    QScrollBar* bar = widget.horizontalScrollBar();
    ASSERT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (int i = 0; i < 10; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(Editor().HorizontalOffset(), 10);
    // Wide enough for the whole range: the starts of the lines are still
    // cut off, so the bar stays, and takes the view back.
    widget.resize(widget.width() + 30 * Editor().CharWidth(), widget.height());
    QApplication::processEvents();
    ASSERT_GE(Editor().ColumnsInView(), 60);
    EXPECT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(bar->value(), 10);
    // The policy is read before every step and the events are handled after it, so a bar that
    // hides while columns are still cut off on the left fails at the offset where it happens.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn)
            << "offset " << Editor().HorizontalOffset();
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QApplication::processEvents();
    }
    // Back at the start, the range needs no bar.
    EXPECT_EQ(Editor().HorizontalOffset(), 0);
    EXPECT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(HasInk(Grab(), 1, 1));
    // The same way back by the thumb.
    widget.resize(widget.width() - 30 * Editor().CharWidth(), widget.height());
    QApplication::processEvents();
    // The window is narrow again, so one page to the right gives an offset above 0. After
    // widening, a single jump to the minimum must reset the offset and hide the bar, just as the
    // ten single steps did.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_GT(Editor().HorizontalOffset(), 0);
    widget.resize(widget.width() + 30 * Editor().CharWidth(), widget.height());
    QApplication::processEvents();
    EXPECT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    EXPECT_EQ(Editor().HorizontalOffset(), 0);
    EXPECT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(TWidgetTest, LeftArrowBringsBackAViewScrolledFarPastTheRange) {
    SetText({"a line"});
    QScrollBar* bar = widget.horizontalScrollBar();
    // 600 steps go 88 columns beyond the bar's maximum of 512, so on the way back the thumb has no
    // room to show the first steps.
    for (int i = 0; i < 600; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(Editor().HorizontalOffset(), 600);
    QApplication::processEvents();
    for (int i = 0; i < 600; ++i) {
        // Stops at the first offset without a bar, since from there the user could not scroll back
        // with it.
        ASSERT_EQ(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn)
            << "offset " << Editor().HorizontalOffset();
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QApplication::processEvents();
    }
    EXPECT_EQ(Editor().HorizontalOffset(), 0);
    EXPECT_TRUE(HasInk(Grab(), 1, 1));
}
