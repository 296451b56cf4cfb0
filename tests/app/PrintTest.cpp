// The print commands with their windows: the progress window and its
// Cancel button, the copy of the document a job takes, a second job while
// one runs, the printer setup's orientation and the preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>

#include "app/Print.h"
#include "app/PrintForm.h"
#include "app/Settings.h"
#include "editor/qt/TedWidget.h"
#include "tests/app/PdfPages.h"

namespace {

// Each test runs a real job into a PDF file and reads the text back, so what counts is the pages
// and not only the return value. The print, preview and setup calls return only when their work or
// dialog is done, so a test arms a timer first and then makes the call. The timer's callback runs
// inside that call and looks at the windows found under the fixture's window. Message texts are
// gathered in a list instead of being shown, and the job's busy state ties a running job to the
// refusal of others.
class TPrintTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QWidget window;
    // Owned and deleted by window, its parent, which must therefore be declared before it.
    TTedWidget* editor = new TTedWidget(&window);
    TTSSettings settings;
    TPrinting printing;
    QStringList messages;
    QTimer watcher;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The handler is shared by the whole class TPrinting and captures this fixture, so it must
        // be replaced before the fixture goes.
        TPrinting::ShowMessage = [this](QWidget*, const QString& text) { messages.append(text); };
        editor->Editor().ClearAll(false);
        // The document must fill at least two pages, because the tests wait for "Page 2" and
        // compare several page labels.
        for (int i = 1; i <= 300; ++i) {
            const std::string text = "Paragraph " + std::to_string(i);
            editor->Editor().AppendPara(text.c_str(), static_cast<int>(text.size()));
        }
        window.show();
    }

    // The steps hold references to locals of the test body, which has ended by now, so the watcher
    // must not fire again. A step that never returns true, as in the progress test, is stopped
    // only here.
    void TearDown() override {
        TPrinting::ShowMessage = [](QWidget*, const QString&) {};
        watcher.stop();
    }

    QString Pdf(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    // The directory is dropped and the title becomes REPORT.TXT. The caption "x" would count only
    // if the path were empty.
    TPrintSource Source() {
        return PrintSourceOf(*editor, QStringLiteral("/home/ann/REPORT.TXT"), QStringLiteral("x"));
    }

    // Runs Step each time the job lets events through, until it returns true.
    void WhilePrinting(std::function<bool()> step) {
        // With interval 0 the timer fires on each pass through the event loop, which is as often
        // as the job lets it.
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [this, step] {
            if (step()) watcher.stop();
        });
        watcher.start();
    }

    // Null while no job shows its window, so the steps use it to tell whether printing has begun.
    TPrintForm* Form() { return window.findChild<TPrintForm*>(); }

    // Rejects the modal dialog of type T that is shown; 1 when there was one.
    template <class T>
    static int CloseDialog() {
        // With no modal widget, or one of another type, the cast gives null and the count stays 0.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog) dialog->reject();
        return dialog ? 1 : 0;
    }
};

TEST_F(TPrintTest, TheSourceIsACopyOfTheDocumentNamedByItsFile) {
    const TPrintSource source = Source();
    const TTedTextFileEditor& text = editor->Editor();
    ASSERT_EQ(source.Paragraphs.size(), static_cast<std::size_t>(text.CountParas()));
    // The editor numbers paragraphs from 1 and the vector from 0, so paragraph 1 is compared with
    // element 0.
    for (int para = 1; para <= text.CountParas(); ++para)
        EXPECT_EQ(source.Paragraphs[static_cast<std::size_t>(para - 1)], text.ParaText(para));
    EXPECT_EQ(source.FileText, QStringLiteral("REPORT.TXT"));
    EXPECT_EQ(source.TabSize, editor->Editor().TabSize());
    EXPECT_EQ(source.Font.family(), editor->FixedFont().Name());
    EXPECT_EQ(PrintSourceOf(*editor, QString(), QStringLiteral("Untitled 3")).FileText, QStringLiteral("Untitled 3"));
}

