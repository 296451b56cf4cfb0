// Loading and saving big text files (Windows-1252 with CR LF, UTF-8 with LF
// with two-byte and with three-byte characters, one long line), each beside its floor measured in the same iteration:
// - load floor: read the file in the loader's block size and find every line
//   break with memchr;
// - save floor: write the same bytes with one write call.
// Both sides of a save include the fsync that makes the data durable. The
// Read benchmarks run the loader with a sink that only counts, to tell the
// reader's share of a load from the store's.
// Counters: op_ms and floor_ms are the best of the iterations, x_floor their
// ratio; first_ms and x_floor_first are the first iteration's, whose store
// gets its memory fresh from the kernel while later ones reuse what the
// previous store gave back. The *_cpu counters are the same in the thread's
// processor time (system time included), which a busy shared machine
// disturbs far less than the clock on the wall. TESSALY_BENCH_DIR chooses where the files go
// (default /tmp).

#include "platform/Utf8.h"
#include "text/ParaList.h"
#include "text/TextFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string BenchDir() {
    const char* dir = std::getenv("TESSALY_BENCH_DIR");
    return dir ? dir : "/tmp";
}

// 1.25 million lines of 78 bytes and CR LF: 100 MB.
std::string ManyLines() {
    std::string bytes;
    bytes.reserve(100'000'000);
    const std::string words = "the quick brown fox jumps over the lazy dog while sixty zebras quietly graze ";
    for (int line = 0; line < 1'250'000; ++line) {
        const std::size_t shift = static_cast<std::size_t>(line) % 20;
        bytes.append(words, shift, 78 - 20);
        bytes.append(words, 0, 20);
        bytes.back() = 'x'; // no trailing blank, so trimming changes nothing
        bytes += "\r\n";
    }
    return bytes;
}

// The same in UTF-8: 1.25 million lines of French words, each line with
// eight two-byte characters, all of which Windows-1252 holds, and LF: 100 MB.
std::string ManyUtf8Lines() {
    std::string bytes;
    bytes.reserve(100'000'000);
    const std::string words = "le c\xC5\x93ur d\xC3\xA9\xC3\xA7u go\xC3\xBBte une cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                              "e \xC3\xA0 c\xC3\xB4t\xC3\xA9 du gar\xC3\xA7on na\xC3\xAF"
                              "f et sage ";
    for (int line = 0; line < 1'250'000; ++line) {
        bytes.append(words, 0, 70);
        bytes.append(std::to_string(1000000 + line), 0, 7);
        bytes += "x\n";
    }
    return bytes;
}

// English prose in UTF-8, as word processors write it: curly quotes,
// dashes, ellipses and the euro sign, a few to a line and all of them held
// by Windows-1252, with LF: 100 MB. Each of these characters is a
// three-byte sequence.
std::string ManyProseLines() {
    std::string bytes;
    bytes.reserve(100'000'000);
    const std::string sentences[] = {
        "\xE2\x80\x9CIt\xE2\x80\x99s not the price,\xE2\x80\x9D she said, \xE2\x80\x9Cit\xE2\x80\x99s the "
        "principle.\xE2\x80\x9D\n",
        "The tickets cost \xE2\x82\xAC"
        "45 each \xE2\x80\x93 about twice what we\xE2\x80\x99"
        "d paid last "
        "year.\n",
        "He paused\xE2\x80\xA6 then read the sign aloud: \xE2\x80\x98No entry after dark\xE2\x80\x99.\n",
        "Between 1990\xE2\x80\x93"
        "2005 the town grew quickly \xE2\x80\x94 too quickly, some would say.\n",
        "Nobody asked why the old mill had closed, or who had bought the land beside the river.\n",
        "\xE2\x80\x9CWe\xE2\x80\x99ll see,\xE2\x80\x9D he answered, and didn\xE2\x80\x99t say another "
        "word.\n",
    };
    for (std::size_t line = 0; bytes.size() < 100'000'000; ++line) bytes += sentences[line % std::size(sentences)];
    return bytes;
}

