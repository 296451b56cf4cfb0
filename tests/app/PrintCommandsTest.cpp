// The printing commands in a document window's File menu, run as the user
// runs them: on a machine without a printer, Print writes the PDF file the
// user names; the preview's own Print and orientation buttons.

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QToolBar>
#include <QToolButton>

#include "app/PageSetup.h"
#include "app/PrintForm.h"
#include "tests/app/FrameFixture.h"
#include "tests/app/PdfPages.h"

namespace {

using TPrintCommandsTest = TFrameTest;

// The button of the preview's toolbar that the user clicks for the action
// with that text.
QToolButton* PreviewButton(QDialog& preview, const char* text) {
    // findChild searches the whole widget tree under the preview, and null means there is no
    // toolbar or no matching button. Callers check for null before they click.
    auto* toolBar = preview.findChild<QToolBar*>();
    if (!toolBar) return nullptr;
    // The text must match exactly, so "Print" does not find an action whose text merely starts
    // with it. widgetForAction gives the button the toolbar shows for the action, and clicking
    // that does nothing while it is disabled, as for a user.
    for (QAction* action : toolBar->actions())
        if (action->text() == QLatin1String(text)) return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    return nullptr;
}

TEST_F(TPrintCommandsTest, TheCommandsFollowEachOtherInTheFileMenuEnabled) {
    TTSChild* child = frame.NewChild();
    // Actions without an object name are left out, so an unnamed separator between two commands
    // does not break the run compared below. A disabled command drops out and makes the comparison
    // fail.
    QStringList names;
    for (QAction* action : child->File1->actions())
        if (action->isEnabled() && !action->objectName().isEmpty()) names.append(action->objectName());
    const QStringList printing = {"PrintSetup1", "PageSetup1", "Print1", "PrintPreview1", "ExportPdf1"};
    const qsizetype first = names.indexOf(printing.front());
    ASSERT_GE(first, 0);
    EXPECT_EQ(names.mid(first, printing.size()), printing);
    EXPECT_EQ(child->Print1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // The commands of our own take access keys no other item of the menu has.
    const auto key = [](const QAction* action) {
        const qsizetype amp = action->text().indexOf(u'&');
        return amp < 0 ? QChar() : action->text().at(amp + 1).toLower();
    };
    for (const char* name : {"PrintPreview1", "ExportPdf1"}) {
        const QAction* own = child->File1->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(own, nullptr);
        // The null check matters for the loop below: items without an access key also give null
        // and would otherwise equal a missing key here.
        ASSERT_FALSE(key(own).isNull());
        for (const QAction* other : child->File1->actions())
            if (other != own && other->isVisible()) {
                EXPECT_NE(key(other), key(own)) << other->text().toStdString();
            }
    }
}

TEST_F(TPrintCommandsTest, PageSetupChangesTheFramesSettings) {
    TTSChild* child = frame.NewChild();
    Answer([](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog opens, so the fields
        // below are not touched on the wrong type.
        auto& setup = dynamic_cast<TPageSetup&>(dialog);
        setup.FootEdit->setText(QStringLiteral("&R&p"));
        setup.LeftEdit->setText(QStringLiteral("1.25"));
        setup.BtnOK->click();
    });
    child->PageSetup1->trigger();
    EXPECT_EQ(frame.FooterText, QStringLiteral("&R&p"));
    // 1.25 has an exact binary form, so the float can be compared without a tolerance.
    EXPECT_EQ(frame.MarginLeft, 1.25f);
}

TEST_F(TPrintCommandsTest, WithoutAPrinterPrintWritesThePdfTheUserNames) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    TTSChild* child = Open(Write("report.txt", "first line\r\nsecond line\r\n"));
    const QString pdf = files.filePath(QStringLiteral("report.pdf"));
    QString title;
    Answer([&](QDialog& dialog) {
        auto& chooser = dynamic_cast<QFileDialog&>(dialog);
        title = chooser.windowTitle();
        chooser.selectFile(pdf);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&chooser, "accept");
    });
    // The document window may not close while its job runs.
    bool closeRefused = false;
    // A timer of 0 ms fires whenever events are processed, here while trigger() runs. It waits for
    // the job to be busy, tries to close the window once and stops. closeRefused also stays false
    // if no tick falls within the job.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!frame.Printing.Busy()) return;
        closeRefused = !child->close();
        watcher.stop();
    });
    watcher.start(0);
    child->Print1->trigger();
    EXPECT_TRUE(title.contains(QStringLiteral("PDF")));
    EXPECT_TRUE(closeRefused);
    const QStringList pages = pdfpages::PageTexts(pdf);
    // If the PDF is missing, pdftotext fails and PageTexts ends up with an empty list, so this
    // stops the test before front() is called.
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = pdfpages::Lines(pages.front());
    EXPECT_EQ(lines, QStringList({"report.txt", "first line", "second line", "Page 1"}));
}

