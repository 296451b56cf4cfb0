// The manual opens in our help window at the topic asked for, and is found
// beside the program or in the installed data directory.

#include "app/HelpWindow.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

// The top of the block that holds the named anchor, in document pixels;
// -1 when the document has no such anchor.
int AnchorTop(QTextBrowser* browser, const QString& anchor) {
    QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(anchor))
                return qRound(document->documentLayout()->blockBoundingRect(block).top());
        }
    }
    return -1;
}

TEST(HelpWindow, TheManualIsFoundBesideTheProgramElseInTheDataDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath("prefix/bin"));
    QDir().mkpath(dir.filePath("build/bin"));
    QFile beside(dir.filePath("build/bin/tessaly.hlp"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    EXPECT_EQ(HelpFileName(dir.filePath("build/bin")), dir.filePath("build/bin/tessaly.hlp"));
    EXPECT_EQ(HelpFileName(dir.filePath("prefix/bin")), dir.filePath("prefix/share/tessaly/tessaly.hlp"));
}

TEST(HelpWindow, OpensAtTheAnchorAskedForAndKeepsOneWindow) {
    QWidget frame;
    THelpWindow* help = ShowHelp(&frame, QStringLiteral("TS_HEADFOOT"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTextBrowser* browser = help->Browser();
    // The build puts the manual beside the test program.
    EXPECT_EQ(browser->source().toLocalFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/tessaly.hlp"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Tessaly Help"));

    const int codes = AnchorTop(browser, QStringLiteral("TS_HEADFOOT"));
    ASSERT_GT(codes, 0);
    QScrollBar* bar = browser->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), std::min(codes, bar->maximum()));
    EXPECT_TRUE(
        browser->cursorForPosition(QPoint(10, 10)).block().text().contains(QStringLiteral("Header and footer")));

    // The contents are at the top of the file; asking again reuses the window.
    EXPECT_EQ(ShowHelp(&frame, QStringLiteral("INDEX")), help);
    const int contents = AnchorTop(browser, QStringLiteral("INDEX"));
    ASSERT_GE(contents, 0);
    EXPECT_LT(contents, codes);
    EXPECT_EQ(bar->value(), contents);
    EXPECT_EQ(frame.findChildren<THelpWindow*>().size(), 1);
}

TEST(HelpWindow, EveryLinkOfTheManualLeadsToAnAnchorOfIt) {
    QWidget frame;
    QTextBrowser* browser = ShowHelp(&frame, QStringLiteral("INDEX"))->Browser();
    int links = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            if (href.isEmpty()) continue;
            ++links;
            ASSERT_TRUE(href.startsWith(u'#')) << href.toStdString();
            EXPECT_GE(AnchorTop(browser, href.mid(1)), 0) << href.toStdString();
        }
    }
    EXPECT_GT(links, 10);
}

} // namespace
