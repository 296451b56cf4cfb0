// Copy, cut and paste through the offscreen platform's real clipboard.

#include "WidgetFixture.h"

#include <QClipboard>
#include <QTest>

namespace {
std::string Text(TTedTextFileEditor& editor) {
    std::string out;
    for (int p = 1; p <= editor.CountParas(); ++p) {
        if (p > 1) out += "\r\n";
        out += editor.ParaText(p);
    }
    return out;
}
QString Clipboard() { return QGuiApplication::clipboard()->text(); }
} // namespace

TEST_F(TWidgetTest, CopyKeyPutsParagraphsWithCrLfBetweenThem) {
    SetText({"a", "", "b"});
    Editor().SelectAll(false);
    QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("a\r\n\r\nb"));

    // Within one paragraph: just its characters; ending at column 1 of a
    // paragraph: the line break before it.
    SetText({"hello world", "next"});
    Editor().SelectRange(1, 7, 1, 12, true);
    Editor().ClipboardCopy();
    EXPECT_EQ(Clipboard(), QStringLiteral("world"));
    Editor().SelectRange(1, 7, 2, 1, true);
    Editor().ClipboardCopy();
    EXPECT_EQ(Clipboard(), QStringLiteral("world\r\n"));
}

TEST_F(TWidgetTest, CutMovesTheSelectionToTheClipboardUnlessReadOnly) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    SetText({"keep this"});
    Editor().SelectRange(1, 5, 1, 10, true);
    Editor().SetReadOnly(true);
    QTest::keyClick(&widget, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(Editor()), "keep this");
    EXPECT_EQ(Clipboard(), QStringLiteral("before"));
    Editor().SetReadOnly(false);
    QTest::keyClick(&widget, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(Editor()), "keep");
    EXPECT_EQ(Clipboard(), QStringLiteral(" this"));
}

TEST_F(TWidgetTest, PasteConvertsToTheCodePageAndMarksWhatItCannotHold) {
    SetText({""});
    std::vector<std::pair<int, bool>> unfit;
    Editor().OnUnfitText = [&](TTedCustomEditor&, int count, bool pasted) { unfit.emplace_back(count, pasted); };
    QGuiApplication::clipboard()->setText(QString::fromUtf8("caf\u00e9 \u20ac5 \u03a9\u03b1\nnext"));
    QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(Editor()), "caf\xe9 \x80"
                              "5 ??\r\nnext");
    // The window is told how many, so it can say so.
    EXPECT_EQ(unfit, (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(TWidgetTest, BytesWithoutACharacterSurviveCopyAndPaste) {
    SetText({"x\x81\x8d\x8f\x90\x9dy"});
    Editor().SelectAll(false);
    Editor().ClipboardCopy();
    SetText({""});
    Editor().ClipboardPaste();
    EXPECT_EQ(Text(Editor()), "x\x81\x8d\x8f\x90\x9dy");
}

TEST_F(TWidgetTest, LongPasteIsInsertedInChunksOfOwnUndoGroups) {
    Editor().SetUndoBufferSize(65535);
    for (auto [length, groups] : {std::pair(61440, 1), std::pair(61441, 2)}) {
        // Lines of 99 characters, so that no paragraph is too long and the
        // chunk's end does not fall on a line break.
        std::string text;
        while (static_cast<int>(text.size()) < length) text += (text.size() % 101 == 99) ? "\r\n" : "x";
        text.resize(static_cast<std::size_t>(length));
        ASSERT_NE(text[61439], '\r');
        SetText({""});
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
        Editor().ClipboardPaste();
        ASSERT_EQ(Text(Editor()), text);
        int undone = 0;
        while (Editor().UndoAvailable() && undone < 5) {
            Editor().UndoLast();
            ++undone;
            // Each step back leaves a beginning of the pasted text.
            std::string left = Text(Editor());
            EXPECT_EQ(text.compare(0, left.size(), left), 0);
        }
        EXPECT_EQ(undone, groups) << length << " characters";
        EXPECT_EQ(Text(Editor()), "");
    }
}
