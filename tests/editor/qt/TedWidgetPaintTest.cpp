// Painting: what lands on which pixels, and which parts of the window are
// repainted for an edit or a scroll.

#include "WidgetFixture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <set>

#include "editor/qt/TedResources.h"

namespace {

// Records the region of every paint the viewport receives.
class TPaintRecorder : public QObject {
public:
    // The union of all regions since the last reset, in viewport coordinates. A test clears it
    // just before the action it wants to measure.
    QRegion Painted;
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
            ++Count;
        }
        // The event is only watched: returning true would swallow it and the viewport would never
        // paint.
        return false;
    }
};

} // namespace

TEST_F(TWidgetTest, HighlightCoversExactlyTheSelectedCharacters) {
    const std::vector<std::string> paras{"abc def", "", "xy z", "tail"};
    SetText(paras);
    Editor().SelectRange(1, 3, 3, 3, true);
    const QImage image = Grab();
    const QRgb hiBack = QColor(10, 120, 200).rgb();
    const QRgb back = Background().rgb();
    // Pairs compare by line first, then by column, so (2, 1) is inside and so is (1, 12), which
    // lies past the text. That is why the expectation below also asks whether the cell holds a
    // character.
    auto selected = [](int line, int col) {
        return std::pair(line, col) >= std::pair(1, 3) && std::pair(line, col) < std::pair(3, 3);
    };
    for (int line = 1; line <= 4; ++line)
        for (int col = 1; col <= 12; ++col) {
            bool character = col <= static_cast<int>(paras[static_cast<std::size_t>(line - 1)].size());
            // The cell's top pixel row lies above every glyph.
            QRgb pixel = image.pixel(CellLeft(col) + Editor().CharWidth() / 2, RowTop(line));
            EXPECT_EQ(pixel, character && selected(line, col) ? hiBack : back) << "line " << line << " col " << col;
        }
}

TEST_F(TWidgetTest, SelectedTextIsDrawnInTheHighlightTextColour) {
    SetText({"HHHH"});
    widget.HighlightColors().SetTextColor(QColor(250, 250, 0));
    // The end column is exclusive: cells 1 and 2 are selected, cells 3 and 4 are not. The test
    // looks at one cell of each kind.
    Editor().SelectRange(1, 1, 1, 3, true);
    const QImage image = Grab();
    // Counts exact matches only, so blended pixels at a glyph's edge count for neither colour. The
    // checks therefore ask for some or none, not for a fixed number.
    auto count = [&](int col, QRgb colour) {
        int n = 0;
        for (int y = RowTop(1); y < RowTop(2); ++y)
            for (int x = CellLeft(col); x < CellLeft(col + 1); ++x) n += image.pixel(x, y) == colour;
        return n;
    };
    const QRgb yellow = QColor(250, 250, 0).rgb();
    const QRgb ink = widget.palette().color(QPalette::Active, QPalette::Text).rgb();
    EXPECT_GT(count(1, yellow), 0);
    EXPECT_EQ(count(1, ink), 0);
    EXPECT_GT(count(3, ink), 0);
    EXPECT_EQ(count(3, yellow), 0);
}

// InkCells lists the cells, counted from 1, that must show something; every other cell the test
// looks at must be blank.
struct TTabCase {
    std::string Text;
    int TabSize;
    std::set<int> InkCells;
};

class TTabExpansionTest : public TWidgetTest, public ::testing::WithParamInterface<TTabCase> {};

TEST_P(TTabExpansionTest, CharactersAfterATabStartAtTheNextStop) {
    const TTabCase& c = GetParam();
    Editor().SetTabSize(c.TabSize);
    SetText({c.Text});
    const QImage image = Grab();
    // Looking at all 24 cells, beyond the last expected one at 17, also catches a tab drawn as a
    // visible symbol and text that lands at a wrong stop.
    for (int col = 1; col <= 24; ++col) EXPECT_EQ(HasInk(image, 1, col), c.InkCells.count(col) == 1) << "cell " << col;
}

