// LocateText through a 100 MB text (1.25 million paragraphs of 80 bytes) for
// a word it does not hold, so that every byte is searched, beside glibc's
// memmem on the same bytes laid out as a file (CR LF after each line). Both
// are timed in the same iteration and reported in MB/s: search_MBps for the
// editor (case-insensitive unless the benchmark says MatchCase),
// memmem_MBps for the case-sensitive floor, and ratio = search / memmem.
// Each side is timed by the CPU time of this thread, best of the iterations,
// so that other work on a shared machine does not tilt the ratio.

#include "editor/TedEdit.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int ParaCount = 1'250'000;
constexpr int ParaLength = 80;
// No paragraph holds it in any case: the vocabulary below has no 'z'.
const std::string Absent = "Zeppelin";

// Sentences of common words, the first of each line capitalised.
std::vector<std::string> MakeParas() {
    static const char* const words[] = {
        "the",   "of",     "and",    "to",       "in",     "a",      "is",     "that",  "for",  "it",
        "as",    "was",    "with",   "be",       "by",     "on",     "not",    "he",    "this", "are",
        "or",    "his",    "from",   "at",       "which",  "but",    "have",   "an",    "had",  "they",
        "you",   "were",   "their",  "one",      "all",    "we",     "can",    "her",   "has",  "there",
        "been",  "if",     "more",   "when",     "will",   "would",  "who",    "so",    "no",   "editor",
        "paper", "letter", "window", "spelling", "pencil", "people", "little", "other", "time", "about"};
    std::mt19937 random(1);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::vector<std::string> paras(ParaCount);
    for (std::string& para : paras) {
        while (static_cast<int>(para.size()) < ParaLength) {
            para += words[pick(random)];
            para += para.size() % 7 == 0 ? ", " : " ";
        }
        para.resize(ParaLength);
        para[0] = static_cast<char>(para[0] - 'a' + 'A');
    }
    return paras;
}

struct TBenchText {
    TTedTextFileEditor editor;
    std::string file; // the same lines as bytes of a file
    double bytes = 0; // text bytes the editor searches

    TBenchText() {
        std::vector<std::string> paras = MakeParas();
        file.reserve(static_cast<std::size_t>(ParaCount) * (ParaLength + 2));
        editor.ClearAll(false);
        bool first = true;
        for (const std::string& para : paras) {
            if (first) {
                editor.Store().InsertText(nullptr, 1, 1, para.data(), ParaLength);
                first = false;
            } else if (editor.AppendPara(para.c_str(), ParaLength) != 0) {
                throw std::runtime_error("the text does not fit the editor");
            }
            file += para;
            file += "\r\n";
            bytes += ParaLength;
        }
        editor.Store().ClearUndo();
    }
};

TBenchText& Text() {
    static TBenchText text;
    return text;
}

double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void SearchBeside(benchmark::State& state, TEditorFindOptions options) {
    TBenchText& text = Text();
    double bestSearch = 1e9;
    double bestFloor = 1e9;
    for (auto _ : state) {
        text.editor.SetCaretLineCol(1, 1);
        double t0 = ThreadSeconds();
        bool found = text.editor.LocateText(Absent, options);
        double t1 = ThreadSeconds();
        const void* hit = memmem(text.file.data(), text.file.size(), Absent.data(), Absent.size());
        double t2 = ThreadSeconds();
        benchmark::DoNotOptimize(hit);
        if (found || hit) state.SkipWithError("the absent word was found");
        bestSearch = std::min(bestSearch, t1 - t0);
        bestFloor = std::min(bestFloor, t2 - t1);
    }
    double searchRate = text.bytes / 1e6 / bestSearch;
    double floorRate = static_cast<double>(text.file.size()) / 1e6 / bestFloor;
    state.counters["search_MBps"] = searchRate;
    state.counters["memmem_MBps"] = floorRate;
    state.counters["ratio"] = searchRate / floorRate;
}

void BM_LocateAbsentWordIgnoringCase(benchmark::State& state) { SearchBeside(state, foFind); }
void BM_LocateAbsentWordMatchCase(benchmark::State& state) { SearchBeside(state, foFind | foMatchCase); }

} // namespace

BENCHMARK(BM_LocateAbsentWordIgnoringCase)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LocateAbsentWordMatchCase)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
