// A spell-check run over a 10 MB document of correct words, so that no dialog
// shows, beside `aspell list` and `hunspell -l` (en_US) on the same file in
// the same run. Each is timed from start to end: the run from its call to
// its return (the document already loaded into an editor window, as the
// Test Spelling command finds it; a new spell component, so the run opens
// its dictionaries), the peers as whole processes reading the file, their
// dictionaries' loading included. Goal: the run takes at most Aspell's time.
// Every measurement is repeated and the best is kept; CPU seconds are given
// beside the wall-clock ones, which a shared machine disturbs.

#include <aspell.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <hunspell/hunspell.hxx>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/qt/TedWidget.h"
#include "spell/DictionarySet.h"
#include "spell/qt/SugDialog.h"
#include "spell/qt/VellSpell.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* WordList = "/usr/share/dict/american-english-small";
constexpr const char* HunspellAff = "/usr/share/hunspell/en_US.aff";
constexpr const char* HunspellDic = "/usr/share/hunspell/en_US.dic";
constexpr std::size_t DocumentBytes = 10'000'000;
constexpr std::size_t LineLength = 64;
constexpr int Rounds = 3;

fs::path ProgramDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }
std::string MainDictionary() { return (ProgramDirectory() / "US_LARGE.DCT").string(); }

TTempDir& Work() {
    static TTempDir dir;
    return dir;
}

// The words of the list that all three checkers know, in ASCII so that
// every checker reads the same bytes.
std::vector<std::string> KnownWords() {
    TDictionarySet ours;
    if (!ours.OpenMainDictionary(MainDictionary())) return {};
    AspellConfig* config = new_aspell_config();
    aspell_config_replace(config, "lang", "en_US");
    AspellCanHaveError* made = new_aspell_speller(config);
    delete_aspell_config(config);
    if (aspell_error_number(made) != 0) return {};
    AspellSpeller* aspell = to_aspell_speller(made);
    Hunspell hunspell(HunspellAff, HunspellDic);
    std::vector<std::string> words;
    std::ifstream in(WordList, std::ios::binary);
    for (std::string word; std::getline(in, word);) {
        if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        if (ours.IsWord(word) && aspell_speller_check(aspell, word.data(), static_cast<int>(word.size())) == 1 &&
            hunspell.spell(word))
            words.push_back(word);
    }
    delete_aspell_speller(aspell);
    return words;
}

