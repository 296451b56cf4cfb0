// tessaly-spell driven end to end: the program runs on dictionaries the
// tests build, with its input and output going through files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "spell/DictionarySet.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class TessalySpell : public ::testing::Test {
protected:
    void SetUp() override {
        mainDict_ = dir_.PathOf("MAIN.DCT");
        WriteMainDictionary(mainDict_, {"THE", "QUICK", "BROWN", "FOX", "JUMPS", "OVER", "LAZY", "DOG", "CAT",
                                        "CAF\xC9", "CITY", "SITYE"});
        userDict_ = dir_.PathOf("USER.DCT");
    }

    // Runs program with args (already quoted where needed) on input.
    // XDG_DATA_HOME points into the test's directory, so the default user
    // dictionary never touches the real one.
    TRun Run(const std::string& args, const std::string& input, const std::string& program = TESSALY_SPELL_PROGRAM) {
        const std::string in = dir_.PathOf("in.txt"), out = dir_.PathOf("out.txt"), err = dir_.PathOf("err.txt");
        WriteFileBytes(in, {input.begin(), input.end()});
        const std::string command = "XDG_DATA_HOME='" + dir_.PathOf("xdg") + "' '" + program + "' " + args + " <'" +
                                    in + "' >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        TRun run;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = AsText(ReadFileBytes(out));
        run.Err = AsText(ReadFileBytes(err));
        return run;
    }

    // The usual options: the fixture's dictionaries.
    std::string Dicts() const { return "-d '" + mainDict_ + "' -p '" + userDict_ + "'"; }

    TTempDir dir_;
    std::string mainDict_;
    std::string userDict_;
};

// "& WORD N OFFSET: S1, S2, ..." split into its parts.
struct TMiss {
    std::string Word;
    std::size_t Count = 0;
    std::size_t Offset = 0;
    std::vector<std::string> Suggestions;
};

TMiss ParseMiss(const std::string& line) {
    TMiss miss;
    std::istringstream in(line);
    std::string amp, offset;
    in >> amp >> miss.Word >> miss.Count >> offset;
    EXPECT_EQ(amp, "&") << line;
    EXPECT_EQ(offset.back(), ':') << line;
    miss.Offset = std::stoul(offset);
    std::string rest;
    std::getline(in, rest);
    for (std::size_t start = 1; start < rest.size();) {
        std::size_t end = rest.find(", ", start);
        if (end == std::string::npos) end = rest.size();
        miss.Suggestions.push_back(rest.substr(start, end - start));
        start = end + 2;
    }
    return miss;
}

TEST_F(TessalySpell, PipeModeAnswersABannerThenOneLinePerWordThenAnEmptyLine) {
    const TRun run = Run("-a " + Dicts(), "teh quick\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 4u) << run.Out;
    EXPECT_EQ(lines[0].rfind("@(#) International Ispell Version 3.1.20 (but really Tessaly ", 0), 0u);
    const TMiss miss = ParseMiss(lines[1]);
    EXPECT_EQ(miss.Word, "teh");
    EXPECT_EQ(miss.Offset, 0u);
    EXPECT_EQ(miss.Count, miss.Suggestions.size());
    EXPECT_NE(std::find(miss.Suggestions.begin(), miss.Suggestions.end(), "the"), miss.Suggestions.end());
    EXPECT_EQ(lines[2], "*");
    EXPECT_EQ(lines[3], "");
}

TEST_F(TessalySpell, PipeModeShowsTheEngineListAsItStands) {
    // The list is the engine's, in its order and with its case; --suggestions
    // and --method reach the engine.
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(mainDict_));
    ASSERT_GE(set.CreateUserDictionary(dir_.PathOf("OTHER.DCT")), 0);
    const std::vector<std::string> engine = set.SuggestCloseMatch("Teh", 3);
    EXPECT_EQ(ParseMiss(Run("-a --suggestions 3 --method close " + Dicts(), "Teh\n").Lines().at(1)).Suggestions,
              engine);

    // The ranked method is the default.
    EXPECT_EQ(Run("-a " + Dicts(), "sity\n").Out, Run("-a --method ranked " + Dicts(), "sity\n").Out);
    EXPECT_NE(Run("-a " + Dicts(), "sity\n").Out, Run("-a --method close " + Dicts(), "sity\n").Out);
    EXPECT_EQ(Run("-a --suggestions 1 --method close " + Dicts(), "sity\n").Lines().at(1), "& sity 1 0: sitye");
    EXPECT_EQ(Run("-a --suggestions 1 --method phoneme " + Dicts(), "sity\n").Lines().at(1), "& sity 1 0: city");
    // The user dictionary's word A is offered once for each first letter
    // tried (A C D S \x8A \x8C), with score 0 like DOG, in the order found.
    EXPECT_EQ(Run("-a --method close " + Dicts(), "sity\n").Lines().at(1),
              "& sity 10 0: sitye, city, cat, a, a, dog, a, a, a, a");
}

