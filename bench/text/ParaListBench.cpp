// The paragraph store under load, each figure beside the floor it is judged
// against:
// - Append: AppendParaText of a ~100 MB text (1.25 M lines of 80 bytes, or
//   10 000 paragraphs of 10 000 bytes), beside reading the same bytes from
//   memory and finding their line breaks with memchr. Counters: op_ms and
//   floor_ms (best of the iterations), x_floor their ratio, the same in
//   thread CPU time (op_cpu_ms, floor_cpu_ms, x_floor_cpu), heap_per_byte the
//   heap bytes the store holds per text byte (mallinfo2 and the pools'
//   blocks, before and after). The first iteration gets its memory fresh from
//   the kernel, the later ones reuse the blocks the previous store gave back,
//   as the next file opened does; first_ms and x_floor_first show the first.
// - Rewrap: RecalcWrapping of that text at WrapColumn 60.
// - Typing: 10 000 bytes typed one at a time into the middle of a wrapped
//   32 000-byte paragraph (WrapColumn 60), beside the same keystrokes each
//   followed by a full RecalcLines of the paragraph, and the full RecalcLines
//   alone. Every 500 keystrokes the typed run is deleted again (one
//   DeleteText), so the paragraph stays between 32 000 and 32 500 bytes,
//   under the 32 767-byte paragraph limit.

#include "text/ParaList.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of this thread (kernel time of its page faults included): on a
// shared machine the wall clock also counts the time others had the CPU.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Words of 2 to 9 letters separated by single blanks, cut to `length`.
std::string Words(std::mt19937& rng, int length) {
    std::string s;
    std::uniform_int_distribution<int> wordLength(2, 9), letter('a', 'z');
    while (static_cast<int>(s.size()) < length) {
        for (int n = wordLength(rng); n > 0; --n) s += static_cast<char>(letter(rng));
        s += ' ';
    }
    s.resize(static_cast<std::size_t>(length));
    if (s.back() == ' ') s.back() = 'x';
    return s;
}

// `count` lines of `length` bytes, each followed by LF.
const std::string& Text(int length, int count) {
    static std::string cache;
    static int cachedLength = 0;
    if (cachedLength != length) {
        std::mt19937 rng(1);
        cache.clear();
        cache.reserve(static_cast<std::size_t>(length + 1) * static_cast<std::size_t>(count));
        // A few hundred distinct lines repeated keep the set-up short.
        std::vector<std::string> lines;
        for (int i = 0; i < 257; ++i) lines.push_back(Words(rng, length));
        for (int i = 0; i < count; ++i) {
            cache += lines[static_cast<std::size_t>(i) % lines.size()];
            cache += '\n';
        }
        cachedLength = length;
    }
    return cache;
}

// What the allocator hands out plus the blocks the paragraph pools map
// themselves.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + TParaNodePool::HeldBytes();
}

// Finds every line break; the sum keeps the work from being optimised away.
std::size_t Floor(const std::string& text) {
    std::size_t sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        sum += static_cast<std::size_t>(lf - p);
        p = lf + 1;
    }
    return sum;
}

std::unique_ptr<TParaList> Load(const std::string& text) {
    auto store = std::make_unique<TParaList>(true);
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        store->AppendParaText(p, static_cast<int>(lf - p), false);
        p = lf + 1;
    }
    return store;
}

