// Replace All of every "lorem" in a text of 80-byte lines (79 characters and
// a line feed), one occurrence per line.
//
// BM_ReplaceAllBesideSed: a 100 MiB file, loaded into the editor, and
// `sed 's/lorem/LOREM/g'` run on the same file in the same iteration (its
// output goes to /dev/null). editor_s and sed_s are CPU seconds, the best of
// the iterations (the editor's thread; sed's process, user and system), so
// that other work on a shared machine does not tilt the ratio; ratio =
// editor / sed, beside limit, the most it may be.
//
// BM_ReplaceAllLines/N: N lines, N replacements; ns_per_replacement stays
// the same for every N when each step costs the same wherever it is.

#include "bench/editor/ReplaceAllText.h"
#include "editor/TedEdit.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using replace_all_text::EngineReplaceAll;
using replace_all_text::LineBytes;
using replace_all_text::UndoBufferBytes;
using replace_all_text::WriteTextFile;

constexpr long long SedFileBytes = 100LL << 20;
constexpr double SedLimit = 3.0;

double ChildSeconds() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct TBenchEditor {
    TTedTextFileEditor Editor;
    TBenchEditor() { Editor.SetUndoBufferSize(UndoBufferBytes); }
};

TTedTextFileEditor& Editor() {
    static TBenchEditor bench;
    return bench.Editor;
}

void BM_ReplaceAllBesideSed(benchmark::State& state) {
    const long long lines = SedFileBytes / LineBytes;
    const auto path = WriteTextFile(lines);
    const std::string sed = "sed 's/lorem/LOREM/g' '" + path.string() + "' > /dev/null";
    double bestEditor = 1e9;
    double bestSed = 1e9;
    for (auto _ : state) {
        bestEditor = std::min(bestEditor, EngineReplaceAll(Editor(), path, lines));
        const double c0 = ChildSeconds();
        if (std::system(sed.c_str()) != 0) state.SkipWithError("sed failed");
        bestSed = std::min(bestSed, ChildSeconds() - c0);
    }
    std::filesystem::remove(path);
    state.counters["replacements"] = static_cast<double>(lines);
    state.counters["editor_s"] = bestEditor;
    state.counters["sed_s"] = bestSed;
    state.counters["ratio"] = bestEditor / bestSed;
    state.counters["limit"] = SedLimit;
}

void BM_ReplaceAllLines(benchmark::State& state) {
    const long long lines = state.range(0);
    const auto path = WriteTextFile(lines);
    double best = 1e9;
    for (auto _ : state) best = std::min(best, EngineReplaceAll(Editor(), path, lines));
    std::filesystem::remove(path);
    state.counters["replace_all_s"] = best;
    state.counters["ns_per_replacement"] = best * 1e9 / static_cast<double>(lines);
}

} // namespace

BENCHMARK(BM_ReplaceAllBesideSed)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_ReplaceAllLines)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK_MAIN();
