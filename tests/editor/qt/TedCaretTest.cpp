// The caret's shapes, sizes and places in the cell; shared caret objects;
// the selection colours and the fixed font as value objects.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>

#include "editor/TedExcept.h"
#include "editor/qt/TedCaret.h"
#include "editor/qt/TedColor.h"
#include "editor/qt/TedFxFnt.h"

namespace {

struct TShapeCase {
    TTedCaretShape Shape;
    TTedCaretAlign Align; // applied after the shape
    int Width, Height;    // custom size, applied after the shape
    // Expected size, and below it the expected offset from the cell's top left corner.
    QSize Size;
    QPoint Offset;
    int ThinShift; // 1 when the caret stands one pixel left of the cell
};

class TCaretShapeTest : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(TCaretShapeTest, SizeAndPlaceFollowShapeAndAlignment) {
    const TShapeCase& c = GetParam();
    TTedSingleCaret driver([](const QRect&) {});
    // Shapes such as the block take their size from the cell, so it has to be known before sizes
    // are compared.
    driver.SetCell({8, 16});
    TTedCaret& caret = *driver.Caret();
    caret.SetShape(c.Shape);
    caret.SetAlign(c.Align);
    // The other rows carry 0 for width and height, which are not sizes to apply.
    if (c.Shape == csCustom) {
        caret.SetCaretWidth(c.Width);
        caret.SetCaretHeight(c.Height);
    }
    EXPECT_EQ(driver.Size(), c.Size);
    EXPECT_EQ(driver.Offset(), c.Offset);
    // The size is written back into the caret.
    EXPECT_EQ(QSize(caret.CaretWidth(), caret.CaretHeight()), c.Size);
    driver.Activate();
    driver.MoveTo(40, 32);
    // The shift is part of Rect but not of Offset. A vertical line at 40, 32 has offset 0, 0 and
    // yet covers x 39 and 40.
    EXPECT_EQ(driver.Rect(), QRect(QPoint(40, 32) + c.Offset - QPoint(c.ThinShift, 0), c.Size));
    // A negative coordinate means the caret has no place on screen, so there is no rectangle to
    // paint.
    driver.MoveTo(-1, 32);
    EXPECT_TRUE(driver.Rect().isEmpty());
}

// A centred 4 by 6 caret in the 8 by 16 cell sits at (8 - 4) / 2 = 2 and (16 - 6) / 2 = 5. Right
// alignment still centres vertically, and top alignment still centres horizontally. Carets 2 and 4
// wide are shifted by a pixel, those 6 and 8 wide are not.
INSTANTIATE_TEST_SUITE_P(Shapes, TCaretShapeTest,
                         ::testing::Values(TShapeCase{csBlock, caLeft, 0, 0, {8, 16}, {0, 0}, 0},
                                           TShapeCase{csHalfBlock, caBottom, 0, 0, {8, 8}, {0, 8}, 0},
                                           TShapeCase{csVertLine, caLeft, 0, 0, {2, 16}, {0, 0}, 1},
                                           TShapeCase{csHorzLine, caBottom, 0, 0, {8, 2}, {0, 14}, 0},
                                           TShapeCase{csCustom, caCenter, 4, 6, {4, 6}, {2, 5}, 1},
                                           TShapeCase{csCustom, caRight, 6, 6, {6, 6}, {2, 5}, 0},
                                           TShapeCase{csCustom, caTop, 2, 4, {2, 4}, {3, 0}, 1}));

TEST(TTedCaret, ShapeBringsItsAlignmentAndNotifiesOnlyRealChanges) {
    TTedCaret caret;
    int changes = 0;
    QObject::connect(&caret, &TTedCaret::Changed, [&] { ++changes; });
    // Shape and alignment change together but must be announced once, as the count of 1 below
    // shows.
    caret.SetShape(csHalfBlock);
    EXPECT_EQ(caret.Align(), caBottom);
    caret.SetShape(csHalfBlock);
    caret.SetCaretWidth(0);     // ignored: below 1
    caret.SetBitmapHotSpotX(3); // matters only to a bitmap caret
    EXPECT_EQ(changes, 1);
    caret.SetShape(csHorzLine);
    EXPECT_EQ(caret.CaretHeight(), 2);
    EXPECT_EQ(changes, 2);
}

TEST(TTedCaret, SharedCaretRebuildsEveryUserAndLivesWithItsLastUser) {
    TTedCaretPair first([](const QRect&) {});
    // A weak pointer sees when the caret is destroyed without keeping it alive or adding to the
    // use count.
    std::weak_ptr<TTedCaret> watch;
    {
        TTedCaretPair second([](const QRect&) {});
        auto shared = std::make_shared<TTedCaret>();
        watch = shared;
        first.SetCaretIns(shared);
        second.SetCaretIns(shared);
        first.SetCell({10, 20});
        second.SetCell({6, 12});
        // One change reaches both pairs, and each works out the block from its own cell size.
        shared->SetShape(csBlock);
        EXPECT_EQ(first.Size(), QSize(10, 20));
        EXPECT_EQ(second.Size(), QSize(6, 12));
        EXPECT_EQ(shared.use_count(), 5); // this scope, two pairs, two drivers
    }
    // The local pointer and the second pair are gone by now, so the first pair alone keeps the
    // caret. Giving that pair another caret must release it from the pair and from its driver.
    EXPECT_FALSE(watch.expired());
    first.SetCaretIns(std::make_shared<TTedCaret>());
    EXPECT_TRUE(watch.expired());
}

TEST(TTedCaretPair, ShowsTheOverwriteBlockOutsideInsertMode) {
    TTedCaretPair pair([](const QRect&) {});
    pair.SetCell({8, 16});
    EXPECT_EQ(pair.Size(), QSize(2, 16));
    pair.SetInsertMode(false);
    // Compares addresses: the pair must show the overwrite caret itself, not an equal copy.
    EXPECT_EQ(pair.Caret().get(), &pair.CaretOvr());
    EXPECT_EQ(pair.Size(), QSize(8, 16));
    // Changing the caret not shown leaves the one shown alone.
    pair.CaretIns().SetCaretWidth(3);
    EXPECT_EQ(pair.Size(), QSize(8, 16));
    pair.SetInsertMode(true);
    // The width set while the caret was not shown is kept and takes effect once it is shown.
    EXPECT_EQ(pair.Size(), QSize(3, 16));
}

// The caret is drawn into the pixels, so a shape change must have every
// pixel of the old shape repainted; a thin line stands one pixel left of the
// cell and a block does not, and a column left over stays on screen.
TEST(TTedCaretPair, ShapeChangeRepaintsAllTheOldCaretCovered) {
    struct TCase {
        const char* Name;
        bool InsertMode;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*Change)(TTedCaretPair&);
    };
    const TCase cases[] = {
        {"overwrite to insert", false, [](TTedCaretPair& pair) { pair.SetInsertMode(true); }},
        {"insert to overwrite", true, [](TTedCaretPair& pair) { pair.SetInsertMode(false); }},
        {"insert caret made a block", true, [](TTedCaretPair& pair) { pair.CaretIns().SetShape(csBlock); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Gathers the union of the requested rectangles, so the old area may be covered by several
        // requests. It is declared before the pair, whose callback refers to it, and so outlives
        // the pair.
        QRegion asked;
        TTedCaretPair pair([&](const QRect& r) { asked += r; });
        pair.SetCell({8, 16});
        pair.SetInsertMode(c.InsertMode);
        pair.Activate();
        pair.MoveTo(16, 0);
        // Taken before the change, since Rect afterwards describes the new shape.
        const QRect old = pair.Rect();
        ASSERT_FALSE(old.isEmpty());
        // Forgets requests from activating and moving, which could cover the old rectangle and
        // hide a missing repaint.
        asked = QRegion();
        c.Change(pair);
        // If the rectangle stayed the same, the check below would say nothing about left over
        // pixels.
        ASSERT_NE(pair.Rect(), old);
        // What remains of the old rectangle after taking away the requested area must be empty;
        // asking for more is allowed. From line to block, the old caret covers x 15 and 16 and the
        // block starts at 16, so column 15 is the one at risk.
        EXPECT_EQ(QRegion(old) - asked, QRegion());
    }
}

TEST(TTedSingleCaret, BlinkAsksForTheCaretRectangleToBeRepainted) {
    std::vector<QRect> asked;
    TTedSingleCaret driver([&](const QRect& r) { asked.push_back(r); });
    // A short blink time keeps the wait below brief.
    driver.Caret()->SetBlinkTime(10);
    driver.SetCell({8, 16});
    driver.Activate();
    driver.MoveTo(16, 0);
    ASSERT_TRUE(driver.Lit());
    asked.clear();
    // Off, then on again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() >= 2; }, 2000));
    EXPECT_EQ(asked.front(), driver.Rect());
    driver.Deactivate();
    EXPECT_FALSE(driver.Lit());
    // Switching off while lit must ask for the caret's area once more, or it would stay on screen.
    // The x of 15 is the cell's 16 less the one pixel shift.
    EXPECT_EQ(asked.back(), QRect(QPoint(15, 0), QSize(2, 16)));
}

TEST(TTedColors, DefaultsAreSystemColoursUntilAColourIsSet) {
    TTedColors colors(QPalette::HighlightedText, QPalette::Highlight);
    int changes = 0;
    colors.OnChange = [&] { ++changes; };
    QPalette palette;
    // Sets the highlight to a colour unlikely to be a system default, so a match shows that it was
    // read from this palette.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    EXPECT_TRUE(colors.UseDefault());
    EXPECT_EQ(colors.ActualBackColor(palette, QPalette::Active), QColor(1, 2, 3));
    colors.SetBackColor(QColor(200, 0, 0));
    EXPECT_FALSE(colors.UseDefault());
    EXPECT_EQ(colors.ActualBackColor(palette, QPalette::Active), QColor(200, 0, 0));
    colors.SetUseDefault(true);
    EXPECT_TRUE(colors.UseDefault());
    // One change from setting the colour, which also ended the use of defaults, and one from
    // returning to them.
    EXPECT_EQ(changes, 2);
    TTedColors other(QPalette::HighlightedText, QPalette::Highlight);
    other.SetTextColor(QColor(0, 0, 9));
    colors.Assign(other);
    EXPECT_EQ(colors.TextColor(), QColor(0, 0, 9));
}

TEST(TTedFixedFont, TakesOnlyFixedPitchFamilies) {
    // The test needs at least one fixed pitch family on the machine and stops here without one.
    ASSERT_FALSE(TTedFixedFont::FixedPitchFamilies().isEmpty());
    TTedFixedFont font;
    EXPECT_TRUE(TTedFixedFont::FixedPitchFamilies().contains(font.Name()));
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    const QString before = font.Name();
    // An unknown name is ignored quietly here, while Assign below throws for the same family.
    font.SetName(QStringLiteral("No Such Family"));
    EXPECT_EQ(font.Name(), before);
    EXPECT_EQ(changes, 0);
    EXPECT_THROW(font.Assign(QFont(QStringLiteral("No Such Family"))), EInvalidFixedFont);
    // Starts from a family already accepted, so Assign can succeed. Size and weight then change
    // together but give a single notification.
    QFont fixed(before);
    fixed.setPointSize(14);
    fixed.setBold(true);
    font.Assign(fixed);
    EXPECT_EQ(font.Size(), 14);
    EXPECT_TRUE(font.Bold());
    EXPECT_EQ(changes, 1);
    // The font drawn is a whole number of pixels high.
    EXPECT_EQ(font.Font(96).pixelSize(), 19);
}

} // namespace
