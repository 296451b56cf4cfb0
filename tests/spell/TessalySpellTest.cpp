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
    // The list is the engine's, in its order and with its case; -n and
    // --method reach the engine.
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(mainDict_));
    ASSERT_GE(set.CreateUserDictionary(dir_.PathOf("OTHER.DCT")), 0);
    const std::vector<std::string> engine = set.SuggestCloseMatch("Teh", 3);
    EXPECT_EQ(ParseMiss(Run("-a -n 3 " + Dicts(), "Teh\n").Lines().at(1)).Suggestions, engine);

    EXPECT_EQ(Run("-a -n 1 " + Dicts(), "sity\n").Lines().at(1), "& sity 1 0: sitye");
    EXPECT_EQ(Run("-a -n 1 --method phoneme " + Dicts(), "sity\n").Lines().at(1), "& sity 1 0: city");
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
    ASSERT_EQ(lines.size(), 8u) << run.Out;
    // Z tries X and Z only, and the fixture has neither: no suggestions.
    EXPECT_EQ(lines[1], "# zzzz 1");
    EXPECT_EQ(lines[2], "*");
    EXPECT_EQ(lines[3], "# zzz 14");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "*");
    EXPECT_EQ(lines[6], "# zzzz 4");
    EXPECT_EQ(lines[7], "");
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
    const std::string text2 = "lazy DOGG dog'\n\nbrwn\n";
    WriteFileBytes(one, {text1.begin(), text1.end()});
    WriteFileBytes(two, {text2.begin(), text2.end()});
    const TRun run = Run("-l " + Dicts() + " '" + one + "' '" + two + "'", "");
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Digits and hyphens split words; apostrophes stay in them; single letters
    // always pass; every occurrence is listed.
    EXPECT_EQ(run.Out, "brwn\ndogz\novr\nDOGG\ndog'\nbrwn\n");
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
        // A main dictionary is no user dictionary and is never overwritten.
        {"-a -d '" + mainDict_ + "' -p '" + mainDict_ + "'", "MAIN.DCT"},
        {"-a -p '" + garbage + "' -d '" + mainDict_ + "'", "GARBAGE.DCT"},
        {"-l -n 256 " + Dicts(), "256"},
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
    EXPECT_NE(help.Out.find("--method close|phoneme"), std::string::npos);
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
