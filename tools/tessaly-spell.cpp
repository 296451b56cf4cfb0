// tessaly-spell: the spell checker of Tessaly on the command line, for
// scripts (-l lists the words not found) and for programs that speak the
// ispell pipe protocol (-a).

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"
#include "spell/Windows1252.h"
#include "spell/WordScan.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ProgramName = "tessaly-spell";

// Usage errors and unusable dictionaries.
constexpr int FailureStatus = 2;

int Usage() {
    std::cout << "usage: tessaly-spell -l [OPTION...] [FILE...]\n"
                 "       tessaly-spell -a [OPTION...]\n"
                 "Checks spelling with Tessaly's dictionaries.\n"
                 "\n"
                 "  -l               print every word of the FILEs (or of standard input) that is\n"
                 "                   not in the dictionaries, one per line\n"
                 "  -a               answer in the ispell pipe protocol, one input line at a time\n"
                 "  -d FILE          main dictionary (default US_LARGE.DCT of the data directory)\n"
                 "  -p FILE          user dictionary (default $XDG_DATA_HOME/tessaly/CUSTOM.DCT);\n"
                 "                   created when missing\n"
                 "  --method ranked|close|phoneme\n"
                 "                   how suggestions are found: ranked by how people misspell\n"
                 "                   (default), by spelling, or by sound\n"
                 "  --suggestions N  offer at most N suggestions, 0..255 (default 15)\n"
                 "  --utf8           read and write UTF-8 instead of Windows-1252\n"
                 "  --help           show this help\n"
                 "  --version        show the version\n"
                 "  -v, -vv          show the version line of the pipe protocol\n"
                 "\n"
                 "The ispell flags -t -n -H -o -b -x -B -C -P -m -S -M -N -V -s, and -w -W -T -F\n"
                 "-f -L -k with their values, are accepted and ignored, so that programs written\n"
                 "for ispell can start this one. A user dictionary that cannot be used is\n"
                 "reported and the check goes on with the main dictionary alone.\n"
                 "\n"
                 "In -a mode a line starting with * or & adds the word to the user dictionary, @\n"
                 "accepts it for this session, # saves (additions are saved at once), ! and % turn\n"
                 "terse mode on and off, + - and ~ (markup modes) are ignored, and ^ checks the\n"
                 "rest of the line as text.\n"
                 "Exit status: 0 when the check ran, 2 on a usage error or an unusable main\n"
                 "dictionary.\n";
    return 0;
}

// The first line of the pipe protocol, and the answer to -v: clients read
// the ispell version from it to decide what the program understands.
void PrintVersionLine() {
    std::cout << "@(#) International Ispell Version 3.1.20 (but really Tessaly " << TESSALY_VERSION << ")" << std::endl;
}

int Fail(std::string_view message) {
    std::cerr << ProgramName << ": " << message << "\n";
    return FailureStatus;
}

enum class TMode { None, List, Pipe };
enum class TMethod { Ranked, CloseMatch, Phoneme };

struct TOptions {
    TMode Mode = TMode::None;
    std::string MainDictionary;
    std::string UserDictionary;
    TMethod Method = TMethod::Ranked;
    // As many as the editor's suggestion dialog offers with its usual settings.
    std::uint8_t MaxSuggestions = 15;
    bool Utf8 = false;
    std::vector<std::string> Files;
};

// The directory of the main dictionaries: the executable's own directory
// when it holds a dictionary (the build tree), else ../share/tessaly beside
// it (an installed copy).
fs::path DataDirectory() {
    std::error_code error;
    const fs::path programDir = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return fs::current_path(error);
    for (const fs::directory_entry& entry : fs::directory_iterator(programDir, error)) {
        if (entry.path().extension() == ".DCT") return programDir;
    }
    return (programDir / ".." / "share" / "tessaly").lexically_normal();
}

// $XDG_DATA_HOME/tessaly, ~/.local/share/tessaly when it is not set; made
// when missing, since the user dictionary is created there.
fs::path UserDataDirectory() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::current_path();
    std::error_code ignored;
    fs::create_directories(base / "tessaly", ignored);
    return base / "tessaly";
}

// ispell's flags that mean nothing here (formatter modes, how words are
// made of roots and affixes, backups, sorting, menus), with no value and
// with a value. Clients pass them as a matter of course.
constexpr std::string_view IgnoredFlags = "tnHobxBCPmSMNVs";
constexpr std::string_view IgnoredValueFlags = "wWTFfL";

