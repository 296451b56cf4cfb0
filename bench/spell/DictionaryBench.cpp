// Word lookup speed beside Aspell and Hunspell on the same stream of words,
// and the size of the compiled dictionaries beside Hunspell's en_US files.

#include <aspell.h>
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "spell/DictionarySet.h"
#include "spell/Windows1252.h"

namespace {

constexpr const char* LargeList = "/usr/share/dict/american-english-large";
constexpr const char* HunspellAff = "/usr/share/hunspell/en_US.aff";
constexpr const char* HunspellDic = "/usr/share/hunspell/en_US.dic";
constexpr std::size_t StreamLength = 1'000'000;

std::filesystem::path ProgramDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// The words to check, in UTF-8 for the peers and in Windows-1252 for us.
struct TWordStream {
    std::vector<std::string> Utf8;
    std::vector<std::string> Cp1252;
    std::size_t Misspelt = 0;
};

// Words of the large list in random order, one in twenty misspelt by an
// edit (a letter changed, dropped, doubled or two swapped) that yields no
// word of the list; the edits keep to ASCII, so that every engine sees the
// same misspelling.
const TWordStream& Stream() {
    static const TWordStream stream = [] {
        std::ifstream in(LargeList, std::ios::binary);
        std::vector<std::string> words;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) words.push_back(line);
        const std::unordered_set<std::string> known(words.begin(), words.end());
        std::mt19937 random(1);
        TWordStream result;
        result.Utf8.reserve(StreamLength);
        while (result.Utf8.size() < StreamLength) {
            std::string word = words[random() % words.size()];
            // Every twentieth word is misspelt; an edit that gives a word of the
            // list (or touches a multi-byte character) is tried again.
            if (result.Utf8.size() % 20 == 0) {
                for (;;) {
                    std::string bad = word;
                    const std::size_t at = random() % bad.size();
                    switch (random() % 4) {
                    case 0: bad[at] = static_cast<char>('a' + random() % 26); break;
                    case 1:
                        if (bad.size() > 2) bad.erase(at, 1);
                        break;
                    case 2: bad.insert(at, 1, bad[at]); break;
                    default:
                        if (at + 1 < bad.size()) std::swap(bad[at], bad[at + 1]);
                        break;
                    }
                    const bool ascii = std::all_of(bad.begin(), bad.end(), [](char c) { return (c & 0x80) == 0; });
                    if (ascii && bad != word && !known.contains(bad)) {
                        word = bad;
                        break;
                    }
                    word = words[random() % words.size()];
                }
                ++result.Misspelt;
            }
            result.Utf8.push_back(word);
        }
        result.Cp1252.reserve(StreamLength);
        for (const auto& word : result.Utf8) result.Cp1252.push_back(Cp1252FromUtf8(word));
        return result;
    }();
    return stream;
}

std::map<std::string, double>& Rates() {
    static std::map<std::string, double> rates;
    return rates;
}

// Runs check over the stream once per iteration and reports words per
// second of CPU time (the machine is shared, so wall time says more about
// the neighbours than about the engines) and the share of words accepted.
template <typename TCheck>
void CheckStream(benchmark::State& state, const std::vector<std::string>& words, TCheck check) {
    std::size_t accepted = 0;
    for (auto _ : state) {
        accepted = 0;
        for (const auto& word : words) accepted += check(word) ? 1 : 0;
        benchmark::DoNotOptimize(accepted);
    }
    const double checked = static_cast<double>(words.size()) * static_cast<double>(state.iterations());
    state.counters["words_per_s"] = benchmark::Counter(checked, benchmark::Counter::kIsRate);
    state.counters["accepted_pct"] = 100.0 * static_cast<double>(accepted) / static_cast<double>(words.size());
}

void BM_IsWord(benchmark::State& state) {
    TDictionarySet set;
    const std::string path = (ProgramDirectory() / "US_LARGE.DCT").string();
    if (!set.OpenMainDictionary(path)) {
        state.SkipWithError(("cannot open " + path).c_str());
        return;
    }
    const auto& words = Stream().Cp1252;
    CheckStream(state, words, [&set](const std::string& word) { return set.IsWord(word); });
}

void BM_AspellCheck(benchmark::State& state) {
    AspellConfig* config = new_aspell_config();
    aspell_config_replace(config, "lang", "en_US");
    aspell_config_replace(config, "encoding", "utf-8");
    AspellCanHaveError* made = new_aspell_speller(config);
    delete_aspell_config(config);
    if (aspell_error_number(made) != 0) {
        state.SkipWithError(aspell_error_message(made));
        delete_aspell_can_have_error(made);
        return;
    }
    AspellSpeller* speller = to_aspell_speller(made);
    CheckStream(state, Stream().Utf8, [speller](const std::string& word) {
        return aspell_speller_check(speller, word.data(), static_cast<int>(word.size())) == 1;
    });
    delete_aspell_speller(speller);
}

void BM_HunspellSpell(benchmark::State& state) {
    Hunspell hunspell(HunspellAff, HunspellDic);
    CheckStream(state, Stream().Utf8, [&hunspell](const std::string& word) { return hunspell.spell(word); });
}

BENCHMARK(BM_IsWord)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AspellCheck)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HunspellSpell)->Iterations(1)->Unit(benchmark::kMillisecond);

// Collects each run's words per second (per second of processor time) for
// the summary; with --benchmark_repetitions, the median of the repetitions,
// never another aggregate (a standard deviation is no rate).
class TRateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto found = run.counters.find("words_per_s");
            if (found != run.counters.end() && !run.error_occurred)
                Rates()[run.run_name.function_name] = found->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintSizes() {
    const auto size = [](const std::filesystem::path& path) -> long long {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(path, error);
        return error ? -1 : static_cast<long long>(bytes);
    };
    std::printf("Dictionary file sizes (bytes)\n");
    for (const char* name : {"US_LARGE.DCT", "US_SMALL.DCT", "BRITISH.DCT"})
        std::printf("  %-28s %10lld\n", name, size(ProgramDirectory() / name));
    const long long aff = size(HunspellAff), dic = size(HunspellDic);
    std::printf("  %-28s %10lld\n  %-28s %10lld\n  %-28s %10lld\n", "Hunspell en_US.aff", aff, "Hunspell en_US.dic",
                dic, "Hunspell en_US total", aff + dic);
    const long long large = size(ProgramDirectory() / "US_LARGE.DCT");
    if (large > 0 && aff > 0 && dic > 0)
        std::printf("  US_LARGE.DCT / Hunspell en_US: %.2f\n\n",
                    static_cast<double>(large) / static_cast<double>(aff + dic));
}

} // namespace

int main(int argc, char** argv) {
    PrintSizes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("Stream: %zu words, %zu misspelt\n", Stream().Utf8.size(), Stream().Misspelt);
    TRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& rates = Rates();
    const auto rate = [&rates](const char* name) {
        const auto found = rates.find(name);
        return found == rates.end() ? 0.0 : found->second;
    };
    const double ours = rate("BM_IsWord"), aspell = rate("BM_AspellCheck"), hunspell = rate("BM_HunspellSpell");
    std::printf("\nwords per second: IsWord %.0f, Aspell %.0f, Hunspell %.0f\n", ours, aspell, hunspell);
    if (aspell > 0) std::printf("IsWord / Aspell:   %.2f (goal >= 1)\n", ours / aspell);
    if (hunspell > 0) std::printf("IsWord / Hunspell: %.2f (goal >= 5)\n", ours / hunspell);
    return 0;
}
