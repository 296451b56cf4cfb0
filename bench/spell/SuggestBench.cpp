// Suggestion speed and quality on public misspelling test sets, beside
// Aspell (normal mode) and Hunspell on the same words.
//
// For each method: the median and 95th percentile time of one suggestion
// call, in processor time of the thread (what other processes on a shared
// machine disturb least) and in wall time, and the share of pairs whose correct word comes first, in the first
// 5 and in the first 10 (exact, case-sensitive matching, as the public
// scores of these sets use), per set, over all sets, and over the even and
// the odd lines of all sets apart: the ranked method's weights were chosen
// looking at the even lines only, so the odd ones show what it does on
// misspellings it was not tuned for. Ours run with 25 suggestions on
// US_LARGE.DCT beside this program and a fresh user dictionary, as in a
// check run.
//
//   bench_spell_suggest [--data DIR]
//
// DIR (or else $TESSALY_MISSPELLINGS, or else the shared data beside the
// source tree) holds the sets: files *.tsv of "misspelling<TAB>correct"
// lines. TESSALY_BENCH_PEERS=none leaves the peers out, =aspell runs Aspell
// only; Hunspell takes minutes. TESSALY_BENCH_METHODS (such as "ranked" or
// "close,phoneme") runs only those of ours.

#include <aspell.h>
#include <hunspell/hunspell.hxx>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "spell/DictionarySet.h"
#include "spell/Windows1252.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* HunspellAff = "/usr/share/hunspell/en_US.aff";
constexpr const char* HunspellDic = "/usr/share/hunspell/en_US.dic";
constexpr std::uint8_t SuggestionCount = 25;
// Timing passes per word; Hunspell, some 250 times slower, gets one.
constexpr int TimingPasses = 3;

struct TPair {
    std::string Set; // the file it comes from
    std::string Misspelt;
    std::string Correct;
    bool Odd = false; // from an odd line of its file
};

// The pairs of every .tsv file in dir; none when dir cannot be read.
std::vector<TPair> ReadPairs(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".tsv") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<TPair> pairs;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        bool odd = false;
        for (std::string line; std::getline(in, line); odd = !odd) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            pairs.push_back({file.stem().string(), line.substr(0, tab), line.substr(tab + 1), odd});
        }
    }
    return pairs;
}

// The pairs one line of the quality table counts.
struct TSelection {
    std::string Label;
    std::function<bool(const TPair&)> Takes;
};

// A method turns a UTF-8 word into UTF-8 suggestions, best first.
using TMethod = std::function<std::vector<std::string>(const std::string&)>;

struct TResult {
    std::string Name;
    std::vector<double> Micros;    // wall time per call
    std::vector<double> CpuMicros; // processor time of the thread per call
    std::vector<int> Rank;         // 0-based place of the correct word, -1 when missing
};

double ThreadCpuMicros() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A method to time, and how many times each word.
struct TTimed {
    std::string Name;
    TMethod Method;
    int Passes = TimingPasses;
};