TEST_F(TPrintTest, TheProgressWindowShowsThePageAndAnEditMeanwhileDoesNotReachThePages) {
    QStringList pageLabels;
    bool modal = false;
    WhilePrinting([&] {
        TPrintForm* form = Form();
        if (!form) return false;
        modal = form->isVisible() && form->windowModality() == Qt::WindowModal;
        // A label is added only when it differs from the last one. Several passes during page 1
        // give one entry, and the list can then match the pages one to one.
        if (pageLabels.isEmpty() || pageLabels.back() != form->PageLabel->text())
            pageLabels.append(form->PageLabel->text());
        // The document changes under the job.
        editor->Editor().ClearAll(false);
        return false;
    });
    // The argument Source() is evaluated before the job starts, so the copy exists before the step
    // first empties the editor.
    ASSERT_TRUE(printing.PrintToPdf(&window, Pdf("out.pdf"), Source(), settings));
    EXPECT_TRUE(modal);
    EXPECT_EQ(Form(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
    const QStringList pages = pdfpages::PageTexts(Pdf("out.pdf"));
    ASSERT_GE(pages.size(), 2);
    ASSERT_EQ(pageLabels.size(), pages.size());
    for (int page = 1; page <= pages.size(); ++page)
        EXPECT_EQ(pageLabels[page - 1], QStringLiteral("Page %1").arg(page));
    // The last paragraph on the last page shows that emptying the editor cut nothing off.
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Paragraph 300")));
    EXPECT_EQ(pdfpages::Lines(pages.front()).front(), QStringLiteral("REPORT.TXT"));
}

TEST_F(TPrintTest, CancelPrintingOnPageTwoStopsTheJobAndLeavesNoFile) {
    bool clicked = false;
    WhilePrinting([&] {
        TPrintForm* form = Form();
        // Waiting for page 2 means that the job is cancelled with output already under way, not
        // before it began.
        if (!form || form->PageLabel->text() != QStringLiteral("Page 2")) return false;
        EXPECT_EQ(form->BtnCancel->text(), QStringLiteral("Cancel Printing"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Printing..."));
        EXPECT_EQ(form->FileLabel->text(), QStringLiteral("REPORT.TXT"));
        form->BtnCancel->click();
        clicked = true;
        return true;
    });
    EXPECT_FALSE(printing.PrintToPdf(&window, Pdf("out.pdf"), Source(), settings));
    // The checks inside the step run only if page 2 was seen, so this one keeps the test from
    // passing without a click.
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(QFile::exists(Pdf("out.pdf")));
    // Cancelling is no error.
    EXPECT_TRUE(messages.isEmpty());
    // The cancelled path must clear the busy state too, or later jobs would be refused.
    EXPECT_FALSE(printing.Busy());
}

TEST_F(TPrintTest, ASecondJobThePreviewAndThePrinterSetupWaitForAJobToEnd) {
    bool second = true;
    int dialogs = 0;
    // Landscape, so that a refused setup which put portrait into the settings would be noticed at
    // the end.
    settings.Portrait = false;
    WhilePrinting([&] {
        // The three calls must come from inside the first job. Returning true afterwards makes
        // them once, hence exactly three messages.
        if (!printing.Busy()) return false;
        second = printing.PrintToPdf(&window, Pdf("second.pdf"), Source(), settings);
        // A dialog that shows all the same is closed again and counted.
        QTimer::singleShot(0, [&] { dialogs += CloseDialog<QPrintPreviewDialog>(); });
        printing.PrintPreview1Click(&window, Source(), settings, {});
        // Queued before the call, because an open dialog would hold the call until something
        // closes it.
        QTimer::singleShot(0, [&] { dialogs += CloseDialog<QPageSetupDialog>(); });
        printing.PrintSetup1Click(&window, settings);
        return true;
    });
    EXPECT_TRUE(printing.PrintToPdf(&window, Pdf("first.pdf"), Source(), settings));
    EXPECT_FALSE(second);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(Pdf("second.pdf")));
    ASSERT_EQ(messages.size(), 3);
    for (const QString& message : messages) EXPECT_TRUE(message.contains(QStringLiteral("being printed")));
    EXPECT_FALSE(settings.Portrait);
    EXPECT_TRUE(QFile::exists(Pdf("first.pdf")));
}

TEST_F(TPrintTest, APageTooSmallIsExplainedAndNothingIsWritten) {
    // The two margins take 11.6 inches. An A4 sheet of about 11.69 keeps less than a tenth of an
    // inch, and a Letter sheet of 11 has nothing left.
    settings.MarginTop = settings.MarginBottom = 5.8f;
    EXPECT_FALSE(printing.PrintToPdf(&window, Pdf("out.pdf"), Source(), settings));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("too small")));
    EXPECT_FALSE(QFile::exists(Pdf("out.pdf")));
    EXPECT_FALSE(printing.Busy());
}

TEST_F(TPrintTest, PrintSetupReadsTheOrientationBackAlsoWhenCancelled) {
    struct TCase {
        bool Portrait;
        const char* Click; // radio button to click, or none
        bool Accept;
        bool Expected;
    };
    // The third case clicks landscape and then cancels, so portrait must stay. The fourth cancels
    // untouched, and landscape must not fall back to portrait.
    const TCase cases[] = {
        {true, "landscape", true, false},
        {false, "portrait", true, true},
        {true, "landscape", false, true},
        {false, nullptr, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Click ? c.Click : "none");
        settings.Portrait = c.Portrait;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // A failed ASSERT leaves only this lambda, so the flag seen is checked again after the
            // dialog has closed.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The names are those of the radio buttons inside Qt's own page setup dialog, so the
            // test depends on them staying the same.
            if (c.Click) dialog->findChild<QRadioButton*>(QString::fromLatin1(c.Click))->click();
            // Both are slots, so they can be called by name on a plain QWidget without a cast to
            // the dialog's type.
            QMetaObject::invokeMethod(dialog, c.Accept ? "accept" : "reject");
        });
        printing.PrintSetup1Click(&window, settings);
        EXPECT_TRUE(seen);
        EXPECT_EQ(settings.Portrait, c.Expected);
    }
}

// File > Print Setup and the Printer button of Page Setup open the
// printer's settings under the menu item's name: Qt's own caption would
// give it the name of the Page Setup window it opens from.
TEST_F(TPrintTest, ThePrinterSettingsWindowIsCalledPrintSetup) {
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        QMetaObject::invokeMethod(dialog, "reject");
    });
    printing.PrintSetup1Click(&window, settings);
    EXPECT_EQ(caption, QStringLiteral("Print Setup"));
}

TEST_F(TPrintTest, ThePreviewShowsThePagesTheJobPrints) {
    // The PDF is made first from the same source and settings, and its page count is the measure
    // for the preview.
    ASSERT_TRUE(printing.PrintToPdf(&window, Pdf("out.pdf"), Source(), settings));
    const auto printed = pdfpages::PageTexts(Pdf("out.pdf")).size();
    // No page count is negative, so a preview that never opened fails the comparison.
    int previewPages = -1;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        title = preview->windowTitle();
        previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
    });
    printing.PrintPreview1Click(&window, Source(), settings, {});
    EXPECT_EQ(previewPages, printed);
    EXPECT_EQ(title, QStringLiteral("Print Preview - REPORT.TXT"));
}

} // namespace
