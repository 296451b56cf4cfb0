// The page painter: header and footer codes, line breaking, and pages
// printed to PDF and read back with poppler's tools.

#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "app/PrintJob.h"
#include "app/Settings.h"
#include "tests/app/PdfPages.h"

namespace {

// --- Header and footer codes -------------------------------------------------

struct THeadingCase {
    const char* Text;
    const char* FileText;
    const char* Printed; // on page 2
    THeadingAlignment Alignment;
};

const THeadingCase HeadingCases[] = {
    {"&f", "REPORT.TXT", "REPORT.TXT", THeadingAlignment::Centre},
    {"&F", "REPORT.TXT", "REPORT.TXT", THeadingAlignment::Centre},
    {"&d|&D", "REPORT.TXT", "15.12.2026|15.12.2026", THeadingAlignment::Centre},
    {"&t|&T", "REPORT.TXT", "12:34:56|12:34:56", THeadingAlignment::Centre},
    {"Page &p of &f", "REPORT.TXT", "Page 2 of REPORT.TXT", THeadingAlignment::Centre},
    {"&P-&p", "REPORT.TXT", "2-2", THeadingAlignment::Centre},
    {"50&&", "REPORT.TXT", "50&", THeadingAlignment::Centre},
    // An "&" made from "&&" and a P after it is no page code.
    {"A&&P", "REPORT.TXT", "A&P", THeadingAlignment::Centre},
    // Nor is an "&P" in the file name.
    {"&f", "A&P&p.TXT", "A&P&p.TXT", THeadingAlignment::Centre},
    {"&X", "REPORT.TXT", "", THeadingAlignment::Centre},
    {"a&xb&", "REPORT.TXT", "ab", THeadingAlignment::Centre},
    {"&L&f&R", "REPORT.TXT", "REPORT.TXT", THeadingAlignment::Right},
    {"&r&l", "REPORT.TXT", "", THeadingAlignment::Left},
    {"&l&C", "REPORT.TXT", "", THeadingAlignment::Centre},
    {"&R", "REPORT.TXT", "", THeadingAlignment::Right},
    {"", "REPORT.TXT", "", THeadingAlignment::Centre},
};

TEST(ExpandHeaderCodesTest, EachCodeInEitherCaseAndTheLastAlignmentCounts) {
    for (const THeadingCase& c : HeadingCases) {
        SCOPED_TRACE(c.Text);
        const THeadingTexts texts{QString::fromUtf8(c.FileText), QStringLiteral("15.12.2026"),
                                  QStringLiteral("12:34:56")};
        const THeading heading = ExpandHeaderCodes(QString::fromUtf8(c.Text), texts);
        EXPECT_EQ(InsertPageNumber(heading, 2), QString::fromUtf8(c.Printed));
        EXPECT_EQ(heading.Alignment, c.Alignment);
    }
}

TEST(ExpandHeaderCodesTest, OnlyAHeadingThatPrintsNothingIsEmpty) {
    const THeadingTexts texts{QStringLiteral("R.TXT"), {}, {}};
    EXPECT_TRUE(ExpandHeaderCodes(QStringLiteral("&X&L"), texts).IsEmpty());
    EXPECT_TRUE(ExpandHeaderCodes(QStringLiteral("&d&t"), texts).IsEmpty());
    // A page number alone prints something on every page.
    EXPECT_FALSE(ExpandHeaderCodes(QStringLiteral("&p"), texts).IsEmpty());
    EXPECT_FALSE(ExpandHeaderCodes(QStringLiteral("&&"), texts).IsEmpty());
}

// --- Line breaking -------------------------------------------------------------

// Every byte one dot wide but "W", which is wider than the line.
TPrintLines::TAdvances Advances() {
    TPrintLines::TAdvances advances;
    advances.fill(1.0);
    advances['W'] = 20.0;
    return advances;
}

struct TBreakCase {
    const char* Paragraph;
    std::vector<std::string> Lines;
};

const TBreakCase BreakCases[] = {
    {"", {""}},
    {"abc", {"abc"}},
    {"0123456789", {"0123456789"}},
    {"01234567890", {"0123456789", "0"}},
    {"hello world again", {"hello ", "world ", "again"}},
    // A blank that does not fit is consumed.
    {"aaaaaaaaaa bb", {"aaaaaaaaaa", "bb"}},
    {"           ", {"          "}},
    // The blank at the start still counts as a place to break.
    {" abcdefghijk", {" ", "abcdefghij", "k"}},
    // Tabs become blanks up to the next stop of 4, counted from the line's start.
    {"a\tb\tc", {"a   b   c"}},
    {"abcdefghi\tx\tyz", {"abcdefghi", "x   yz"}},
    // A byte wider than the line still prints, one to a line.
    {"WW", {"W", "W"}},
    {"aW", {"a", "W"}},
};

TEST(PrintLinesTest, BreaksAfterTheLastBlankThatFitsOrCutsAWord) {
    const TPrintLines::TAdvances advances = Advances();
    TPrintLines lines(advances, 10.0, 4);
    for (const TBreakCase& c : BreakCases) {
        SCOPED_TRACE(c.Paragraph);
        lines.Start(c.Paragraph);
        std::vector<std::string> got;
        std::string line;
        while (lines.NextPrintLine(line)) got.push_back(line);
        EXPECT_EQ(got, c.Lines);
        EXPECT_FALSE(lines.NextPrintLine(line));
        EXPECT_EQ(line, "");
    }
}

// --- Pages printed to PDF ------------------------------------------------------

class TPrintJobTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TTSSettings settings;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.HeaderText = QStringLiteral("&f printed &d");
    }

    static TPrintSource Source(std::vector<std::string> paragraphs) {
        TPrintSource source;
        source.Paragraphs = std::move(paragraphs);
        source.TabSize = 8;
        source.Font = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
        source.FileText = QStringLiteral("REPORT.TXT");
        return source;
    }

    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> paragraphs;
        for (int i = 1; i <= count; ++i) paragraphs.push_back("Line " + std::to_string(i) + " of the body");
        return paragraphs;
    }

    TPrintJob Job(std::vector<std::string> paragraphs) {
        return TPrintJob(Source(std::move(paragraphs)), settings,
                         {QStringLiteral("REPORT.TXT"), QStringLiteral("15.12.2026"), QStringLiteral("12:34:56")});
    }

    void SetUpPrinter(QPrinter& printer, const QString& file) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }

    // Body lines on every page of a job printed with the current settings.
    int BodyLinesPerPage() {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, pdf);
        TPrintJob job = Job({});
        EXPECT_TRUE(job.MeasurePage(printer));
        return job.LastBodyLine() - job.FirstBodyLine() + 1;
    }

    TPrintOutcome Print(TPrintJob& job, const TPrintProgress& progress = {}) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, pdf);
        SetPrinterOrientation(printer, settings.Portrait);
        return job.PrintDocument(printer, progress);
    }
};