// A tab always takes at least one cell. With stops every 8, "a" is in cell 1, the tab fills 2 to 8
// and "b" starts at 9; after eight letters the tab fills 9 to 16 and "i" starts at 17. With stops
// every 3, two tabs after "a" fill 2 to 3 and 4 to 6, which puts "b" in cell 7.
INSTANTIATE_TEST_SUITE_P(Tabs, TTabExpansionTest,
                         ::testing::Values(TTabCase{"a\tb", 8, {1, 9}}, TTabCase{"ab\tc", 4, {1, 2, 5}},
                                           TTabCase{"\tx", 8, {9}},
                                           TTabCase{"abcdefgh\ti", 8, {1, 2, 3, 4, 5, 6, 7, 8, 17}},
                                           TTabCase{"a\t\tb", 3, {1, 7}}));

TEST_F(TWidgetTest, EveryByteTakesOneCellAndShowsInIt) {
    // Bytes a font draws with no width or no ink: the soft hyphen, a CR
    // kept inside the paragraph, control characters, DEL, a byte the code
    // page leaves unassigned. Each sits before an X; a row of plain
    // hyphens shows where the X's belong.
    const std::string odd = "\xad\r\x01\x7f\x81\x1f";
    std::string mixed, plain;
    // Both rows get the same layout: the odd bytes or hyphens in cells 1, 3, 5 and so on, the X's
    // in the even cells. Six bytes make twelve cells.
    for (char ch : odd) {
        mixed += std::string(1, ch) + "X";
        plain += "-X";
    }
    SetText({mixed, plain});
    // The CR must not have split the first paragraph, or the rows compared below would be the
    // wrong ones.
    ASSERT_EQ(Editor().CountParas(), 2);
    const QImage image = Grab();
    const int cells = static_cast<int>(mixed.size());
    for (int col = 1; col <= cells; col += 2) EXPECT_TRUE(HasInk(image, 1, col)) << "no symbol in cell " << col;
    const int lineHeight = Editor().LineHeight();
    const int width = Editor().CharWidth();
    // Each X is compared pixel by pixel with the X in the same column of the hyphen row, so a
    // shift of a single pixel fails.
    for (int col = 2; col <= cells; col += 2) {
        const QImage got = image.copy(CellLeft(col), RowTop(1), width, lineHeight);
        const QImage want = image.copy(CellLeft(col), RowTop(2), width, lineHeight);
        // Without ink in the reference cell, two blank pictures would count as equal.
        EXPECT_TRUE(HasInk(image, 2, col));
        // Cell 2 follows odd[0], cell 4 follows odd[1], hence col / 2 - 1. The cast through
        // unsigned char prints 173 for the first byte, not a negative number.
        EXPECT_EQ(got, want) << "the X after byte " << static_cast<int>(static_cast<unsigned char>(odd[col / 2 - 1]))
                             << " is off its cell " << col;
    }
    // Nothing spills past the last cell.
    for (int col = cells + 1; col <= cells + 3; ++col) EXPECT_FALSE(HasInk(image, 1, col));
    // A click at the left edge of an X's cell puts the caret before that X.
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(CellLeft(4) + 1, RowTop(1) + 2));
    int col = 0;
    EXPECT_EQ(Editor().GetCaretLineCol(col), 1);
    EXPECT_EQ(col, 4);
}

TEST_F(TWidgetTest, MarginShowsTheGlyphOfTheLowestMarkerOnTheLine) {
    SetText({"one", "two", "three"});
    // Marker 3 is set first and stands further left than marker 1, so neither the order of setting
    // nor the column can explain why glyph 1 is the one drawn.
    Editor().Store().SetMarker(3, 2, 1);
    Editor().Store().SetMarker(1, 2, 3);
    ASSERT_EQ(Editor().LeftMargin(), 15);
    const QImage image = Grab();
    const QImage& glyphs = MarkerGlyphImage();
    const int size = TTedCustomEditor::MarkerGlyphSize;
    const int lineHeight = Editor().LineHeight();
    // The glyph is centred only if the row leaves a pixel free above and below it; in a lower row
    // it starts at the top. A row 4 pixels higher than the glyph puts it 2 pixels down.
    const int top = RowTop(2) + (lineHeight >= size + 2 ? (lineHeight - size) / 2 : 0);
    const QRgb back = Background().rgb();
    // The glyphs stand side by side in one image, so number 1 starts at x = size. In the margin
    // the glyph begins at x = 1, and the columns on both sides of it must stay background.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            ASSERT_EQ(image.pixel(1 + x, top + y), glyphs.pixel(1 * size + x, y)) << x << "," << y;
        EXPECT_EQ(image.pixel(0, top + y), back);
        EXPECT_EQ(image.pixel(1 + size, top + y), back);
    }
    // Lines without a marker keep a plain margin.
    for (int row : {1, 3})
        for (int y = RowTop(row); y < RowTop(row + 1); ++y)
            for (int x = 0; x < Editor().LeftMargin(); ++x) ASSERT_EQ(image.pixel(x, y), back) << "row " << row;
}

