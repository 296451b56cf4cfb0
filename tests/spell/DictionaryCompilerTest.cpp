/*
 * Checks the dictionary compiler from two sides. Some tests parse the compiled bytes with a small
 * reader of their own and examine sections, lists and counts; others write the bytes to a file,
 * open it with TDictionarySet and compare lookups with the words that went in. Words are added
 * first, Compile then builds the file, and Stats is read after it. Where a list is random, the
 * generator has a fixed seed, so a failure repeats.
 */
#include "spell/DictionaryCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <unordered_set>

#include "DictionaryFiles.h"
#include "spell/DictFile.h"
#include "spell/DictionarySet.h"

namespace {

struct TParsedSection {
    std::int32_t NodeSlots = 0;
    std::int32_t HeaderPos = 0;
    std::vector<TDictNode> Nodes; // Nodes[0] is node 1
};

// Reads the sections of a compiled file the way the format lays them out.
std::vector<TParsedSection> ParseSections(const std::vector<std::uint8_t>& file) {
    std::vector<TParsedSection> sections;
    // The sections start right after the first 0x1A. Without that mark pos ends up beyond the
    // file, the loop does not run and the size check at the end fails.
    std::size_t pos = static_cast<std::size_t>(std::find(file.begin(), file.end(), 0x1A) - file.begin()) + 1;
    while (pos + 17 <= file.size()) {
        TParsedSection section;
        section.NodeSlots = DictFile::GetI32(&file[pos + 4]);
        // A header stores its own offset in the file, which must agree with the place where the
        // walk arrived.
        section.HeaderPos = DictFile::GetI32(&file[pos + 13]);
        EXPECT_EQ(static_cast<std::size_t>(section.HeaderPos), pos);
        EXPECT_NE(file[pos + 12], 0);
        for (int i = 0; i < section.NodeSlots; ++i) {
            const std::uint8_t* node = &file[pos + 17 + 3 * static_cast<std::size_t>(i)];
            section.Nodes.push_back(TDictNode{DictFile::GetU16(node), node[2]});
        }
        // A header takes 17 bytes and a node three, so a section of 8 slots is 41 bytes long and
        // the next header follows at once.
        pos += 17 + 3 * static_cast<std::size_t>(section.NodeSlots);
        sections.push_back(std::move(section));
    }
    // Nothing may trail the last section.
    EXPECT_EQ(pos, file.size());
    return sections;
}

TEST(DictionaryCompiler, CountsWhatItKeepsSkipsAndLeavesOut) {
    TDictionaryCompiler compiler;
    // Each word read lands in exactly one figure: 2 skipped, 1 duplicate, 1 left out and 5 kept
    // make the 9 read.
    for (const char* word : {"cat", "Cat", "cat's", "dog's", "x", "r2d2", "b\xD7", "well-known", "it'd"})
        compiler.AddWord(word);
    const std::vector<std::uint8_t> file = compiler.Compile();
    const TCompileStats& stats = compiler.Stats();
    EXPECT_EQ(stats.Read, 9u);
    EXPECT_EQ(stats.Skipped, 2u);    // r2d2, b×
    EXPECT_EQ(stats.Duplicates, 1u); // Cat
    EXPECT_EQ(stats.LeftOut, 1u);    // x
    EXPECT_EQ(stats.Kept, 5u);       // cat, cat's, dog's (no DOG), well-known, it'd
    EXPECT_EQ(stats.Sections, 1u);
    EXPECT_EQ(stats.Bytes, file.size());

    TTempDir dir;
    WriteFileBytes(dir.PathOf("D.DCT"), file);
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(dir.PathOf("D.DCT")));
    for (const char* word : {"CAT'S", "dog's", "Well-Known", "IT'D"}) EXPECT_TRUE(set.IsWord(word)) << word;
    // DOG'S runs through D, O and G, but the G does not end a word. Storing a possessive does not
    // add its base word.
    EXPECT_FALSE(set.IsWord("dog"));
    EXPECT_FALSE(set.IsWord("r2d2"));
}

TEST(DictionaryCompiler, RefusesAListThatYieldsNoWord) {
    // Three ways to end up with nothing: no input, words that lookups pass without a dictionary
    // (X'S loses its 'S and leaves one letter), and words with characters that cannot be stored.
    for (const std::vector<std::string>& words : {std::vector<std::string>{}, {"a", "I", "x's"}, {"4x4", "#"}}) {
        TDictionaryCompiler compiler;
        for (const auto& word : words) compiler.AddWord(word);
        EXPECT_TRUE(compiler.Compile().empty());
        EXPECT_EQ(compiler.Stats().Kept, 0u);
    }
}

TEST(DictionaryCompiler, ReadsUtf8AndWindows1252Lists) {
    // "café" in UTF-8 and in Windows-1252, with CR LF and blank lines.
    const std::string utf8 = "caf\xC3\xA9\r\n\r\nna\xC3\xAFve\n";
    // The last line has no line end and must still count as a word.
    const std::string cp1252 = "caf\xE9\r\nna\xEFve";
    const std::vector<std::string> expected = {"caf\xE9", "na\xEFve"};
    EXPECT_EQ(TDictionaryCompiler::WordsOfList(utf8), expected);
    EXPECT_EQ(TDictionaryCompiler::WordsOfList(cp1252), expected);
    // A character Windows-1252 lacks cannot be stored.
    const auto greek = TDictionaryCompiler::WordsOfList("\xCE\xB1\xCE\xB2\n");
    // The word is returned and not dropped, so that AddWord can count it; its first character lies
    // outside the alphabet and keeps it from being stored.
    ASSERT_EQ(greek.size(), 1u);
    EXPECT_FALSE(InAlphabet(static_cast<std::uint8_t>(greek[0][0])));
}