TEST_F(TPrintJobTest, PagesCarryTheHeaderTheirBodyLinesAndTheirNumber) {
    const int perPage = BodyLinesPerPage();
    ASSERT_GT(perPage, 10);
    TPrintJob job = Job(Numbered(2 * perPage + 5));
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    EXPECT_EQ(job.PageCount(), 3);
    // The job's title, which a print queue shows.
    EXPECT_TRUE(pdfpages::Run(QStringLiteral("pdfinfo"), {pdf}).contains("Title:           Tessaly - REPORT.TXT"));

    const QStringList pages = pdfpages::PageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    const int bodyCounts[] = {perPage, perPage, 5};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QStringList lines = pdfpages::Lines(pages[page - 1]);
        ASSERT_EQ(lines.size(), bodyCounts[page - 1] + 2);
        EXPECT_EQ(lines.front(), QStringLiteral("REPORT.TXT printed 15.12.2026"));
        EXPECT_EQ(lines.back(), QStringLiteral("Page %1").arg(page));
        EXPECT_EQ(lines[1], QStringLiteral("Line %1 of the body").arg((page - 1) * perPage + 1));
        EXPECT_EQ(lines[lines.size() - 2],
                  QStringLiteral("Line %1 of the body").arg((page - 1) * perPage + bodyCounts[page - 1]));
    }
}

