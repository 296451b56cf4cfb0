// The dictionary compiler as a program: what it writes, what it reports and
// what it refuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DictionaryFiles.h"
#include "spell/DictionarySet.h"

namespace {

// Status stays at -1 unless the program ended by itself, so a check for 0 cannot pass by default.
struct TRun {
    int Status = -1;
    std::string Output;
};

// Runs the program through the shell and waits for it. Both output streams go into one log inside
// dir, so an expected text is found whichever stream carried it. The arguments are pasted in
// unquoted: the shell splits them at blanks, and a path must hold none. Each run overwrites the
// log of the one before.
TRun RunDctbuild(const TTempDir& dir, const std::string& arguments) {
    const std::string log = dir.PathOf("dctbuild.log");
    const std::string command = std::string(TESSALY_DCTBUILD) + " " + arguments + " >" + log + " 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(log);
    // std::system yields a wait status, and WEXITSTATUS has a meaning only when WIFEXITED holds.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

TEST(Dctbuild, CompilesAListAndReportsItsFigures) {
    TTempDir dir;
    const std::string list = dir.PathOf("words.txt"), output = dir.PathOf("OUT.DCT");
    // The temporary stream closes at the end of the statement, so the list is on disk before the
    // compiler starts. CAT'S takes five nodes and DOG three, which makes the eight below; x counts
    // as read but is neither kept nor skipped.
    std::ofstream(list) << "cat\ncat's\nDog\nr2d2\nx\n";
    const TRun run = RunDctbuild(dir, list + " " + output);
    EXPECT_EQ(run.Status, 0) << run.Output;
    const std::string figures[] = {"words read 5", "kept 3",
                                   "skipped 1",    "sections 1",
                                   "nodes 8",      "bytes " + std::to_string(std::filesystem::file_size(output))};
    for (const std::string& figure : figures)
        EXPECT_NE(run.Output.find(figure), std::string::npos) << figure << " in " << run.Output;
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(output));
    EXPECT_TRUE(set.IsWord("dog's"));
    EXPECT_FALSE(set.IsWord("cow"));
    EXPECT_FALSE(std::filesystem::exists(output + ".tmp"));
}

TEST(Dctbuild, CompilesSeveralListsIntoOneDictionary) {
    TTempDir dir;
    const std::string first = dir.PathOf("first.txt"), second = dir.PathOf("second.txt");
    const std::string output = dir.PathOf("OUT.DCT");
    // The second list is Windows-1252 (E9 is no UTF-8), the first UTF-8.
    std::ofstream(first) << "caf\xC3\xA9\ndog\n";
    std::ofstream(second) << "na\xEFve\ndog\n";
    const TRun run = RunDctbuild(dir, first + " " + second + " " + output);
    EXPECT_EQ(run.Status, 0) << run.Output;
    // Dog stands in both lists and is kept once: four words read, three kept.
    EXPECT_NE(run.Output.find("words read 4, kept 3"), std::string::npos) << run.Output;
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(output));
    for (const char* word : {"caf\xE9", "dog", "na\xEFve"}) EXPECT_TRUE(set.IsWord(word)) << word;
    // One unreadable list fails the whole run, even beside a good one.
    EXPECT_NE(RunDctbuild(dir, first + " " + dir.PathOf("missing.txt") + " " + output).Status, 0);
}

TEST(Dctbuild, RefusesAListWithoutWordsAndKeepsTheOldFile) {
    TTempDir dir;
    const std::string list = dir.PathOf("words.txt"), output = dir.PathOf("OUT.DCT");
    // A single letter, a word of digits and a blank line: none of them gives a word to store.
    std::ofstream(list) << "a\n1234\n\n";
    std::ofstream(output) << "previous";
    const TRun run = RunDctbuild(dir, list + " " + output);
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(run.Output.find("yields no word"), std::string::npos) << run.Output;
    std::ifstream in(output);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "previous");
    EXPECT_NE(RunDctbuild(dir, dir.PathOf("missing.txt") + " " + output).Status, 0);
    EXPECT_NE(RunDctbuild(dir, "").Status, 0);
}

} // namespace