// Each word is timed passes times by each method and keeps its fastest
// time, which takes out most of the noise of other processes on a shared
// machine. The methods take turns word by word, so that a busy spell of the
// machine slows them alike instead of the one that runs through it.
std::vector<TResult> Measure(const std::vector<TTimed>& methods, const std::vector<TPair>& pairs) {
    std::vector<TResult> results;
    for (const TTimed& timed : methods) results.push_back({timed.Name + (timed.Passes > 1 ? "" : " *"), {}, {}, {}});
    for (const TPair& pair : pairs) {
        for (std::size_t m = 0; m < methods.size(); ++m) {
            std::vector<std::string> list;
            double fastest = 0, fastestCpu = 0;
            for (int pass = 0; pass < methods[m].Passes; ++pass) {
                const auto start = Clock::now();
                const double cpuStart = ThreadCpuMicros();
                list = methods[m].Method(pair.Misspelt);
                const double cpu = ThreadCpuMicros() - cpuStart;
                const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                fastest = pass == 0 ? micros : std::min(fastest, micros);
                fastestCpu = pass == 0 ? cpu : std::min(fastestCpu, cpu);
            }
            TResult& result = results[m];
            result.Micros.push_back(fastest);
            result.CpuMicros.push_back(fastestCpu);
            const auto found = std::find(list.begin(), list.end(), pair.Correct);
            result.Rank.push_back(found == list.end() ? -1 : static_cast<int>(found - list.begin()));
        }
    }
    return results;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

void PrintQuality(const std::vector<TResult>& results, const std::vector<TPair>& pairs, const TSelection& selection) {
    for (const TResult& result : results) {
        int n = 0, first = 0, five = 0, ten = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (!selection.Takes(pairs[i])) continue;
            ++n;
            const int rank = result.Rank[i];
            first += rank == 0;
            five += rank >= 0 && rank < 5;
            ten += rank >= 0 && rank < 10;
        }
        if (n == 0) continue;
        std::printf("  %-26s %-22s %5d %7.1f%% %7.1f%% %7.1f%%\n", selection.Label.c_str(), result.Name.c_str(), n,
                    100.0 * first / n, 100.0 * five / n, 100.0 * ten / n);
    }
}

} // namespace