// Parses the command line; a message in error means a usage error. A short
// option's value may follow it at once (-dFILE) or as the next argument, as
// ispell takes them.
std::optional<TOptions> ParseOptions(int argc, char** argv, std::string& error) {
    TOptions options;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool shortOption = arg.size() >= 2 && arg[0] == '-' && arg[1] != '-';
        const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (shortOption && arg.size() > 2) return arg.substr(2);
            if (i + 1 < args.size()) return args[++i];
            error = std::string(name) + " needs a value";
            return std::nullopt;
        };
        if (arg == "-l" || arg == "-a") {
            const TMode mode = arg == "-l" ? TMode::List : TMode::Pipe;
            if (options.Mode != TMode::None && options.Mode != mode) {
                error = "-l and -a exclude each other";
                return std::nullopt;
            }
            options.Mode = mode;
        } else if (shortOption && (arg[1] == 'd' || arg[1] == 'p')) {
            const auto file = value(arg.substr(0, 2));
            if (!file) return std::nullopt;
            (arg[1] == 'd' ? options.MainDictionary : options.UserDictionary) = *file;
        } else if (shortOption && arg.size() == 2 && IgnoredFlags.find(arg[1]) != std::string_view::npos) {
            continue;
        } else if (shortOption && IgnoredValueFlags.find(arg[1]) != std::string_view::npos) {
            if (!value(arg.substr(0, 2))) return std::nullopt;
        } else if (shortOption && arg[1] == 'k') {
            // -kNAME LIST: a keyword list for a formatter; the name may stand
            // apart as well.
            if (!value("-k")) return std::nullopt;
            if (i + 1 == args.size()) {
                error = "-k needs a list";
                return std::nullopt;
            }
            ++i;
        } else if (arg == "--method") {
            const auto method = value(arg);
            if (!method) return std::nullopt;
            if (*method == "ranked")
                options.Method = TMethod::Ranked;
            else if (*method == "close")
                options.Method = TMethod::CloseMatch;
            else if (*method == "phoneme")
                options.Method = TMethod::Phoneme;
            else {
                error = "--method takes ranked, close or phoneme, not " + std::string(*method);
                return std::nullopt;
            }
        } else if (arg == "--suggestions") {
            const auto count = value(arg);
            if (!count) return std::nullopt;
            unsigned n = 0;
            const auto [end, status] = std::from_chars(count->data(), count->data() + count->size(), n);
            if (status != std::errc() || end != count->data() + count->size() || n > 255) {
                error = "--suggestions takes a number from 0 to 255, not " + std::string(*count);
                return std::nullopt;
            }
            options.MaxSuggestions = static_cast<std::uint8_t>(n);
        } else if (arg == "--utf8") {
            options.Utf8 = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        } else {
            options.Files.emplace_back(arg);
        }
    }
    if (options.Mode == TMode::None) {
        error = "choose -l or -a";
        return std::nullopt;
    }
    if (options.Mode == TMode::Pipe && !options.Files.empty()) {
        error = "-a reads standard input only";
        return std::nullopt;
    }
    return options;
}

struct TWord {
    std::string_view Text;
    std::size_t Offset;
};

// The words of a line: a letter starts a word, letters and apostrophes
// continue it; digits, hyphens and everything else end it. Apostrophes at
// the end of a word are closing quotes, not part of it ('hello' is hello),
// as those at its start are opening ones.
std::vector<TWord> WordsOf(std::string_view line) {
    std::vector<TWord> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!IsSpellLetter(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && IsWordByte(line[i])) ++i;
        std::size_t end = i;
        while (line[end - 1] == '\'') --end;
        words.push_back({line.substr(start, end - start), start});
    }
    return words;
}

class TChecker {
public:
    explicit TChecker(const TOptions& options) : options_(options) {}

    // Opens the main dictionary, then the user dictionary (as a check run
    // does, which sets the order of equal suggestions). An error names the
    // file. Without a usable user dictionary the check goes on with the main
    // dictionary alone, as a check run does, after a warning; its wording
    // starts as ispell's warnings do, which clients know to skip.
    std::optional<std::string> OpenDictionaries() {
        const std::string main =
            options_.MainDictionary.empty() ? (DataDirectory() / "US_LARGE.DCT").string() : options_.MainDictionary;
        if (!set_.OpenMainDictionary(main))
            return "cannot use " + main + " as main dictionary (missing, unreadable or no main dictionary)";
        // The lists of common and of the most frequent words, when they are
        // there, for the ranked method to prefer.
        if (commonWords_.OpenMainDictionary((DataDirectory() / "US_SMALL.DCT").string()))
            set_.CommonWords = &commonWords_;
        if (frequentWords_.OpenMainDictionary((DataDirectory() / "US_FREQUENT.DAT").string()))
            set_.FrequentWords = &frequentWords_;
        const std::string user =
            options_.UserDictionary.empty() ? (UserDataDirectory() / "CUSTOM.DCT").string() : options_.UserDictionary;
        userId_ = set_.OpenUserDictionary(user);
        if (userId_ < 0) userId_ = set_.CreateUserDictionary(user);
        if (userId_ < 0)
            std::cerr << ProgramName << ": warning: cannot use " << user
                      << " as user dictionary (cannot be created, or no user dictionary); going on without one"
                      << std::endl;
        return std::nullopt;
    }