TEST_F(TWidgetTest, NarrowMarginOrHiddenBookmarksShowNoGlyph) {
    SetText({"one", "two"});
    Editor().Store().SetMarker(0, 1, 1);
    // Each case leaves one reason only for the missing glyph: first the margin is too narrow while
    // bookmarks are shown, then the margin is wide enough but they are hidden.
    for (auto [margin, show] : {std::pair(5, true), std::pair(15, false)}) {
        Editor().SetLeftMargin(margin);
        Editor().SetShowBookmarks(show);
        const QImage image = Grab();
        for (int y = 0; y < RowTop(3); ++y)
            for (int x = 0; x < margin; ++x)
                ASSERT_EQ(image.pixel(x, y), Background().rgb()) << "margin " << margin << " at " << x << "," << y;
    }
}

TEST_F(TWidgetTest, DisabledEditorDrawsGreyTextAndNoSelection) {
    SetText({"HHHH HHHH"});
    Editor().SelectRange(1, 1, 1, 5, true);
    const QRgb ink = widget.palette().color(QPalette::Active, QPalette::Text).rgb();
    const QRgb grey = widget.palette().color(QPalette::Disabled, QPalette::Text).rgb();
    const QRgb hiBack = QColor(10, 120, 200).rgb();
    // The counts below tell the two states apart by colour alone, which needs a palette with
    // different text colours for them.
    ASSERT_NE(ink, grey);
    auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    };
    // The enabled picture comes first as the control: it proves that the selection is there to be
    // seen, so its absence in the disabled picture means something.
    const QImage enabled = Grab();
    EXPECT_GT(count(enabled, hiBack), 0);
    widget.setEnabled(false);
    const QImage disabled = Grab();
    EXPECT_GT(count(disabled, grey), 0);
    EXPECT_EQ(count(disabled, ink), 0);
    EXPECT_EQ(count(disabled, hiBack), 0);
}

TEST_F(TWidgetTest, PartialRowBelowTheLastWholeRowStaysBlank) {
    std::vector<std::string> paras(40, "HHHHHHHH");
    SetText(paras);
    const int lineHeight = Editor().LineHeight();
    // Leaves a strip of lineHeight - 3 pixels below the last whole row. If the height were a
    // multiple of the line height, the loop at the end would have nothing to look at.
    widget.resize(widget.width(), widget.height() + lineHeight - (widget.viewport()->height() % lineHeight) - 3);
    ASSERT_GT(widget.viewport()->height() % lineHeight, 0);
    const QImage image = Grab();
    const int lines = Editor().LinesInView();
    // Ink in the last whole row shows that the text reaches down to the strip, so the strip is not
    // blank merely because the text ended higher up.
    EXPECT_TRUE(HasInk(image, lines, 1));
    for (int y = lines * lineHeight; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), Background().rgb()) << x << "," << y;
}

// With the window on screen: what an edit and a scroll repaint.
class TShownWidgetTest : public TWidgetTest {
protected:
    // Destroyed before the widget of the base class; a QObject that goes away is dropped from the
    // objects it filters.
    TPaintRecorder recorder;

    // The window is hidden while the attribute changes, since the attribute takes effect when the
    // window is shown. The recorder is installed and cleared only after the exposure and the
    // pending events, so the first full paint is not counted. Call it after the text and caret are
    // set, or their repaints are recorded too.
    void Show() {
        widget.hide();
        widget.setAttribute(Qt::WA_DontShowOnScreen, false);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QApplication::processEvents();
        widget.viewport()->installEventFilter(&recorder);
        recorder.Painted = QRegion();
        recorder.Count = 0;
    }
};

