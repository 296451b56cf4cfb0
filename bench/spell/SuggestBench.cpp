// Suggestion speed and quality on public misspelling test sets, beside
// Aspell (normal mode) and Hunspell on the same words.
//
// For each method: the median and 95th percentile time of one suggestion
// call, and the share of pairs whose correct word comes first, in the first
// 5 and in the first 10 (exact, case-sensitive matching, as the public
// scores of these sets use). Ours run with 25 suggestions on US_LARGE.DCT
// beside this program and a fresh user dictionary, as in a check run.
//
// TESSALY_MISSPELLINGS names the directory of the .tsv files (default: the
// shared data beside the source tree). TESSALY_BENCH_PEERS=none leaves the
// peers out, =aspell runs Aspell only; Hunspell takes minutes.

#include <aspell.h>
#include <hunspell/hunspell.hxx>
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
};

std::vector<TPair> ReadPairs(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".tsv") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<TPair> pairs;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            pairs.push_back({file.stem().string(), line.substr(0, tab), line.substr(tab + 1)});
        }
    }
    return pairs;
}

// A method turns a UTF-8 word into UTF-8 suggestions, best first.
using TMethod = std::function<std::vector<std::string>(const std::string&)>;

struct TResult {
    std::string Name;
    std::vector<double> Micros; // per call
    std::vector<int> Rank;      // 0-based place of the correct word, -1 when missing
};

// Each word is timed passes times and keeps its fastest time, which takes
// out most of the noise of other processes on a shared machine.
TResult Measure(const std::string& name, const TMethod& method, const std::vector<TPair>& pairs, int passes) {
    TResult result{name + (passes > 1 ? "" : " *"), {}, {}};
    for (const TPair& pair : pairs) {
        std::vector<std::string> list;
        double fastest = 0;
        for (int pass = 0; pass < passes; ++pass) {
            const auto start = Clock::now();
            list = method(pair.Misspelt);
            const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            fastest = pass == 0 ? micros : std::min(fastest, micros);
        }
        result.Micros.push_back(fastest);
        const auto found = std::find(list.begin(), list.end(), pair.Correct);
        result.Rank.push_back(found == list.end() ? -1 : static_cast<int>(found - list.begin()));
    }
    return result;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

void PrintQuality(const std::vector<TResult>& results, const std::vector<TPair>& pairs, const std::string& set) {
    for (const TResult& result : results) {
        int n = 0, first = 0, five = 0, ten = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (!set.empty() && pairs[i].Set != set) continue;
            ++n;
            const int rank = result.Rank[i];
            first += rank == 0;
            five += rank >= 0 && rank < 5;
            ten += rank >= 0 && rank < 10;
        }
        std::printf("  %-26s %-22s %5d %7.1f%% %7.1f%% %7.1f%%\n", set.empty() ? "all" : set.c_str(),
                    result.Name.c_str(), n, 100.0 * first / n, 100.0 * five / n, 100.0 * ten / n);
    }
}

} // namespace

int main() {
    const char* dataEnv = std::getenv("TESSALY_MISSPELLINGS");
    const fs::path dataDir = dataEnv ? fs::path(dataEnv) : fs::path(TESSALY_MISSPELLINGS_DIR);
    const std::vector<TPair> pairs = ReadPairs(dataDir);
    if (pairs.empty()) {
        std::fprintf(stderr, "no misspelling pairs in %s\n", dataDir.c_str());
        return 1;
    }
    const fs::path programDir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string mainDict = (programDir / "US_LARGE.DCT").string();

    TDictionarySet set;
    if (!set.OpenMainDictionary(mainDict)) {
        std::fprintf(stderr, "cannot open %s\n", mainDict.c_str());
        return 1;
    }
    char userTemplate[] = "/tmp/tessaly-bench-XXXXXX";
    const fs::path userDir = ::mkdtemp(userTemplate);
    set.CreateUserDictionary((userDir / "CUSTOM.DCT").string());

    const auto ours = [&set](bool phoneme) -> TMethod {
        return [&set, phoneme](const std::string& utf8Word) {
            const std::string word = Cp1252FromUtf8(utf8Word);
            const std::vector<std::string>& list =
                phoneme ? set.SuggestPhoneme(word, SuggestionCount) : set.SuggestCloseMatch(word, SuggestionCount);
            std::vector<std::string> utf8;
            utf8.reserve(list.size());
            for (const std::string& s : list) utf8.push_back(Utf8FromCp1252(s));
            return utf8;
        };
    };

    std::vector<TResult> results;
    results.push_back(Measure("close match (25)", ours(false), pairs, TimingPasses));
    results.push_back(Measure("phoneme (25)", ours(true), pairs, TimingPasses));

    const char* peersEnv = std::getenv("TESSALY_BENCH_PEERS");
    const std::string peers = peersEnv ? peersEnv : "all";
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
        AspellSpeller* speller = to_aspell_speller(possible);
        results.push_back(Measure(
            "Aspell (normal)",
            [speller](const std::string& word) {
                std::vector<std::string> list;
                const AspellWordList* words =
                    aspell_speller_suggest(speller, word.c_str(), static_cast<int>(word.size()));
                AspellStringEnumeration* each = aspell_word_list_elements(words);
                while (const char* s = aspell_string_enumeration_next(each)) list.emplace_back(s);
                delete_aspell_string_enumeration(each);
                return list;
            },
            pairs, TimingPasses));
        delete_aspell_speller(speller);
    }
    if (peers == "all") {
        Hunspell hunspell(HunspellAff, HunspellDic);
        results.push_back(Measure(
            "Hunspell", [&hunspell](const std::string& word) { return hunspell.suggest(word); }, pairs, 1));
    }
    fs::remove_all(userDir);

    std::printf("Suggestions for %zu misspelling pairs from %s\n", pairs.size(), dataDir.c_str());
    std::printf("Time of one call, fastest of %d passes per word (* one pass)\n\n", TimingPasses);
    std::printf("  %-22s %12s %12s %12s\n", "method", "median us", "p95 us", "mean us");
    for (const TResult& result : results) {
        double sum = 0;
        for (const double t : result.Micros) sum += t;
        std::printf("  %-22s %12.1f %12.1f %12.1f\n", result.Name.c_str(), Percentile(result.Micros, 0.5),
                    Percentile(result.Micros, 0.95), sum / static_cast<double>(result.Micros.size()));
    }
    std::printf("\nCorrect word found (exact match)\n");
    std::printf("  %-26s %-22s %5s %8s %8s %8s\n", "set", "method", "pairs", "first", "top 5", "top 10");
    std::vector<std::string> sets;
    for (const TPair& pair : pairs)
        if (std::find(sets.begin(), sets.end(), pair.Set) == sets.end()) sets.push_back(pair.Set);
    for (const std::string& name : sets) PrintQuality(results, pairs, name);
    PrintQuality(results, pairs, "");
    return 0;
}