    void ListWords(std::istream& in) {
        std::string line;
        while (std::getline(in, line)) {
            const std::string text = Decode(line);
            for (const TWord& word : WordsOf(text)) {
                if (!set_.IsWord(word.Text)) std::cout << Encode(word.Text) << '\n';
            }
        }
    }

    void Pipe(std::istream& in) {
        PrintVersionLine();
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string text = Decode(line);
            if (!PipeCommand(text)) {
                // "^" escapes a line of text; offsets still count it, as other
                // checkers speaking the protocol do.
                CheckLine(text, !text.empty() && text.front() == '^' ? 1 : 0);
                std::cout << std::endl;
            }
        }
    }

private:
    // Carries out a command line of the pipe protocol; false for a line of
    // text. Commands give no answer.
    bool PipeCommand(std::string_view line) {
        if (line.empty()) return false;
        const std::string_view rest = Trimmed(line.substr(1));
        switch (line.front()) {
        case '*':
        case '&': // add in small letters: the dictionary ignores case anyway
            // Only one word as the checker reads words: "two words" or "x2y"
            // would be stored as a single string of letters.
            if (const std::vector<TWord> words = WordsOf(rest); words.size() == 1 && words[0].Text == rest)
                set_.AddUserWord(userId_, rest);
            return true;
        case '@':
            if (!rest.empty()) accepted_.insert(InCapitals(rest));
            return true;
        case '#': // every addition is in the file already
            return true;
        case '!': terse_ = true; return true;
        case '%': terse_ = false; return true;
        case '+':
        case '-':
        case '~':
            // Markup modes (TeX on, off, by formatter name): plain text is all
            // we read, but a client waits for no answer to these.
            return true;
        default: return false;
        }
    }

    // Checks the words of line from position from on.
    void CheckLine(std::string_view line, std::size_t from) {
        for (TWord word : WordsOf(line.substr(from))) {
            word.Offset += from;
            if (set_.IsWord(word.Text) || accepted_.contains(InCapitals(word.Text))) {
                if (!terse_) std::cout << "*\n";
                continue;
            }
            const std::vector<std::string>& suggestions = Suggest(word.Text);
            if (suggestions.empty()) {
                std::cout << "# " << Encode(word.Text) << ' ' << word.Offset << '\n';
                continue;
            }
            std::cout << "& " << Encode(word.Text) << ' ' << suggestions.size() << ' ' << word.Offset << ':';
            for (std::size_t i = 0; i < suggestions.size(); ++i)
                std::cout << (i == 0 ? " " : ", ") << Encode(suggestions[i]);
            std::cout << '\n';
        }
    }

    static std::string_view Trimmed(std::string_view s) {
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string_view::npos) return {};
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    }

    const std::vector<std::string>& Suggest(std::string_view word) {
        switch (options_.Method) {
        case TMethod::Ranked: return set_.SuggestRanked(word, options_.MaxSuggestions);
        case TMethod::CloseMatch: return set_.SuggestCloseMatch(word, options_.MaxSuggestions);
        case TMethod::Phoneme: return set_.SuggestPhoneme(word, options_.MaxSuggestions);
        }
        return set_.SuggestCloseMatch(word, options_.MaxSuggestions);
    }

    std::string Decode(std::string_view text) const { return options_.Utf8 ? Cp1252FromUtf8(text) : std::string(text); }
    std::string Encode(std::string_view text) const { return options_.Utf8 ? Utf8FromCp1252(text) : std::string(text); }

    const TOptions& options_;
    TDictionarySet commonWords_;
    TDictionarySet frequentWords_;
    TDictionarySet set_;
    std::int16_t userId_ = -1;
    std::set<std::string> accepted_; // words accepted for this session, in capitals
    bool terse_ = false;
};

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") return Usage();
        if (arg == "--version") {
            std::cout << ProgramName << ' ' << TESSALY_VERSION << '\n';
            return 0;
        }
        if (arg == "-v" || arg == "-vv") {
            PrintVersionLine();
            return 0;
        }
    }
    std::string error;
    const std::optional<TOptions> options = ParseOptions(argc, argv, error);
    if (!options) return Fail(error + " (see tessaly-spell --help)");

    TChecker checker(*options);
    if (const auto problem = checker.OpenDictionaries()) return Fail(*problem);

    if (options->Mode == TMode::Pipe) {
        checker.Pipe(std::cin);
        return 0;
    }
    if (options->Files.empty()) {
        checker.ListWords(std::cin);
        return 0;
    }
    for (const std::string& file : options->Files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return Fail("cannot read " + file);
        checker.ListWords(in);
    }
    return 0;
}
