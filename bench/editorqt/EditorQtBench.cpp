// The editor's window on the offscreen platform:
// - a full repaint of a window of 60 rows by 200 columns, every row full
//   and a selection across the middle (three segments on its end rows);
// - one keystroke at the end of a 100 MB document, set up as a document
//   window sets its editor up (word wrap at 80): the key event through the
//   key tables, the insertion, the repaint of the changed line and the
//   events it queues. The character is taken back with Backspace outside
//   the timing, so every keystroke meets the same text.
// Both must stay under one frame at 60 Hz (16 ms). Counters: ms per
// operation, best and mean.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/qt/TedWidget.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A shown widget without frame and scroll bars, sized to exactly this many
// rows and columns of text.
std::unique_ptr<TTedWidget> MakeWindow(int rows, int columns) {
    auto widget = std::make_unique<TTedWidget>();
    TTedTextFileEditor& editor = widget->Editor();
    editor.SetBorderStyle(bsNone);
    editor.SetScrollBars(ssNone);
    widget->resize(editor.LeftMargin() + editor.RightMargin() + columns * editor.CharWidth(),
                   rows * editor.LineHeight());
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get())) std::fprintf(stderr, "the window was not exposed\n");
    QApplication::processEvents();
    return widget;
}

// Counts the paints a widget receives, to show that each timed operation
// did repaint.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

void Report(benchmark::State& state, double best, double total) {
    state.counters["best_ms"] = best;
    state.counters["mean_ms"] = total / static_cast<double>(state.iterations());
}

void BM_FullRepaint60x200(benchmark::State& state) {
    auto widget = MakeWindow(60, 200);
    TTedTextFileEditor& editor = widget->Editor();
    std::string text;
    for (int i = 0; i < 80; ++i) {
        std::string line;
        while (line.size() < 220) line += "word" + std::to_string(i) + (i % 3 ? "\t" : " ") + "the quick brown fox; ";
        text += line.substr(0, 220) + "\r\n";
    }
    editor.InsertAtCaret(text);
    editor.SetTopLine(1);
    editor.SelectRange(10, 30, 50, 150, true);
    QApplication::processEvents();
    if (editor.ColumnsInView() != 200 || editor.LinesInView() != 60) state.SkipWithError("window is not 60 x 200");
    double best = 1e9;
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        widget->viewport()->repaint();
        double ms = Ms(Clock::now() - start);
        best = std::min(best, ms);
        total += ms;
    }
    Report(state, best, total);
}
BENCHMARK(BM_FullRepaint60x200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_KeystrokeAtEndOf100MB(benchmark::State& state) {
    auto widget = MakeWindow(40, 120);
    TTedTextFileEditor& editor = widget->Editor();
    editor.SetWordWrap(true);
    editor.SetWrapColumn(80);
    // 1.25 million paragraphs of 78 characters and a line break: 100 MB.
    const std::string para = "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.";
    for (int i = 0; i < 1250000; ++i) editor.AppendPara(para.c_str(), static_cast<int>(para.size()));
    editor.Relayout(true);
    editor.SetCaretLineCol(editor.CountLines(), editor.LengthOfLine(editor.CountLines()) + 1);
    widget->setFocus();
    QApplication::processEvents();
    state.counters["paras"] = editor.CountParas();
    const std::string before = editor.LineText(editor.CountLines());
    TPaintCounter counter;
    widget->viewport()->installEventFilter(&counter);
    double best = 1e9;
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        QTest::keyClick(widget.get(), Qt::Key_A);
        QApplication::processEvents();
        double ms = Ms(Clock::now() - start);
        best = std::min(best, ms);
        total += ms;
        state.PauseTiming();
        if (editor.LineText(editor.CountLines()) != before + "a") state.SkipWithError("the key typed nothing");
        QTest::keyClick(widget.get(), Qt::Key_Backspace);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    Report(state, best, total);
    // Two keys per iteration, each with its repaint.
    state.counters["paints_per_key"] = counter.Paints / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_KeystrokeAtEndOf100MB)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTedWidget::ReportException = [](QWidget*, const std::exception& error) {
        std::fprintf(stderr, "editor error: %s\n", error.what());
        std::abort();
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