// Lines of at most LineLength characters, so that no word wrap in any
// window cuts a word; words in random order, a sentence's end now and then,
// LF line ends.
const std::string& Document() {
    static const std::string path = [] {
        const std::vector<std::string> words = KnownWords();
        std::string text;
        if (words.empty()) return std::string();
        std::mt19937 random(1);
        std::string line;
        while (text.size() < DocumentBytes) {
            std::string word = words[random() % words.size()];
            if (random() % 12 == 0) word += '.';
            if (line.size() + 1 + word.size() > LineLength) {
                text += line + '\n';
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        const std::string name = Work().PathOf("document.txt");
        TTempDir::Write(name, text);
        return name;
    }();
    return path;
}

struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

double Seconds(const rusage& usage) {
    const auto of = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// Runs a peer on the document; stdout goes to a file whose lines (the words
// it did not know) are counted into *flagged.
TTimes RunPeer(std::vector<std::string> args, bool documentOnStdin, long* flagged) {
    const std::string output = Work().PathOf("peer-output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (documentOnStdin) posix_spawn_file_actions_addopen(&actions, 0, Document().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    TTimes times;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return times;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    times.Wall = std::chrono::duration<double>(Clock::now() - start).count();
    times.Cpu = Seconds(usage);
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(output);
    *flagged = 0;
    for (std::string line; std::getline(in, line);) ++*flagged;
    return times;
}

std::map<std::string, TTimes>& Best() {
    static std::map<std::string, TTimes> best;
    return best;
}

void Keep(benchmark::State& state, const char* name, const TTimes& times) {
    state.SetIterationTime(times.Wall);
    TTimes& best = Best()[name];
    if (best.Wall == 0 || times.Wall < best.Wall) best.Wall = times.Wall;
    if (best.Cpu == 0 || times.Cpu < best.Cpu) best.Cpu = times.Cpu;
    state.counters["cpu_s"] = times.Cpu;
}

void BM_AspellList(benchmark::State& state) {
    long flagged = 0;
    for (auto _ : state) Keep(state, "aspell", RunPeer({"aspell", "list", "-d", "en_US"}, true, &flagged));
    state.counters["flagged"] = static_cast<double>(flagged);
}

void BM_HunspellList(benchmark::State& state) {
    long flagged = 0;
    for (auto _ : state)
        Keep(state, "hunspell", RunPeer({"hunspell", "-l", "-d", "en_US", Document()}, false, &flagged));
    state.counters["flagged"] = static_cast<double>(flagged);
}

// The run as the Test Spelling command starts it, on an editor window that
// holds the loaded document; the dictionaries are opened by the first run
// and stay open, as they do in the program.
void BM_CheckRun(benchmark::State& state) {
    TTedWidget widget;
    widget.resize(800, 600);
    widget.show();
    LoadTextFile(widget.Editor(), Document());
    TVellSpell spell(&widget);
    spell.DictionaryMain = QString::fromStdString(MainDictionary());
    spell.DictionaryUser = QString::fromStdString(Work().PathOf("CUSTOM.DCT"));
    spell.Infrom = false;
    // Every word is known: a question would be a fault of the document or of
    // the run, and is answered Cancel so that it cannot wait.
    int questions = 0;
    QObject::connect(&spell.Dialog(), &TSugDialog::WaitingForAnswer, [&spell, &questions] {
        ++questions;
        spell.Dialog().BtnCancelClick();
    });
    for (auto _ : state) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const auto start = Clock::now();
        spell.CheckVell(widget);
        TTimes times;
        times.Wall = std::chrono::duration<double>(Clock::now() - start).count();
        ::getrusage(RUSAGE_SELF, &after);
        times.Cpu = Seconds(after) - Seconds(before);
        Keep(state, "run", times);
    }
    if (questions > 0 || spell.SpellResult() != srNoChanges) state.SkipWithError("the run asked about a word");
    state.counters["lines"] = widget.Editor().CountLines();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qputenv(name, QByteArray::fromStdString(Work().PathOf(name)));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (Document().empty()) {
        std::fprintf(stderr, "no document: cannot open %s, Aspell or Hunspell\n", MainDictionary().c_str());
        return 1;
    }
    std::printf("Document: %lld bytes of words all three checkers know\n",
                static_cast<long long>(fs::file_size(Document())));
    // Each checker's turn comes after the others', round after round, so that
    // a neighbour's load weighs on all alike.
    for (int round = 0; round < Rounds; ++round) {
        using TBench = void (*)(benchmark::State&);
        const std::pair<const char*, TBench> turns[] = {
            {"BM_CheckRun", BM_CheckRun}, {"BM_AspellList", BM_AspellList}, {"BM_HunspellList", BM_HunspellList}};
        for (const auto& [name, function] : turns)
            benchmark::RegisterBenchmark(name, function)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& best = Best();
    const auto times = [&best](const char* name) {
        const auto found = best.find(name);
        return found == best.end() ? TTimes{} : found->second;
    };
    const TTimes run = times("run"), aspell = times("aspell"), hunspell = times("hunspell");
    std::printf("\nbest of the repetitions, seconds (wall / CPU):\n");
    std::printf("  check run      %7.3f / %7.3f\n", run.Wall, run.Cpu);
    std::printf("  aspell list    %7.3f / %7.3f\n", aspell.Wall, aspell.Cpu);
    std::printf("  hunspell -l    %7.3f / %7.3f\n", hunspell.Wall, hunspell.Cpu);
    if (aspell.Wall > 0)
        std::printf("check run / aspell list: wall %.2f, CPU %.2f (goal <= 1)\n", run.Wall / aspell.Wall,
                    run.Cpu / aspell.Cpu);
    if (hunspell.Wall > 0)
        std::printf("check run / hunspell -l: wall %.2f, CPU %.2f\n", run.Wall / hunspell.Wall, run.Cpu / hunspell.Cpu);
    return 0;
}