// One line of 50 MB, words and blanks, without a break.
std::string OneLongLine() {
    std::string bytes;
    bytes.reserve(50'000'000);
    while (bytes.size() < 50'000'000) bytes += "lorem ipsum dolor sit amet ";
    bytes.resize(50'000'000);
    return bytes;
}

struct TBenchFile {
    std::string Path;
    std::unique_ptr<TParaList> Loaded; // the file as loaded, for saving
    TTextFormat Format;                // the layout it was loaded with
    std::string SavedBytes;            // what saving Loaded writes
};

std::unique_ptr<TParaList> Load(const std::string& path, TTextFormat* format = nullptr) {
    auto list = std::make_unique<TParaList>();
    TStoreLineSink sink(*list, true);
    const TTextReadResult result = ReadTextFile(path, sink);
    if (result.Status != TTextReadStatus::Complete) throw std::runtime_error(TextReadProblem(result, path));
    if (format) *format = result.Format;
    return list;
}

TBenchFile MakeBenchFile(const char* name, const std::string& bytes) {
    TBenchFile file;
    file.Path = BenchDir() + "/tessaly-bench-" + name;
    std::ofstream(file.Path, std::ios::binary) << bytes;
    file.Loaded = Load(file.Path, &file.Format);
    for (const TParaNode* para = file.Loaded->First(); para; para = para->Next()) {
        if (!para->Next() && para->Length() == 0) break;
        const std::string text = para->Bytes();
        if (file.Format.Encoding == TTextEncoding::Utf8)
            AppendUtf8FromCp1252(file.SavedBytes, text);
        else
            file.SavedBytes += text;
        file.SavedBytes += LineEndBytes(file.Format.LineEnd);
    }
    return file;
}

const TBenchFile& LinesFile() {
    static const TBenchFile file = MakeBenchFile("lines.txt", ManyLines());
    return file;
}

const TBenchFile& Utf8LinesFile() {
    static const TBenchFile file = MakeBenchFile("utf8.txt", ManyUtf8Lines());
    if (file.Format.Encoding != TTextEncoding::Utf8)
        throw std::logic_error("the UTF-8 bench file did not load as UTF-8");
    return file;
}

const TBenchFile& ProseLinesFile() {
    static const TBenchFile file = MakeBenchFile("prose.txt", ManyProseLines());
    if (file.Format.Encoding != TTextEncoding::Utf8 || file.Loaded->ParaCount() < 2)
        throw std::logic_error("the prose bench file did not load as UTF-8");
    return file;
}

const TBenchFile& LongLineFile() {
    static const TBenchFile file = MakeBenchFile("longline.txt", OneLongLine());
    return file;
}

std::size_t FloorRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const std::size_t blockSize = std::size_t{1} << 18;
    const std::unique_ptr<char[]> block(new char[blockSize]);
    std::size_t breaks = 0;
    for (ssize_t got; (got = ::read(fd, block.get(), blockSize)) > 0;) {
        const char* end = block.get() + got;
        for (const char* p = block.get(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) ++breaks;
    }
    ::close(fd);
    return breaks;
}

void FloorWrite(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("floor write failed");
    ::fsync(fd);
    ::close(fd);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the floor and the operation once per iteration and reports both;
// prepare runs untimed before each.
template <class Prepare, class Floor, class Op>
void Measure(benchmark::State& state, Prepare prepare, Floor floor, Op op) {
    double bestOp = 1e30;
    double bestFloor = 1e30;
    double first = 0;
    double firstFloor = 0;
    double bestOpCpu = 1e30;
    double bestFloorCpu = 1e30;
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        const double c0 = ThreadSeconds();
        floor();
        const auto t1 = Clock::now();
        const double c1 = ThreadSeconds();
        op();
        const auto t2 = Clock::now();
        const double c2 = ThreadSeconds();
        bestFloorCpu = std::min(bestFloorCpu, c1 - c0);
        bestOpCpu = std::min(bestOpCpu, c2 - c1);
        state.SetIterationTime(Seconds(t2 - t1));
        if (first == 0) {
            first = Seconds(t2 - t1);
            firstFloor = Seconds(t1 - t0);
        }
        bestFloor = std::min(bestFloor, Seconds(t1 - t0));
        bestOp = std::min(bestOp, Seconds(t2 - t1));
    }
    state.counters["op_ms"] = bestOp * 1e3;
    state.counters["floor_ms"] = bestFloor * 1e3;
    state.counters["x_floor"] = bestOp / bestFloor;
    state.counters["first_ms"] = first * 1e3;
    state.counters["x_floor_first"] = first / firstFloor;
    state.counters["op_cpu_ms"] = bestOpCpu * 1e3;
    state.counters["floor_cpu_ms"] = bestFloorCpu * 1e3;
    state.counters["x_floor_cpu"] = bestOpCpu / bestFloorCpu;
}

