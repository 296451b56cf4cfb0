// A document of 1000 pages printed to PDF through the print command, with
// its progress window letting events through after every line, as a user
// runs it. Beside it, the floor: the same lines drawn into a PDF by a bare
// QPainter loop, without line breaking, headings or progress. After the
// timed runs the file is read back with pdftotext and every page checked:
// its header, its body lines in order and "Page n" in its footer.
// Counters: seconds per job and pages per second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/Print.h"
#include "app/PrintJob.h"
#include "app/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Pages = 1000;

QFont Font() { return QFont(QStringLiteral("DejaVu Sans Mono"), 10); }

void SetUpPrinter(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// Body lines on a page with the default header, footer and margins.
int BodyLinesPerPage(const TTSSettings& settings, const QString& file) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, file);
    TPrintSource source;
    source.Font = Font();
    TPrintJob job(source, settings, {QStringLiteral("BENCH.TXT"), {}, {}});
    if (!job.MeasurePage(printer)) return 0;
    return job.LastBodyLine() - job.FirstBodyLine() + 1;
}

std::string BodyLine(int number) {
    return "Line " + std::to_string(number) + ": the quick brown fox jumps over the lazy dog.";
}

// One paragraph a line, so that the document makes exactly Pages pages.
TPrintSource Document(int perPage) {
    TPrintSource source;
    source.Font = Font();
    source.FileText = QStringLiteral("BENCH.TXT");
    for (int i = 1; i <= Pages * perPage; ++i) source.Paragraphs.push_back(BodyLine(i));
    return source;
}

// Checks every page of the file; an empty string when all are right.
std::string CheckPages(const QString& pdf, int perPage) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(600000)) return "pdftotext did not finish";
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    if (pages.size() != Pages) return "the file holds " + std::to_string(pages.size()) + " pages";
    for (int page = 1; page <= Pages; ++page) {
        QStringList lines;
        for (const QString& line : pages[page - 1].split(u'\n'))
            if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
        const auto fail = [&](const char* what) { return "page " + std::to_string(page) + ": " + what; };
        if (lines.size() != perPage + 2) return fail("wrong number of lines");
        if (lines.front() != QStringLiteral("BENCH.TXT")) return fail("no header");
        if (lines.back() != QStringLiteral("Page %1").arg(page)) return fail("no page number");
        for (int i = 0; i < perPage; ++i)
            if (lines[i + 1] != QString::fromStdString(BodyLine((page - 1) * perPage + i + 1)))
                return fail("a body line is wrong");
    }
    return {};
}

void Report(benchmark::State& state, double seconds) {
    state.counters["s_per_job"] = seconds / static_cast<double>(state.iterations());
    state.counters["pages_per_s"] = Pages * static_cast<double>(state.iterations()) / seconds;
}

void BM_Print1000PagesToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    TTSSettings settings;
    settings.HeaderText = QStringLiteral("&f");
    const int perPage = BodyLinesPerPage(settings, pdf);
    const TPrintSource source = Document(perPage);
    QWidget window;
    window.show();
    TPrinting printing;
    printing.Printer().setPageSize(QPageSize(QPageSize::A4));
    TPrinting::ShowMessage = [&](QWidget*, const QString& text) { state.SkipWithError(qPrintable(text)); };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!printing.PrintToPdf(&window, pdf, source, settings)) state.SkipWithError("the job did not finish");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    Report(state, seconds);
    const std::string fault = CheckPages(pdf, perPage);
    if (!fault.empty()) state.SkipWithError(fault.c_str());
    state.counters["pages_checked"] = fault.empty() ? Pages : 0;
    state.counters["lines_per_page"] = perPage;
}
BENCHMARK(BM_Print1000PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareQPainter1000PagesToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("floor.pdf"));
    TTSSettings settings;
    const int perPage = BodyLinesPerPage(settings, pdf);
    const TPrintSource source = Document(perPage);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer, pdf);
        printer.setFullPage(true);
        QPainter painter(&printer);
        painter.setFont(source.Font);
        const int lineHeight = painter.fontMetrics().lineSpacing();
        int line = 0;
        for (const std::string& paragraph : source.Paragraphs) {
            if (line == perPage) {
                printer.newPage();
                line = 0;
            }
            painter.drawText(900, 900 + lineHeight * ++line, QString::fromLatin1(paragraph));
        }
        painter.end();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_BareQPainter1000PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