TEST_F(TShownWidgetTest, TypingRepaintsOnlyTheChangedLine) {
    std::vector<std::string> paras(30, "some words here");
    SetText(paras);
    Editor().SetCaretLineCol(3, 5);
    Show();
    QTest::keyClick(&widget, Qt::Key_X);
    QApplication::processEvents();
    EXPECT_EQ(Editor().LineText(3), "somex words here");
    // Checked before the region, so that a missing repaint fails as such and not as a wrong
    // rectangle.
    ASSERT_GT(recorder.Count, 0);
    const QRect band(0, RowTop(3), widget.viewport()->width(), Editor().LineHeight());
    EXPECT_TRUE(band.contains(recorder.Painted.boundingRect()))
        << "painted " << recorder.Painted.boundingRect().y() << " +" << recorder.Painted.boundingRect().height();
}

TEST_F(TShownWidgetTest, ScrollingMovesPixelsAndPaintsOnlyTheUncoveredStrip) {
    std::vector<std::string> paras;
    // Each line differs from its neighbours in number and length, so rows moved by a wrong
    // distance show up in the comparison of the two images.
    for (int i = 1; i <= 60; ++i)
        paras.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 17), '#'));
    SetText(paras);
    Show();
    // Without the focus there is no caret, whose own repaints would blur
    // what the scroll itself repaints.
    widget.clearFocus();
    // The repaint that removes the caret has to be delivered before the recorder is cleared, or it
    // would count as part of the scroll.
    QApplication::processEvents();
    recorder.Painted = QRegion();
    Editor().ScrollBy(0, 2);
    QApplication::processEvents();
    EXPECT_EQ(Editor().TopLine(), 3);
    const int lines = Editor().LinesInView();
    // Two rows come into view at the bottom, and the strip reaches on to the viewport's edge to
    // include a partial row. With 20 rows of 16 pixels it starts at y = 288.
    const QRect strip(0, (lines - 2) * Editor().LineHeight(), widget.viewport()->width(),
                      widget.viewport()->height() - (lines - 2) * Editor().LineHeight());
    EXPECT_TRUE(strip.contains(recorder.Painted.boundingRect()))
        << "painted from y " << recorder.Painted.boundingRect().y() << ", " << recorder.Painted.boundingRect().height()
        << " high; strip from " << strip.y();
    // What the screen shows after moving pixels is what a full repaint draws.
    QImage screen = widget.screen()
                        ->grabWindow(widget.winId(), widget.viewport()->x(), widget.viewport()->y(),
                                     widget.viewport()->width(), widget.viewport()->height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, Grab());
}

TEST_F(TWidgetTest, DrawLineHandlerPaintsTheRowsItClaims) {
    SetText({"first", "second", "third"});
    std::vector<int> offered;
    // Called for each row before the editor draws it. Setting wasDrawn keeps the editor from
    // painting that row; the other rows leave it alone and get their normal text.
    Editor().OnDrawLine = [&](TTedCustomEditor&, TTedCanvas* canvas, const TTedRect& rect, const char* s, int len,
                              int line, int, int, int, int, int, int, bool& wasDrawn) {
        offered.push_back(line);
        if (line == 2) {
            // The text is taken by its length, so the check does not depend on a terminating zero.
            EXPECT_EQ(std::string(s, static_cast<std::size_t>(len)), "second");
            canvas->Painter.fillRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top),
                                     QColor(255, 0, 0));
            wasDrawn = true;
        }
    };
    const QImage image = Grab();
    EXPECT_EQ(image.pixel(CellLeft(3), RowTop(2) + 5), QColor(255, 0, 0).rgb());
    EXPECT_TRUE(HasInk(image, 1, 1));
    EXPECT_NE(image.pixel(CellLeft(3), RowTop(1) + 5), QColor(255, 0, 0).rgb());
    // Rows beyond the text are offered too, with line 0.
    EXPECT_EQ(offered.size(), static_cast<std::size_t>(Editor().LinesInView()));
    // The three lines of text come with their own numbers; all the remaining rows in view report
    // 0.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 0), Editor().LinesInView() - 3);
}