TEST_F(TessalySpell, PipeModeOffsetsCountFromTheLineStartIncludingTheEscape) {
    // A user dictionary always offers its word A; take that word out, so that
    // words without suggestions show.
    {
        TDictionarySet set;
        ASSERT_GE(set.CreateUserDictionary(userDict_), 0);
    }
    std::vector<std::uint8_t> user = ReadFileBytes(userDict_);
    const auto header = std::find(user.begin(), user.end(), 0x1A) + 1 - user.begin();
    ASSERT_EQ(user.at(static_cast<std::size_t>(header) + 19), 0xC0); // node 1: A, last, word end
    user[static_cast<std::size_t>(header) + 19] = 0x40;
    WriteFileBytes(userDict_, user);

    const TRun run = Run("-a " + Dicts(), "^zzzz quick 12zzz\nthe-zzzz\n");
    const std::vector<std::string> lines = run.Lines();
    ASSERT_FALSE(lines.empty()) << run.Out;
    // Z tries X and Z only, and the fixture has neither: no suggestions.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"# zzzz 1", "*", "# zzz 14", "", "*", "# zzzz 4", ""}));
}

TEST_F(TessalySpell, PipeModeCommandsAddAcceptSwitchTerseModeAndEscape) {
    const TRun run = Run("-a " + Dicts(),
                         "*zork\n"  // add to the user dictionary
                         "Zork\n"   // now known
                         "@blorp\n" // accept for this session only
                         "blorp BLORP\n"
                         "!\n" // terse: correct words give no line
                         "the zorkk\n"
                         "%\n" // verbose again
                         "the\n"
                         "#\n"          // save: nothing to answer
                         "+\n-\n~tex\n" // markup modes: no answer either
                         "&Glorp\n"     // add, like *
                         "^*zork\n");   // text, not a command
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 12u) << run.Out;
    EXPECT_EQ(lines[1], "*");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "*");
    EXPECT_EQ(lines[4], "*");
    EXPECT_EQ(lines[5], "");
    const TMiss miss = ParseMiss(lines[6]);
    EXPECT_EQ(miss.Word, "zorkk");
    EXPECT_EQ(miss.Offset, 4u);
    EXPECT_NE(std::find(miss.Suggestions.begin(), miss.Suggestions.end(), "zork"), miss.Suggestions.end());
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "*");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "*");
    EXPECT_EQ(lines[11], "");

    // The addition is in the file; the accepted word is not.
    TDictionarySet set;
    const std::int16_t id = set.OpenUserDictionary(userDict_);
    ASSERT_GE(id, 0);
    EXPECT_EQ(set.ListUserWords(id), (std::vector<std::string>{"GLORP", "ZORK"}));
}

TEST_F(TessalySpell, ListModePrintsEveryWordNotFoundInTheFilesGiven) {
    const std::string one = dir_.PathOf("one.txt"), two = dir_.PathOf("two.txt");
    const std::string text1 = "The quick brwn fox's 3dogz jumps-ovr a x\n";
    const std::string text2 = "lazy DOGG 'dog'\n\nbrwn\n";
    WriteFileBytes(one, {text1.begin(), text1.end()});
    WriteFileBytes(two, {text2.begin(), text2.end()});
    const TRun run = Run("-l " + Dicts() + " '" + one + "' '" + two + "'", "");
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Digits and hyphens split words; apostrophes inside stay in them, those
    // around them are quotes; single letters always pass; every occurrence is
    // listed.
    EXPECT_EQ(run.Out, "brwn\ndogz\novr\nDOGG\nbrwn\n");
    // Standard input when no file is named.
    EXPECT_EQ(Run("-l " + Dicts(), text1).Out, "brwn\ndogz\novr\n");

    const TRun missing = Run("-l " + Dicts() + " '" + dir_.PathOf("none.txt") + "'", "");
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("none.txt"), std::string::npos);
}