int main(int argc, char** argv) {
    fs::path dataDir = TESSALY_MISSPELLINGS_DIR;
    if (const char* dataEnv = std::getenv("TESSALY_MISSPELLINGS"); dataEnv && *dataEnv) dataDir = dataEnv;
    if (argc == 3 && std::string_view(argv[1]) == "--data") {
        dataDir = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--data DIR]\n", argv[0]);
        return 2;
    }
    const std::vector<TPair> pairs = ReadPairs(dataDir);
    if (pairs.empty()) {
        std::fprintf(stderr,
                     "No misspelling pairs in %s.\n"
                     "This benchmark needs the misspelling sets: files *.tsv whose lines read\n"
                     "\"misspelling<TAB>correct\". Name their directory with --data DIR or with\n"
                     "the environment variable TESSALY_MISSPELLINGS.\n",
                     dataDir.c_str());
        return 2;
    }
    const fs::path programDir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string mainDict = (programDir / "US_LARGE.DCT").string();

    TDictionarySet set;
    if (!set.OpenMainDictionary(mainDict)) {
        std::fprintf(stderr, "cannot open %s\n", mainDict.c_str());
        return 1;
    }
    // The common and the most frequent words the ranked method prefers, as
    // the program offers them.
    TDictionarySet commonWords, frequentWords;
    if (commonWords.OpenMainDictionary((programDir / "US_SMALL.DCT").string())) set.CommonWords = &commonWords;
    if (frequentWords.OpenMainDictionary((programDir / "US_FREQUENT.DAT").string())) set.FrequentWords = &frequentWords;
    std::string userTemplate = (fs::temp_directory_path() / "tessaly-bench-XXXXXX").string();
    const fs::path userDir = ::mkdtemp(userTemplate.data());
    set.CreateUserDictionary((userDir / "CUSTOM.DCT").string());

    using TSuggest = const std::vector<std::string>& (TDictionarySet::*)(std::string_view, std::uint8_t);
    const auto ours = [&set](TSuggest suggest) -> TMethod {
        return [&set, suggest](const std::string& utf8Word) {
            const std::string word = Cp1252FromUtf8(utf8Word);
            const std::vector<std::string>& list = (set.*suggest)(word, SuggestionCount);
            std::vector<std::string> utf8;
            utf8.reserve(list.size());
            for (const std::string& s : list) utf8.push_back(Utf8FromCp1252(s));
            return utf8;
        };
    };

    const char* methodsEnv = std::getenv("TESSALY_BENCH_METHODS");
    const std::string methods = methodsEnv && *methodsEnv ? methodsEnv : "ranked,close,phoneme";
    const auto wanted = [&methods](std::string_view name) { return methods.find(name) != std::string::npos; };
    std::vector<TTimed> timed;
    if (wanted("ranked")) timed.push_back({"ranked (25)", ours(&TDictionarySet::SuggestRanked)});
    if (wanted("close")) timed.push_back({"close match (25)", ours(&TDictionarySet::SuggestCloseMatch)});
    if (wanted("phoneme")) timed.push_back({"phoneme (25)", ours(&TDictionarySet::SuggestPhoneme)});

    const char* peersEnv = std::getenv("TESSALY_BENCH_PEERS");
    const std::string peers = peersEnv ? peersEnv : "all";
    std::unique_ptr<AspellSpeller, void (*)(AspellSpeller*)> speller(nullptr, delete_aspell_speller);
    if (peers != "none") {
        AspellConfig* config = new_aspell_config();
        aspell_config_replace(config, "lang", "en_US");
        aspell_config_replace(config, "sug-mode", "normal");
        aspell_config_replace(config, "encoding", "utf-8");
        AspellCanHaveError* possible = new_aspell_speller(config);
        delete_aspell_config(config);
        if (aspell_error_number(possible) != 0) {
            std::fprintf(stderr, "aspell: %s\n", aspell_error_message(possible));
            return 1;
        }
        speller.reset(to_aspell_speller(possible));
        timed.push_back({"Aspell (normal)", [aspell = speller.get()](const std::string& word) {
                             std::vector<std::string> list;
                             const AspellWordList* words =
                                 aspell_speller_suggest(aspell, word.c_str(), static_cast<int>(word.size()));
                             AspellStringEnumeration* each = aspell_word_list_elements(words);
                             while (const char* s = aspell_string_enumeration_next(each)) list.emplace_back(s);
                             delete_aspell_string_enumeration(each);
                             return list;
                         }});
    }
    std::unique_ptr<Hunspell> hunspell;
    if (peers == "all") {
        hunspell = std::make_unique<Hunspell>(HunspellAff, HunspellDic);
        timed.push_back({"Hunspell", [h = hunspell.get()](const std::string& word) { return h->suggest(word); }, 1});
    }
    const std::vector<TResult> results = Measure(timed, pairs);
    fs::remove_all(userDir);

    std::printf("Suggestions for %zu misspelling pairs from %s\n", pairs.size(), dataDir.c_str());
    double load[3] = {};
    if (::getloadavg(load, 3) == 3) std::printf("Load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("Time of one call, fastest of %d passes per word (* one pass)\n\n", TimingPasses);
    std::printf("  %-22s %14s %12s %14s %12s\n", "method", "median cpu us", "p95 cpu us", "median wall us",
                "p95 wall us");
    for (const TResult& result : results)
        std::printf("  %-22s %14.1f %12.1f %14.1f %12.1f\n", result.Name.c_str(), Percentile(result.CpuMicros, 0.5),
                    Percentile(result.CpuMicros, 0.95), Percentile(result.Micros, 0.5),
                    Percentile(result.Micros, 0.95));
    std::printf("\nCorrect word found (exact match)\n");
    std::printf("  %-26s %-22s %5s %8s %8s %8s\n", "set", "method", "pairs", "first", "top 5", "top 10");
    std::vector<std::string> sets;
    for (const TPair& pair : pairs)
        if (std::find(sets.begin(), sets.end(), pair.Set) == sets.end()) sets.push_back(pair.Set);
    for (const std::string& name : sets)
        PrintQuality(results, pairs, {name, [&name](const TPair& pair) { return pair.Set == name; }});
    PrintQuality(results, pairs, {"all", [](const TPair&) { return true; }});
    PrintQuality(results, pairs, {"all, even lines (tuned)", [](const TPair& pair) { return !pair.Odd; }});
    PrintQuality(results, pairs, {"all, odd lines", [](const TPair& pair) { return pair.Odd; }});
    return 0;
}