TEST_F(TPrintJobTest, NothingIsPrintedPastTheMarginsAndHeadingsAreCentredBetweenThem) {
    settings.MarginLeft = 1.5f;
    settings.MarginRight = 0.5f;
    settings.MarginTop = 1.0f;
    settings.MarginBottom = 2.0f;
    // Long paragraphs break at the right margin.
    std::vector<std::string> paragraphs;
    for (int i = 0; i < 150; ++i) paragraphs.push_back(std::string(30, 'x') + " " + std::string(200, 'y') + " z");
    TPrintJob job = Job(paragraphs);
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    ASSERT_GT(job.PageCount(), 1);

    const pdfpages::TBoxes boxes = pdfpages::WordBoxes(pdf);
    ASSERT_EQ(boxes.PageSizes.size(), job.PageCount());
    ASSERT_FALSE(boxes.Words.isEmpty());
    const QSizeF page = boxes.PageSizes.front();
    const QRectF area(72 * 1.5, 72 * 1.0, page.width() - 72 * 2.0, page.height() - 72 * 3.0);
    double rightmost = 0;
    QRectF footer;
    for (const pdfpages::TWordBox& word : boxes.Words) {
        SCOPED_TRACE(word.Text.toStdString());
        EXPECT_GE(word.Box.left(), area.left() - 0.01);
        EXPECT_LE(word.Box.right(), area.right() + 0.01);
        EXPECT_GE(word.Box.top(), area.top() - 0.5);
        EXPECT_LE(word.Box.bottom(), area.bottom() + 0.01);
        rightmost = std::max(rightmost, word.Box.right());
        if (word.Page == 1 && word.Box.bottom() > area.bottom() - 12) footer = footer.united(word.Box);
    }
    // The lines fill the width: the last column is less than a character from the margin.
    EXPECT_GT(rightmost, area.right() - 8);
    ASSERT_FALSE(footer.isEmpty());
    EXPECT_NEAR(footer.left() - area.left(), area.right() - footer.right(), 1.0);
}

TEST_F(TPrintJobTest, MarginsNarrowerThanThePrintersUnprintableStripsTakeTheStrips) {
    settings.MarginLeft = settings.MarginRight = settings.MarginTop = settings.MarginBottom = 0.25f;
    settings.FooterText = QStringLiteral("&R&p");
    std::vector<std::string> paragraphs(3, std::string(300, 'x'));
    TPrintJob job = Job(paragraphs);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, pdf);
    // A printer that cannot print within an inch of the left edge, half an
    // inch of the top, and so on.
    const QMarginsF strips(1.0, 0.5, 1.5, 0.75);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, strips, QPageLayout::Inch, strips));
    ASSERT_EQ(job.PrintDocument(printer, {}), TPrintOutcome::Done);

    const pdfpages::TBoxes boxes = pdfpages::WordBoxes(pdf);
    ASSERT_EQ(boxes.PageSizes.size(), 1);
    const QSizeF page = boxes.PageSizes.front();
    double left = page.width(), top = page.height(), right = 0, bottom = 0;
    for (const pdfpages::TWordBox& word : boxes.Words) {
        left = std::min(left, word.Box.left());
        top = std::min(top, word.Box.top());
        right = std::max(right, word.Box.right());
        bottom = std::max(bottom, word.Box.bottom());
    }
    EXPECT_NEAR(left, 72 * strips.left(), 0.5);
    EXPECT_GE(top, 72 * strips.top() - 0.01);
    EXPECT_LT(top, 72 * strips.top() + 5);
    // The page number sits at the right strip; the body ends less than a
    // character before it.
    EXPECT_NEAR(right, page.width() - 72 * strips.right(), 0.5);
    EXPECT_LE(bottom, page.height() - 72 * strips.bottom() + 0.01);
    EXPECT_GT(bottom, page.height() - 72 * strips.bottom() - 16);
}

TEST_F(TPrintJobTest, AHeaderTooLongForTheLineIsClippedAtTheMargins) {
    settings.HeaderText = QString(100, u'W');
    settings.FooterText = QStringLiteral("&R") + QString(100, u'M');
    TPrintJob job = Job({"short"});
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    const int dpi = 36;
    const QImage image = pdfpages::PageImage(pdf, 1, dpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(image.isNull());
    const int margin = static_cast<int>(0.75 * dpi);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 128) continue;
            const bool inMargins =
                x >= margin - 1 && x <= image.width() - margin && y >= margin - 1 && y <= image.height() - margin;
            ++(inMargins ? inside : outside);
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(TPrintJobTest, ATextThatFillsItsLastPageLeavesNoBlankPage) {
    for (const char* footer : {"Page &p", ""}) {
        SCOPED_TRACE(footer);
        settings.FooterText = QString::fromUtf8(footer);
        TPrintJob job = Job(Numbered(2 * BodyLinesPerPage()));
        ASSERT_EQ(Print(job), TPrintOutcome::Done);
        EXPECT_EQ(job.PageCount(), 2);
        EXPECT_EQ(pdfpages::PageTexts(pdf).size(), 2);
    }
}

TEST_F(TPrintJobTest, LandscapeTurnsThePage) {
    settings.Portrait = false;
    TPrintJob job = Job({"wide"});
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    const pdfpages::TBoxes boxes = pdfpages::WordBoxes(pdf);
    ASSERT_EQ(boxes.PageSizes.size(), 1);
    EXPECT_GT(boxes.PageSizes.front().width(), boxes.PageSizes.front().height());
}

TEST_F(TPrintJobTest, TextIsConvertedFromTheCodePageAndTabsAreExpanded) {
    TPrintJob job = Job({"caf\xe9 \x80 \x93quoted\x94", "a\tb"});
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    const QStringList lines = pdfpages::Lines(pdfpages::PageTexts(pdf).value(0));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("caf\u00e9 \u20ac \u201cquoted\u201d"));
    const pdfpages::TBoxes boxes = pdfpages::WordBoxes(pdf);
    double aLeft = -1, bLeft = -1, width = 0;
    for (const pdfpages::TWordBox& word : boxes.Words) {
        if (word.Text == QStringLiteral("a")) aLeft = word.Box.left(), width = word.Box.width();
        if (word.Text == QStringLiteral("b")) bLeft = word.Box.left();
    }
    ASSERT_GT(width, 0);
    EXPECT_NEAR(bLeft - aLeft, 8 * width, 0.5);
}

