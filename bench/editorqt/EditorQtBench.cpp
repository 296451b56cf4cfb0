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
//
// Each runs with the underline of unknown words off (argument 0: the
// widget as it paints without it) and on (argument 1: every word of every
// painted row looked up in the build's US_LARGE.DCT and a user dictionary).
// The full repaint also runs over a text where a third of the words are
// misspelt, so that the waves are drawn and the user dictionary is asked.
// A table at the end sets each figure beside the same benchmark with the
// underline off, and beside the limit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "editor/qt/TedWidget.h"
#include "spell/qt/LiveSpell.h"
#include "spell/qt/VellSpell.h"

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

// One frame at 60 Hz.
constexpr double LimitMs = 16.0;

// Mean figures of the run by benchmark name and underline (0 off, 1 on),
// for the table at the end.
std::map<std::string, std::map<int, double>> Means;

void Report(benchmark::State& state, double best, double total, const std::string& name) {
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["best_ms"] = best;
    state.counters["mean_ms"] = mean;
    Means[name][static_cast<int>(state.range(0))] = mean;
}

// The program's spell checker over the build's main dictionary and a user
// dictionary of its own, and the underline of a widget, on when asked.
class TUnderline {
public:
    TUnderline(TTedWidget& widget, bool on) : live_(spell_, widget) {
        spell_.DictionaryMain = QCoreApplication::applicationDirPath() + QStringLiteral("/US_LARGE.DCT");
        spell_.DictionaryUser = dir_.filePath(QStringLiteral("CUSTOM.DCT"));
        spell_.Infrom = false;
        // A user dictionary with a word in it: unknown words are asked there too.
        if (!spell_.AddWord("tessaly").isEmpty() || !spell_.ReadyForLookups())
            std::fprintf(stderr, "no dictionary for the underline beside the program\n");
        live_.SetEnabled(on);
    }

private:
    QTemporaryDir dir_;
    TVellSpell spell_;
    TLiveSpell live_;
};

void FullRepaint(benchmark::State& state, const std::string& phrase, const std::string& name) {
    auto widget = MakeWindow(60, 200);
    TTedTextFileEditor& editor = widget->Editor();
    std::string text;
    for (int i = 0; i < 80; ++i) {
        std::string line;
        while (line.size() < 220) line += "word" + std::to_string(i) + (i % 3 ? "\t" : " ") + phrase;
        text += line.substr(0, 220) + "\r\n";
    }
    editor.InsertAtCaret(text);
    editor.SetTopLine(1);
    editor.SelectRange(10, 30, 50, 150, true);
    const TUnderline underline(*widget, state.range(0) != 0);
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
    Report(state, best, total, name);
}

void BM_FullRepaint60x200(benchmark::State& state) {
    FullRepaint(state, "the quick brown fox; ", "full repaint 60 x 200");
}
BENCHMARK(BM_FullRepaint60x200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FullRepaint60x200Misspelt(benchmark::State& state) {
    FullRepaint(state, "teh quick borwn fox jumsp over the lazy dgo; ", "full repaint 60 x 200, misspelt");
}
BENCHMARK(BM_FullRepaint60x200Misspelt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
    const TUnderline underline(*widget, state.range(0) != 0);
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
    Report(state, best, total, "keystroke at the end of 100 MB");
    // Two keys per iteration, each with its repaint.
    state.counters["paints_per_key"] = counter.Paints / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_KeystrokeAtEndOf100MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(500);

void PrintTable() {
    std::printf("\n%-34s %14s %15s %9s\n", "mean ms per operation", "underline on", "underline off", "limit");
    for (const auto& [name, figures] : Means) {
        const auto on = figures.find(1);
        const auto off = figures.find(0);
        if (on == figures.end() || off == figures.end()) continue;
        std::printf("%-34s %14.3f %15.3f %9.1f%s\n", name.c_str(), on->second, off->second, LimitMs,
                    on->second > LimitMs ? "  OVER THE LIMIT" : "");
    }
}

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
    PrintTable();
    return 0;
}