void LoadBench(benchmark::State& state, const TBenchFile& file) {
    std::unique_ptr<TParaList> list;
    Measure(
        state, [&] { list.reset(); }, [&] { benchmark::DoNotOptimize(FloorRead(file.Path)); },
        [&] { list = Load(file.Path); });
}

// The reader alone: the lines go to a sink that only counts them, which
// shows what the file side of loading costs apart from building the store.
class TCountingSink : public TTextLineSink {
public:
    int TakeLine(std::string_view line) override {
        Bytes += line.size();
        return 0;
    }
    void Restart() override { Bytes = 0; }
    std::size_t Bytes = 0;
};

void ReadBench(benchmark::State& state, const TBenchFile& file) {
    Measure(
        state, [] {}, [&] { benchmark::DoNotOptimize(FloorRead(file.Path)); },
        [&] {
            TCountingSink sink;
            ReadTextFile(file.Path, sink);
            benchmark::DoNotOptimize(sink.Bytes);
        });
}

void SaveBench(benchmark::State& state, const TBenchFile& file) {
    const std::string saved = file.Path + ".saved";
    const std::string floorCopy = file.Path + ".floor";
    Measure(
        state, [] {}, [&] { FloorWrite(floorCopy, file.SavedBytes); },
        [&] { SaveTextFile(*file.Loaded, saved, file.Format); });
    ::unlink(saved.c_str());
    ::unlink(floorCopy.c_str());
}

void BM_Load100MBOfLines(benchmark::State& state) { LoadBench(state, LinesFile()); }
void BM_Load100MBOfUtf8Lines(benchmark::State& state) { LoadBench(state, Utf8LinesFile()); }
void BM_Load100MBOfUtf8Prose(benchmark::State& state) { LoadBench(state, ProseLinesFile()); }
void BM_LoadOne50MBLine(benchmark::State& state) { LoadBench(state, LongLineFile()); }
void BM_Read100MBOfLines(benchmark::State& state) { ReadBench(state, LinesFile()); }
void BM_Read100MBOfUtf8Lines(benchmark::State& state) { ReadBench(state, Utf8LinesFile()); }
void BM_Read100MBOfUtf8Prose(benchmark::State& state) { ReadBench(state, ProseLinesFile()); }
void BM_ReadOne50MBLine(benchmark::State& state) { ReadBench(state, LongLineFile()); }
void BM_Save100MBOfLines(benchmark::State& state) { SaveBench(state, LinesFile()); }
void BM_Save100MBOfUtf8Lines(benchmark::State& state) { SaveBench(state, Utf8LinesFile()); }
void BM_Save100MBOfUtf8Prose(benchmark::State& state) { SaveBench(state, ProseLinesFile()); }
void BM_SaveOne50MBLine(benchmark::State& state) { SaveBench(state, LongLineFile()); }

BENCHMARK(BM_Load100MBOfLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load100MBOfUtf8Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load100MBOfUtf8Prose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadOne50MBLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Read100MBOfLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Read100MBOfUtf8Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Read100MBOfUtf8Prose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadOne50MBLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Save100MBOfLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Save100MBOfUtf8Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Save100MBOfUtf8Prose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveOne50MBLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"lines.txt", "utf8.txt", "prose.txt", "longline.txt"})
        ::unlink((BenchDir() + "/tessaly-bench-" + name).c_str());
}