TEST_F(TPrintJobTest, EveryByteTakesOneCellAndShowsInItAsOnTheScreen) {
    // Bytes a font draws with no width or no ink: the soft hyphen, a CR
    // kept inside the paragraph, control characters, DEL, a byte the code
    // page leaves unassigned. Each stands before an X; a line of plain
    // hyphens shows where the X's belong.
    const std::string odd = "\xad\r\x01\x7f\x81\x1f";
    std::string mixed, plain;
    for (char ch : odd) {
        mixed += std::string(1, ch) + " X ";
        plain += "- X ";
    }
    settings.HeaderText.clear();
    settings.FooterText.clear();
    TPrintJob job = Job({mixed, plain});
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    const pdfpages::TBoxes boxes = pdfpages::WordBoxes(pdf);
    QList<pdfpages::TWordBox> lines[2];
    for (const pdfpages::TWordBox& word : boxes.Words) {
        lines[lines[0].isEmpty() || std::abs(word.Box.top() - lines[0].front().Box.top()) < 1 ? 0 : 1].append(word);
    }
    ASSERT_EQ(lines[0].size(), 2 * static_cast<int>(odd.size()));
    ASSERT_EQ(lines[1].size(), lines[0].size());
    // Each byte shows its symbol: the soft hyphen a hyphen, a control
    // character the letter of its caret form, an unassigned byte a mark.
    const QString symbols[] = {"-", "M", "A", "?", QStringLiteral("\ufffd"), "_"};
    for (int i = 0; i < lines[0].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[0][i].Text, i % 2 ? QStringLiteral("X") : symbols[i / 2]);
        EXPECT_NEAR(lines[0][i].Box.left(), lines[1][i].Box.left(), 0.05);
    }

    // A control character's letter stands in a box the height of the line:
    // the box's left side is ink from top to bottom.
    const int dpi = 300;
    const QImage image = pdfpages::PageImage(pdf, 1, dpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(image.isNull());
    const double toPixels = dpi / 72.0;
    const auto inkDown = [&](const QRectF& box) {
        const int x = static_cast<int>(box.left() * toPixels) + 1;
        int ink = 0;
        const int top = static_cast<int>(std::ceil(box.top() * toPixels));
        const int bottom = static_cast<int>(box.bottom() * toPixels);
        for (int y = top; y <= bottom; ++y) ink += qGray(image.pixel(x, y)) < 128;
        return static_cast<double>(ink) / (bottom - top + 1);
    };
    EXPECT_GT(inkDown(lines[0][4].Box), 0.9); // ^A
    EXPECT_LT(inkDown(lines[0][5].Box), 0.5); // the X after it
}

struct TSmallPageCase {
    float Left, Right, Top, Bottom;
    const char* Header;
    const char* Footer;
};

