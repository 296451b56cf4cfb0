// Replace All through the Replace dialog of a document window, the whole
// action its button starts: counting the matches, the question that they
// cannot all be undone (answered Yes), the replacements, the repaint and the
// message that tells how many were replaced (closed at once).
//
// BM_DialogBesideEngine: a 100 MiB document of 80-byte lines with one
// "lorem" in each, replaced by "LOREM" through the dialog; in the same
// iteration the editor engine's own Replace All on the same file, as
// bench_editor_replace_all runs it. dialog_s and engine_s are CPU seconds of
// the thread, the best of the iterations; ratio = dialog / engine, beside
// limit, the most it may be.
//
// BM_DialogDeleteLines/N: N lines, "lorem " deleted through the dialog (an
// empty replacement); ns_per_replacement stays the same for every N when a
// deletion costs the same wherever it is.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/FindCommands.h"
#include "app/FindDialog.h"
#include "app/FindError.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "bench/editor/ReplaceAllText.h"

namespace {

constexpr long long DocumentBytes = 100LL << 20;
constexpr double Limit = 1.5;
using replace_all_text::ThreadSeconds;
using replace_all_text::UndoBufferBytes;

// Answers every dialog the action shows as soon as its loop runs: Yes to
// the question, OK to the message; stops once the action is over.
class TAnswerer {
public:
    TAnswerer() { Arm(); }
    ~TAnswerer() { done_ = true; }
    int Answered = 0;

private:
    void Arm() {
        QTimer::singleShot(0, [this] {
            if (done_) return;
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++Answered;
                box->button(QMessageBox::Yes)->click();
            } else if (auto* message = qobject_cast<TFindError*>(modal)) {
                ++Answered;
                message->accept();
            }
            Arm();
        });
    }
    bool done_ = false;
};

class TBench {
public:
    TBench() {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            qputenv(name, QFile::encodeName(home_.filePath(QString::fromLatin1(name))));
        frame_ = std::make_unique<TTSParent>();
        frame_->show();
    }

    // Opens the file in a document window and runs Replace All through its
    // dialog; returns the CPU seconds of the action.
    double ReplaceAll(const std::filesystem::path& path, const QString& findWhat, const QString& replaceWith,
                      long long expected) {
        TTSChild* child = frame_->OpenInNewChild(QString::fromStdString(path.string()));
        if (!child) throw std::runtime_error("cannot open " + path.string());
        child->Editor().SetUndoBufferSize(UndoBufferBytes);
        child->Editor().SetCaretLineCol(1, 1);
        auto* commands = child->findChild<TFindCommands*>();
        TFindDialog& dialog = commands->ReplaceDialog();
        dialog.SetFindText(findWhat);
        dialog.SetReplaceText(replaceWith);
        dialog.MatchCase->setChecked(true);
        QApplication::processEvents();
        double seconds;
        int answered;
        {
            TAnswerer answerer;
            const double t0 = ThreadSeconds();
            commands->ReplaceDialogReplace(true);
            seconds = ThreadSeconds() - t0;
            answered = answerer.Answered;
        }
        // The question, when the undo buffer cannot keep the replacements,
        // and the count.
        const bool replaced =
            child->Editor().CountReplacements(findWhat.toStdString(), foMatchCase | foEntireScope) == 0;
        child->CloseAgreed();
        QApplication::processEvents();
        if (!replaced || answered < 1)
            throw std::runtime_error("the dialog did not replace all " + std::to_string(expected));
        return seconds;
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<TTSParent> frame_;
};

// Made in main, so that the frame goes before the application object.
TBench* TheBench = nullptr;

TBench& Bench() { return *TheBench; }

// The engine alone, as the editor benchmark runs it.
double EngineReplaceAll(const std::filesystem::path& path, long long lines) {
    TTedTextFileEditor editor;
    editor.SetUndoBufferSize(UndoBufferBytes);
    return replace_all_text::EngineReplaceAll(editor, path, lines);
}

void BM_DialogBesideEngine(benchmark::State& state) {
    const long long lines = DocumentBytes / replace_all_text::LineBytes;
    const auto path = replace_all_text::WriteTextFile(lines);
    double bestDialog = 1e9;
    double bestEngine = 1e9;
    for (auto _ : state) {
        bestDialog =
            std::min(bestDialog, Bench().ReplaceAll(path, QStringLiteral("lorem"), QStringLiteral("LOREM"), lines));
        bestEngine = std::min(bestEngine, EngineReplaceAll(path, lines));
    }
    std::filesystem::remove(path);
    state.counters["replacements"] = static_cast<double>(lines);
    state.counters["dialog_s"] = bestDialog;
    state.counters["engine_s"] = bestEngine;
    state.counters["ratio"] = bestDialog / bestEngine;
    state.counters["limit"] = Limit;
}

void BM_DialogDeleteLines(benchmark::State& state) {
    const long long lines = state.range(0);
    const auto path = replace_all_text::WriteTextFile(lines);
    double best = 1e9;
    for (auto _ : state) best = std::min(best, Bench().ReplaceAll(path, QStringLiteral("lorem "), QString(), lines));
    std::filesystem::remove(path);
    state.counters["delete_all_s"] = best;
    state.counters["ns_per_replacement"] = best * 1e9 / static_cast<double>(lines);
}

} // namespace

BENCHMARK(BM_DialogBesideEngine)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_DialogDeleteLines)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kSecond)->Iterations(2);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBench bench;
    TheBench = &bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