TEST_F(TPrintCommandsTest, ThePreviewKeepsTheOrientationItEndsWith) {
    struct TCase {
        bool Portrait;
        const char* Click; // orientation button to click, or none
        bool Expected;
    };
    const TCase cases[] = {
        {true, "Landscape", false},
        {false, "Portrait", true},
        {false, nullptr, false},
        {true, nullptr, true},
    };
    TTSChild* child = frame.NewChild();
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.Portrait ? "portrait" : "landscape") << ", click " << (c.Click ? c.Click : "none"));
        // Set anew for each case, since the one before may have changed it: the first ends with
        // false, and the last needs true.
        frame.Portrait = c.Portrait;
        Answer([&](QDialog& preview) {
            // These checks are EXPECT because a failed ASSERT would return from the lambda before
            // reject() and leave the preview open.
            EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&preview), nullptr);
            if (c.Click) {
                QToolButton* button = PreviewButton(preview, c.Click);
                EXPECT_NE(button, nullptr);
                if (button) button->click();
            }
            // The preview is rejected, yet the first two cases expect the clicked orientation to
            // be kept.
            preview.reject();
        });
        child->File1->findChild<QAction*>(QStringLiteral("PrintPreview1"))->trigger();
        EXPECT_EQ(frame.Portrait, c.Expected);
    }
}

TEST_F(TPrintCommandsTest, ThePreviewsPrintIsFilePrintWithThePreviewsOrientation) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    TTSChild* child = Open(Write("report.txt", "first line\r\nsecond line\r\n"));
    const QString pdf = files.filePath(QStringLiteral("report.pdf"));
    bool previewStayed = false;
    // Two answers are set up before the trigger: this one handles the preview, the next one the
    // dialog that its Print button leads to.
    Answer([&](QDialog& preview) {
        QToolButton* landscape = PreviewButton(preview, "Landscape");
        QToolButton* print = PreviewButton(preview, "Print");
        EXPECT_TRUE(landscape && print);
        if (landscape && print) {
            landscape->click();
            print->click();
        }
        previewStayed = preview.isVisible();
        // Closed here all the same, so that the test goes on.
        if (previewStayed) preview.reject();
    });
    QString title;
    Answer([&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        // Another dialog is closed instead of cast by force, so the test goes on and the title
        // check below can show which dialog it was.
        if (!chooser) {
            dialog.reject();
            return;
        }
        chooser->selectFile(pdf);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    // The job runs as File > Print's does: with the progress window and
    // the guard against a second job.
    QStringList pageLabels;
    QTimer watcher;
    // Unlike a one-time check, this collects the label on each tick while the job is busy and the
    // window visible, so "Page 1" may appear repeatedly. The form is looked up each time because
    // it need not exist yet.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* form = child->findChild<TPrintForm*>();
        if (frame.Printing.Busy() && form && form->isVisible()) pageLabels.append(form->PageLabel->text());
    });
    watcher.start(0);
    child->File1->findChild<QAction*>(QStringLiteral("PrintPreview1"))->trigger();
    watcher.stop();
    EXPECT_FALSE(previewStayed);
    EXPECT_TRUE(title.contains(QStringLiteral("No printer"))) << title.toStdString();
    EXPECT_TRUE(pageLabels.contains(QStringLiteral("Page 1")));
    EXPECT_FALSE(frame.Portrait);
    const pdfpages::TBoxes boxes = pdfpages::WordBoxes(pdf);
    ASSERT_EQ(boxes.PageSizes.size(), 1);
    // Landscape shows in the page size itself: A4 is then about 842 points wide and 595 high.
    EXPECT_GT(boxes.PageSizes.front().width(), boxes.PageSizes.front().height());
    const QStringList pages = pdfpages::PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pdfpages::Lines(pages.front()), QStringList({"report.txt", "first line", "second line", "Page 1"}));
}

} // namespace