TEST_F(TPrintJobTest, APageTooSmallForALineRefusesAndWritesNothing) {
    // A4 is 8.27 by 11.69 inches; a line of the 10 point font is 0.16 inch high.
    const TSmallPageCase cases[] = {
        {4.1f, 4.1f, 0.75f, 0.75f, "&f", "Page &p"},
        {8.5f, 0.0f, 0.75f, 0.75f, "", ""},
        {0.75f, 0.75f, 5.5f, 5.5f, "&f", "Page &p"},
        {0.75f, 0.75f, 5.8f, 5.8f, "", ""},
    };
    for (const TSmallPageCase& c : cases) {
        SCOPED_TRACE(c.Left);
        SCOPED_TRACE(c.Top);
        settings.MarginLeft = c.Left;
        settings.MarginRight = c.Right;
        settings.MarginTop = c.Top;
        settings.MarginBottom = c.Bottom;
        settings.HeaderText = QString::fromUtf8(c.Header);
        settings.FooterText = QString::fromUtf8(c.Footer);
        TPrintJob job = Job({"text"});
        EXPECT_EQ(Print(job), TPrintOutcome::Refused);
        EXPECT_TRUE(job.ErrorText().contains(QStringLiteral("too small")));
        EXPECT_EQ(job.PageCount(), 0);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // A page of seven line positions holds the header, one line and the
    // footer: each line of the text gets a page of its own.
    settings.HeaderText = QStringLiteral("&f");
    settings.FooterText = QStringLiteral("Page &p");
    settings.MarginLeft = settings.MarginRight = 0.75f;
    settings.MarginTop = settings.MarginBottom = 0.75f;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, pdf);
    TPrintJob probe = Job({});
    ASSERT_TRUE(probe.MeasurePage(printer));
    const TPageGeometry& g = probe.Geometry();
    settings.MarginTop = settings.MarginBottom =
        static_cast<float>((g.PhysH - 7.5 * g.LineHeight) / 2 / printer.logicalDpiY());
    TPrintJob job = Job(Numbered(3));
    ASSERT_EQ(Print(job), TPrintOutcome::Done);
    EXPECT_EQ(job.Geometry().LinesPerPage, 7);
    EXPECT_EQ(job.PageCount(), 3);
    const QStringList pages = pdfpages::PageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pdfpages::Lines(pages[2]), QStringList({"REPORT.TXT", "Line 3 of the body", "Page 3"}));
}

TEST_F(TPrintJobTest, CancelStopsAfterTheLineAndRemovesThePdf) {
    TPrintJob job = Job(Numbered(5 * BodyLinesPerPage()));
    int calls = 0;
    const TPrintOutcome outcome = Print(job, [&](int page) {
        ++calls;
        return page < 2;
    });
    EXPECT_EQ(outcome, TPrintOutcome::Cancelled);
    EXPECT_EQ(job.PageCount(), 2);
    EXPECT_EQ(calls, BodyLinesPerPage() + 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

// Lets the process write files of a few kilobytes only, as a full disk
// would, for as long as it lives.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit old_{};
};

TEST_F(TPrintJobTest, AFileCutShortByAFullDiskFailsAndIsRemoved) {
    TPrintJob job = Job(Numbered(5 * BodyLinesPerPage()));
    TPrintOutcome outcome;
    {
        TFileSizeLimit limit(8192);
        outcome = Print(job);
    }
    EXPECT_EQ(outcome, TPrintOutcome::Failed);
    EXPECT_TRUE(job.ErrorText().contains(QStringLiteral("whole file")));
    EXPECT_FALSE(QFile::exists(pdf));
}

// A printer that reports an error when it is asked for page 2.
class TFailingPrinter : public QPrinter {
public:
    TFailingPrinter() : QPrinter(QPrinter::HighResolution) {}
    bool newPage() override {
        ++newPages;
        return false;
    }
    int newPages = 0;
};

TEST_F(TPrintJobTest, APrinterErrorMidJobEndsItWithAMessageAndRemovesTheFile) {
    TPrintJob job = Job(Numbered(3 * BodyLinesPerPage()));
    TFailingPrinter printer;
    SetUpPrinter(printer, pdf);
    int calls = 0;
    EXPECT_EQ(job.PrintDocument(printer,
                                [&](int) {
                                    ++calls;
                                    return true;
                                }),
              TPrintOutcome::Failed);
    EXPECT_EQ(printer.newPages, 1);
    EXPECT_EQ(calls, BodyLinesPerPage());
    EXPECT_TRUE(job.ErrorText().contains(QStringLiteral("error on page 2")));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TPrintJobTest, AFileThatCannotBeWrittenFailsWithItsName) {
    pdf = dir.filePath(QStringLiteral("missing/out.pdf"));
    TPrintJob job = Job({"text"});
    EXPECT_EQ(Print(job), TPrintOutcome::Failed);
    EXPECT_TRUE(job.ErrorText().contains(pdf));
}

} // namespace