void Append(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::string& text = Text(length, count);
    double best = 1e300, bestFloor = 1e300, bestCpu = 1e300, bestFloorCpu = 1e300, perByte = 0;
    double first = 0, firstFloor = 0;
    for (auto _ : state) {
        const double c0 = CpuMs();
        auto t0 = TClock::now();
        benchmark::DoNotOptimize(Floor(text));
        auto t1 = TClock::now();
        const double c1 = CpuMs();
        const std::size_t heapBefore = HeapInUse();
        const double c2 = CpuMs();
        auto t2 = TClock::now();
        std::unique_ptr<TParaList> store = Load(text);
        auto t3 = TClock::now();
        const double c3 = CpuMs();
        perByte = static_cast<double>(HeapInUse() - heapBefore) / (static_cast<double>(length) * count);
        if (first == 0) {
            first = Ms(t3 - t2);
            firstFloor = Ms(t1 - t0);
        }
        bestFloor = std::min(bestFloor, Ms(t1 - t0));
        best = std::min(best, Ms(t3 - t2));
        bestFloorCpu = std::min(bestFloorCpu, c1 - c0);
        bestCpu = std::min(bestCpu, c3 - c2);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["op_ms"] = best;
    state.counters["floor_ms"] = bestFloor;
    state.counters["x_floor"] = best / bestFloor;
    state.counters["first_ms"] = first;
    state.counters["x_floor_first"] = first / firstFloor;
    state.counters["op_cpu_ms"] = bestCpu;
    state.counters["floor_cpu_ms"] = bestFloorCpu;
    state.counters["x_floor_cpu"] = bestCpu / bestFloorCpu;
    state.counters["heap_per_byte"] = perByte;
}
BENCHMARK(Append)->Args({80, 1250000})->Args({10000, 10000})->Iterations(5)->Unit(benchmark::kMillisecond);

void Rewrap(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    std::unique_ptr<TParaList> store = Load(Text(length, count));
    store->SetWrapColumn(60);
    for (auto _ : state) {
        store->RecalcWrapping();
        benchmark::DoNotOptimize(store->LineCount());
    }
    state.counters["lines"] = store->LineCount();
}
BENCHMARK(Rewrap)->Args({80, 1250000})->Args({10000, 10000})->Iterations(5)->Unit(benchmark::kMillisecond);

constexpr int ParagraphLength = 32000;
constexpr int RunLength = 500;

std::unique_ptr<TParaList> WrappedParagraph() {
    std::mt19937 rng(2);
    const std::string text = Words(rng, ParagraphLength);
    auto store = std::make_unique<TParaList>(true);
    store->SetWrapColumn(60);
    store->InsertText(nullptr, 1, 1, text.data(), ParagraphLength);
    return store;
}

constexpr int Keystrokes = 10000;
static const char Letters[] = "the quick brown fox jumps over a lazy dog ";

// Types Keystrokes bytes one at a time into the middle of a fresh wrapped
// paragraph, each followed by a full RecalcLines when `fullRecalc`; returns
// the nanoseconds per keystroke.
double TypeRun(bool fullRecalc) {
    std::unique_ptr<TParaList> store = WrappedParagraph();
    TParaNode* para = store->GetPara(1);
    const int start = ParagraphLength / 2;
    int typed = 0;
    const auto t0 = TClock::now();
    for (int i = 0; i < Keystrokes; ++i) {
        store->InsertText(nullptr, 1, start + typed, &Letters[typed % (sizeof Letters - 1)], 1);
        if (++typed == RunLength) {
            store->DeleteText(nullptr, 1, start, RunLength);
            typed = 0;
        }
        if (fullRecalc) para->RecalcLines(store->WrapColumn(), store->TabSize());
        benchmark::DoNotOptimize(para->LineCount());
    }
    return Ms(TClock::now() - t0) * 1e6 / Keystrokes;
}

// A full RecalcLines of the untouched paragraph, in nanoseconds.
double FullRecalcRun() {
    std::unique_ptr<TParaList> store = WrappedParagraph();
    TParaNode* para = store->GetPara(1);
    const auto t0 = TClock::now();
    for (int i = 0; i < Keystrokes; ++i) {
        para->RecalcLines(store->WrapColumn(), store->TabSize());
        benchmark::DoNotOptimize(para->LineCount());
    }
    return Ms(TClock::now() - t0) * 1e6 / Keystrokes;
}

// Each iteration types a run into a fresh paragraph, types one with a full
// recomputation after every keystroke, and times the full recomputation
// alone. Counters (best of the iterations, in ns): keystroke_ns,
// with_full_ns, full_ns; x_full = full_ns / keystroke_ns, the keystrokes
// that cost as much as one full recomputation, and x_with_full the same
// with the full recomputation measured inside the typing
// (with_full_ns - keystroke_ns). The first iteration gets its memory fresh
// from the kernel; keystroke_first_ns and x_full_first show it.
void Typing(benchmark::State& state) {
    double keystroke = 1e300, withFull = 1e300, full = 1e300, first = 0, firstFull = 0;
    for (auto _ : state) {
        const double k = TypeRun(false);
        const double w = TypeRun(true);
        const double f = FullRecalcRun();
        if (first == 0) {
            first = k;
            firstFull = f;
        }
        keystroke = std::min(keystroke, k);
        withFull = std::min(withFull, w);
        full = std::min(full, f);
    }
    state.counters["keystroke_ns"] = keystroke;
    state.counters["with_full_ns"] = withFull;
    state.counters["full_ns"] = full;
    state.counters["x_full"] = full / keystroke;
    state.counters["x_with_full"] = (withFull - keystroke) / keystroke;
    state.counters["keystroke_first_ns"] = first;
    state.counters["x_full_first"] = firstFull / first;
}
BENCHMARK(Typing)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