// Every section fits the limit and is a well-formed trie: lists in
// ascending letter order with distinct letters, each ending in nfLast,
// every Child inside the section, and shared lists stored once.
TEST(DictionaryCompiler, SectionsAreWellFormedAndWithinTheLimit) {
    std::mt19937 random(5);
    std::vector<std::string> words;
    // Two thirds of the words get a common ending, which gives the compiler suffixes to share.
    for (int i = 0; i < 3000; ++i) {
        std::string word(2 + random() % 8, ' ');
        for (char& c : word) c = static_cast<char>('a' + random() % 26);
        words.push_back(word + (i % 3 == 0 ? "ing" : i % 3 == 1 ? "ed" : ""));
    }
    // The two small limits force several sections, while the last leaves room for the whole list
    // in one.
    for (const int limit : {300, 2000, 64999}) {
        TDictionaryCompiler compiler;
        for (const auto& word : words) compiler.AddWord(word);
        const std::vector<std::uint8_t> file = compiler.Compile(limit);
        const auto sections = ParseSections(file);
        ASSERT_EQ(sections.size(), compiler.Stats().Sections);
        if (limit == 64999)
            EXPECT_EQ(sections.size(), 1u);
        else
            EXPECT_GT(sections.size(), 1u);
        std::size_t nodes = 0;
        for (const auto& section : sections) {
            const int count = section.NodeSlots;
            nodes += static_cast<std::size_t>(count);
            EXPECT_LE(count, limit);
            // A stored word has at least two letters and each letter needs a node, so no section
            // can be smaller.
            EXPECT_GE(count, 2);
            // Walk the list structure from the start of every list.
            std::vector<bool> listStart(static_cast<std::size_t>(count) + 2, false);
            // Node numbers start at 1, and the root list begins at node 1 although no Child points
            // to it. A Child of 0 means that no list follows.
            listStart[1] = true;
            for (const auto& node : section.Nodes) {
                EXPECT_LE(node.Child, count);
                if (node.Child) listStart[node.Child] = true;
            }
            for (int i = 1; i <= count; ++i) {
                if (!listStart[static_cast<std::size_t>(i)]) continue;
                // Letter codes start at 0 for A, so the first comparison needs a smaller value.
                int previous = -1;
                for (int j = i;; ++j) {
                    // This must stop the test before the read below: a list that lacks nfLast
                    // would otherwise run past the end of Nodes.
                    ASSERT_LE(j, count) << "list at " << i << " runs out of the section";
                    const TDictNode node = section.Nodes[static_cast<std::size_t>(j - 1)];
                    // Strictly greater covers both rules at once, ascending order and no letter
                    // twice.
                    EXPECT_GT(node.Letter(), previous);
                    previous = node.Letter();
                    if (node.IsLast()) break;
                }
            }
        }
        EXPECT_EQ(nodes, compiler.Stats().Nodes);
        // Suffix sharing pays: far fewer nodes than letters in the list.
        std::size_t letters = 0;
        for (const auto& word : words) letters += word.size();
        EXPECT_LT(nodes, letters * 3 / 4);
    }
}

// The real word list: every storable word is found, and random strings
// only when they are words of the list (or pass by the lookup's rules).
TEST(DictionaryCompiler, LargeAmericanListRoundTrips) {
    const std::string listPath = "/usr/share/dict/american-english-large";
    std::ifstream in(listPath, std::ios::binary);
    // The list belongs to the system and not to the tests, so its absence skips the test.
    if (!in) GTEST_SKIP() << listPath << " is not installed";
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> words = TDictionaryCompiler::WordsOfList(contents);
    TTempDir dir;
    const std::string path = dir.PathOf("US_LARGE.DCT");
    WriteMainDictionary(path, words);
    TDictionarySet set;
    ASSERT_TRUE(set.OpenMainDictionary(path));
    EXPECT_GT(set.SectionCount(), 1u);

    // Lookups ignore case, so the model holds the words in capitals and the probes are turned into
    // capitals too.
    std::unordered_set<std::string> capitals;
    for (std::string word : words) {
        for (char& c : word) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
        capitals.insert(word);
    }
    std::size_t missing = 0;
    // The order of the conditions matters: missing grows for each storable word that is not found,
    // but only the first nine are named, so a broken build does not flood the log.
    for (const auto& word : words)
        if (std::all_of(word.begin(), word.end(), [](char c) { return InAlphabet(static_cast<std::uint8_t>(c)); }) &&
            !set.IsWord(word) && ++missing < 10)
            ADD_FAILURE() << word << " not found";
    EXPECT_EQ(missing, 0u);

    std::mt19937 random(11);
    int nonWords = 0;
    for (int i = 0; i < 20000; ++i) {
        // A real word with one letter changed: close to the trie's paths.
        std::string probe = words[random() % words.size()];
        for (char& c : probe) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
        probe[random() % probe.size()] = static_cast<char>('A' + random() % 26);
        bool expected = false;
        // Repeats the lookup's rule on the model: accept a listed word or one shorter than two
        // characters, else drop one trailing 'S and try again. COW'S is thus accepted when COW is
        // listed. The resize cannot underflow, because the loop goes on only after a match of two
        // characters.
        for (std::string word = probe;; word.resize(word.size() - 2)) {
            if (word.size() < 2 || capitals.contains(word)) expected = true;
            if (expected || !word.ends_with("'S")) break;
        }
        if (!expected) ++nonWords;
        ASSERT_EQ(set.IsWord(probe), expected) << probe;
    }
    // More than half of the probes must be non-words, or the test would say little about refusals.
    EXPECT_GT(nonWords, 10000);
}

} // namespace