TEST_F(TessalySpell, Utf8OptionReadsAndWritesUtf8) {
    EXPECT_EQ(Run("-l " + Dicts(), "caf\xE9 cafe\n").Out, "cafe\n");
    EXPECT_EQ(Run("-l --utf8 " + Dicts(), "caf\xC3\xA9 cafe\n").Out, "cafe\n");
    // Without --utf8 the two UTF-8 bytes are a letter (C3) and a sign (A9).
    EXPECT_EQ(Run("-l " + Dicts(), "caf\xC3\xA9\n").Out, "caf\xC3\n");

    const TRun run = Run("-a --utf8 " + Dicts(), "caf\xC3\xA9 cafe\n");
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 4u) << run.Out;
    EXPECT_EQ(lines[1], "*");
    const TMiss miss = ParseMiss(lines[2]);
    EXPECT_EQ(miss.Offset, 5u); // characters, not bytes
    EXPECT_NE(std::find(miss.Suggestions.begin(), miss.Suggestions.end(), "caf\xC3\xA9"), miss.Suggestions.end());
}

TEST_F(TessalySpell, UnusableDictionariesAndBadOptionsExitWithStatus2) {
    const std::string garbage = dir_.PathOf("GARBAGE.DCT");
    WriteFileBytes(garbage, {'n', 'o', 't', ' ', 'a', ' ', 'd', 'i', 'c', 't'});
    const std::vector<std::uint8_t> mainBytes = ReadFileBytes(mainDict_);
    struct TCase {
        std::string Args;
        std::string Named; // what the message must name
    };
    const std::vector<TCase> cases = {
        {"-l -d '" + dir_.PathOf("NONE.DCT") + "'", "NONE.DCT"},
        {"-a -d '" + garbage + "'", "GARBAGE.DCT"},
        {"-l --suggestions 256 " + Dicts(), "256"},
        {"-a -n 3 " + Dicts(), "-a reads standard input only"}, // -n is ispell's nroff flag
        {"-a -T", "-T"},
        {"-l --method sound " + Dicts(), "sound"},
        {"-l --frobnicate " + Dicts(), "--frobnicate"},
        {Dicts(), "-l or -a"},
        {"-l -d", "-d"},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args, "teh\n");
        EXPECT_EQ(run.Status, 2) << c.Args;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
        EXPECT_TRUE(run.Out.empty()) << c.Args;
    }
    EXPECT_EQ(ReadFileBytes(mainDict_), mainBytes);
    EXPECT_EQ(AsText(ReadFileBytes(garbage)), "not a dict");

    const TRun version = Run("--version", "");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out.rfind("tessaly-spell ", 0), 0u);
    const TRun help = Run("-l --help", "");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--method ranked|close|phoneme"), std::string::npos);
}

// A user dictionary that cannot be used leaves the main dictionary to check
// with, after a warning; a main dictionary named as user dictionary is never
// written to.
TEST_F(TessalySpell, UnusableUserDictionaryIsAWarningAndTheCheckGoesOn) {
    const std::string garbage = dir_.PathOf("GARBAGE.DCT");
    WriteFileBytes(garbage, {'n', 'o', 't', ' ', 'a', ' ', 'd', 'i', 'c', 't'});
    const std::vector<std::uint8_t> mainBytes = ReadFileBytes(mainDict_);
    for (const std::string& user : {garbage, mainDict_, dir_.PathOf("none/USER.DCT")}) {
        const TRun run = Run("-a -d '" + mainDict_ + "' -p '" + user + "'", "*zork\nthe zork\n");
        EXPECT_EQ(run.Status, 0) << user;
        EXPECT_EQ(run.Err.rfind("tessaly-spell: warning: cannot use " + user + " as user dictionary", 0), 0u)
            << run.Err;
        const std::vector<std::string> lines = run.Lines();
        ASSERT_EQ(lines.size(), 4u) << run.Out;
        EXPECT_EQ(lines[1], "*");
        EXPECT_EQ(lines[2].find(" zork "), 1u) << lines[2]; // not found: the addition went nowhere
    }
    EXPECT_EQ(ReadFileBytes(mainDict_), mainBytes);
    EXPECT_EQ(AsText(ReadFileBytes(garbage)), "not a dict");
}

// Clients written for ispell ask for its version with -v or -vv and pass its
// flags as a matter of course: the version line answers, the flags that mean
// nothing here are taken with their values and change nothing.
TEST_F(TessalySpell, TakesIspellFlagsAndAnswersTheVersionQuestion) {
    for (const char* version : {"-v", "-vv"}) {
        const TRun run = Run(version, "");
        EXPECT_EQ(run.Status, 0) << version;
        EXPECT_EQ(run.Out.rfind("@(#) International Ispell Version 3.1.20 (but really Tessaly ", 0), 0u) << run.Out;
        EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    }
    const std::string input = "teh quick\n";
    const TRun plain = Run("-a " + Dicts(), input);
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    for (const char* flags : {"-m -B", "-C -S -t -n -H -o -b -x -P -M -N -V -s", "-T latin1 -Tutf8 -w ab -W 3",
                              "-F prog -f out -L 3 -L4", "-k name list -kname list"}) {
        const TRun run = Run("-a " + std::string(flags) + " " + Dicts(), input);
        EXPECT_EQ(run.Status, 0) << flags << ": " << run.Err;
        EXPECT_EQ(run.Out, plain.Out) << flags;
    }
    // Values of our own options may be attached as well, as ispell takes them.
    EXPECT_EQ(Run("-a -d" + mainDict_ + " -p" + userDict_, input).Out, plain.Out);
}

// The words of a line as a client sees them: quotes around a word are not
// part of it, so a client that replaces the word keeps the quotes; only a
// single such word is added to the user dictionary.
TEST_F(TessalySpell, PipeModeTakesQuotesOffWordsAndAddsOnlyWords) {
    const TRun run = Run("-a " + Dicts(), "'qwick' ''lazzy'' dog's' don't\n"
                                          "*two words\n*x2y\n&'quoted'\n*zorkk'\n*\n*ok'ay\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 6u) << run.Out;
    const TMiss qwick = ParseMiss(lines[1]);
    EXPECT_EQ(qwick.Word, "qwick");
    EXPECT_EQ(qwick.Offset, 1u);
    const TMiss lazzy = ParseMiss(lines[2]);
    EXPECT_EQ(lazzy.Word, "lazzy");
    EXPECT_EQ(lazzy.Offset, 10u);
    EXPECT_EQ(lines[3], "*");                     // dog's, by the 's rule
    EXPECT_EQ(lines[4].rfind("& don't ", 0), 0u); // an apostrophe inside stays
    EXPECT_EQ(lines[5], "");

    TDictionarySet set;
    const std::int16_t id = set.OpenUserDictionary(userDict_);
    ASSERT_GE(id, 0);
    EXPECT_EQ(set.ListUserWords(id), (std::vector<std::string>{"OK'AY"}));
}

TEST_F(TessalySpell, DefaultDictionariesComeFromTheDataDirectories) {
    // Build tree: the dictionary beside the program. Installed: in
    // ../share/tessaly. The user dictionary: $XDG_DATA_HOME/tessaly/CUSTOM.DCT.
    const fs::path build = dir_.PathOf("build/bin"), installed = dir_.PathOf("usr/bin"),
                   share = dir_.PathOf("usr/share/tessaly");
    for (const fs::path& d : {build, installed, share}) fs::create_directories(d);
    fs::copy_file(TESSALY_SPELL_PROGRAM, build / "tessaly-spell");
    fs::copy_file(TESSALY_SPELL_PROGRAM, installed / "tessaly-spell");
    fs::permissions(build / "tessaly-spell", fs::perms::owner_all);
    fs::permissions(installed / "tessaly-spell", fs::perms::owner_all);

    // No dictionary anywhere yet: the message names the installed place.
    TRun run = Run("-a", "teh\n", (installed / "tessaly-spell").string());
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find((share / "US_LARGE.DCT").string()), std::string::npos) << run.Err;

    fs::copy_file(mainDict_, build / "US_LARGE.DCT");
    fs::copy_file(mainDict_, share / "US_LARGE.DCT");
    for (const fs::path& program : {build / "tessaly-spell", installed / "tessaly-spell"}) {
        run = Run("-a", "*zork\nteh zork\n", program.string());
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::vector<std::string> lines = run.Lines();
        ASSERT_EQ(lines.size(), 4u) << run.Out;
        const TMiss miss = ParseMiss(lines[1]);
        EXPECT_NE(std::find(miss.Suggestions.begin(), miss.Suggestions.end(), "the"), miss.Suggestions.end());
        EXPECT_EQ(lines[2], "*");
    }
    TDictionarySet set;
    const std::int16_t id = set.OpenUserDictionary(dir_.PathOf("xdg/tessaly/CUSTOM.DCT"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(set.ListUserWords(id), (std::vector<std::string>{"ZORK"}));
}

} // namespace
