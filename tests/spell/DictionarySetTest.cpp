/*
 * Tests lookups and the handling of sections in TDictionarySet against real files in a temporary
 * directory. Most tests compile a word list, open the result and ask IsWord; others build a
 * section by hand or change the file behind an open set. The last two compare a set with a
 * reference: a second set on an untouched copy, or a std::set of the same words in capitals. A
 * main dictionary must be closed before another one can be opened.
 */
#include "spell/DictionarySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "DictionaryFiles.h"
#include "spell/DictFile.h"
#include "tests/RandomRun.h"

namespace {

class DictionarySetTest : public ::testing::Test {
protected:
    // A failed assertion here ends only this helper, so the test goes on and its lookups fail as
    // well.
    void OpenWords(const std::vector<std::string>& words, int maxSectionNodes = 64999) {
        WriteMainDictionary(main_, words, maxSectionNodes);
        ASSERT_TRUE(set_.OpenMainDictionary(main_));
    }

    // Members are built in this order and destroyed in reverse: main_ needs dir_ for its path, and
    // set_ goes before the directory that holds its files.
    TTempDir dir_;
    std::string main_ = dir_.PathOf("MAIN.DCT");
    TDictionarySet set_;
};

TEST_F(DictionarySetTest, ShortWordsPassWithoutAnyDictionary) {
    EXPECT_TRUE(set_.IsWord(""));
    EXPECT_TRUE(set_.IsWord("x"));
    EXPECT_TRUE(set_.IsWord("7"));
    // Two letters are the shortest word that needs a dictionary, and none is open.
    EXPECT_FALSE(set_.IsWord("xy"));
}

TEST_F(DictionarySetTest, ApostropheSRuleStripsOnePairAtATime) {
    OpenWords({"cat", "dog"});
    // CAT'S'S loses one pair, then the other, and ends at CAT. 'S leaves nothing and X'S one
    // letter, which pass as short words. CA'S leaves CA, a mere prefix of CAT, and fails.
    const struct {
        const char* Word;
        bool Found;
    } cases[] = {
        {"CAT", true}, {"CAT'S", true}, {"cat's", true}, {"CAT'S'S", true}, {"'S", true},     {"'s", true},
        {"X'S", true}, {"CATS", false}, {"CAT'", false}, {"CAT'T", false},  {"COW'S", false}, {"CA'S", false},
    };
    for (const auto& c : cases) EXPECT_EQ(set_.IsWord(c.Word), c.Found) << c.Word;
}

TEST_F(DictionarySetTest, CaseFoldsForAccentedLettersButEthStaysApart) {
    // Windows-1252: é E9, É C9, ð F0, Ð D0.
    OpenWords({"caf\xE9", "\xF0o"});
    EXPECT_TRUE(set_.IsWord("CAF\xC9"));
    EXPECT_TRUE(set_.IsWord("Caf\xE9"));
    EXPECT_TRUE(set_.IsWord("\xF0O"));
    // The two forms of eth count as different letters, unlike the two forms of accented e, so the
    // stored small one does not answer for the capital.
    EXPECT_FALSE(set_.IsWord("\xD0O"));
    EXPECT_FALSE(set_.IsWord("CAFE"));
}

TEST_F(DictionarySetTest, CharacterOutsideTheAlphabetIsLookedUpAsA) {
    OpenWords({"bab"});
    EXPECT_TRUE(set_.IsWord("B2B"));
    // The literal is split because b is a hexadecimal digit: written in one piece, the escape
    // would swallow it.
    EXPECT_TRUE(set_.IsWord("b\xD7"
                            "b"));
    // Becomes BAC, which shows that only the odd character is replaced and the rest must still
    // match.
    EXPECT_FALSE(set_.IsWord("B2C"));
}

TEST_F(DictionarySetTest, PrefixIsNotAWordUnlessStored) {
    OpenWords({"catalog", "cat"});
    EXPECT_TRUE(set_.IsWord("catalog"));
    EXPECT_TRUE(set_.IsWord("cat"));
    // CATA lies on the path to CATALOG, but its last node ends no word.
    EXPECT_FALSE(set_.IsWord("cata"));
    EXPECT_FALSE(set_.IsWord("catalogs"));
}

TEST_F(DictionarySetTest, OpeningASecondMainDictionaryFailsAndKeepsTheFirst) {
    OpenWords({"cat"});
    const std::string other = dir_.PathOf("OTHER.DCT");
    WriteMainDictionary(other, {"dog"});
    const std::size_t sections = set_.SectionCount();
    EXPECT_FALSE(set_.OpenMainDictionary(other));
    EXPECT_EQ(set_.SectionCount(), sections);
    EXPECT_TRUE(set_.IsWord("cat"));
    EXPECT_FALSE(set_.IsWord("dog"));
    // Closing gives up the first dictionary, and only then is the other one accepted.
    set_.CloseDictionaries();
    EXPECT_EQ(set_.SectionCount(), 0u);
    EXPECT_TRUE(set_.OpenMainDictionary(other));
    EXPECT_TRUE(set_.IsWord("dog"));
}

TEST_F(DictionarySetTest, FilesThatAreNoMainDictionaryAreRefused) {
    const std::string noMark = dir_.PathOf("NOMARK.DCT");
    // No byte of this file is 0x1A, the mark that must precede the first header.
    WriteFileBytes(noMark, std::vector<std::uint8_t>(100, 'x'));
    EXPECT_FALSE(set_.OpenMainDictionary(noMark));
    EXPECT_FALSE(set_.OpenMainDictionary(dir_.PathOf("MISSING.DCT")));
    const std::string user = dir_.PathOf("USER.DCT");
    ASSERT_GE(set_.CreateUserDictionary(user), 0);
    set_.CloseDictionaries();
    // A user dictionary is a valid file of the wrong kind, and the refusal must leave no section
    // behind.
    EXPECT_FALSE(set_.OpenMainDictionary(user));
    EXPECT_EQ(set_.SectionCount(), 0u);
}

// A further section is seen only when more than 20 bytes follow the node
// slots of the one before.
TEST_F(DictionarySetTest, FurtherSectionNeedsMoreThanTwentyBytesAfterTheLast) {
    WriteMainDictionary(main_, {"cat"});
    const std::vector<std::uint8_t> single = ReadFileBytes(main_);
    const std::int64_t headerPos = std::find(single.begin(), single.end(), 0x1A) - single.begin() + 1;
    // A second section holding DOG, with its header at the end of the first.
    const auto withSecond = [&](std::size_t length) {
        std::vector<std::uint8_t> bytes = single;
        const std::size_t at = bytes.size();
        // Room for a complete section, a header of 17 bytes and three nodes of 3; the last resize
        // cuts it down to the wanted length.
        bytes.resize(at + 17 + 9);
        std::uint8_t* h = bytes.data() + at;
        DictFile::PutI32(h, 3);
        DictFile::PutI32(h + 4, 3);
        DictFile::PutI32(h + 8, 1);
        h[12] = 1;
        // The header records its own offset, as the compiler's headers do.
        DictFile::PutI32(h + 13, static_cast<std::int32_t>(at));
        // Each node is a child number, low byte first, and a flag byte that also carries the
        // letter, with A as 0. D leads to node 2, O to node 3, and G ends the word; each stands
        // alone in its list and so closes it.
        const std::uint8_t nodes[9] = {2, 0, 3 | 0x40, 3, 0, 14 | 0x40, 0, 0, 6 | 0x40 | 0x80};
        std::copy(nodes, nodes + 9, h + 17);
        bytes.resize(at + length, 0);
        return bytes;
    };
    // The first section must end exactly at the end of the file, so that length below counts the
    // bytes behind its node slots.
    ASSERT_EQ(headerPos + 17 + 9, static_cast<std::int64_t>(single.size()));
    // With 20 bytes the section goes unseen. With 21 it counts, but only its first node and one
    // more byte are there, so DOG is not found. With 26 it is complete.
    for (const std::size_t length : {20u, 21u, 26u}) {
        WriteFileBytes(main_, withSecond(length));
        TDictionarySet set;
        ASSERT_TRUE(set.OpenMainDictionary(main_));
        EXPECT_TRUE(set.IsWord("cat"));
        EXPECT_EQ(set.SectionCount(), length > 20 ? 2u : 1u) << length;
        EXPECT_EQ(set.IsWord("dog"), length >= 26) << length;
    }
}

TEST_F(DictionarySetTest, MainSectionsGoAroundUserSectionsOpenedBefore) {
    const std::string user = dir_.PathOf("USER.DCT");
    const std::int16_t id = set_.CreateUserDictionary(user);
    ASSERT_EQ(id, 2);
    std::vector<std::string> words;
    // All 676 pairs of letters, each followed by x. A section with one first letter needs 1 + 26 +
    // 1 = 28 nodes, just the limit, so 26 letters make at least 26 main sections.
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b) words.push_back(std::string{a, b, 'x'});
    // One first letter per section at most: its list and the shared list of
    // every second letter, then X.
    OpenWords(words, 28);
    ASSERT_GT(set_.SectionCount(), 26u);
    // The first main section takes place 0 and pushes the user section to 1, although that one was
    // opened earlier; the further ones follow it.
    EXPECT_EQ(set_.Section(0).SectionKind, skMainFirst);
    EXPECT_EQ(set_.Section(1).SectionKind, skUser);
    for (std::size_t s = 2; s < set_.SectionCount(); ++s) EXPECT_EQ(set_.Section(s).SectionKind, skMainFurther);
    for (const auto& word : words) EXPECT_TRUE(set_.IsWord(word)) << word;
    set_.CloseDictionaries();
    // Closing does not reset the counter: id 2 was given out, so the next user dictionary gets 3.
    EXPECT_EQ(set_.NextUserId, 3);
}

// Another dictionary copied over the open main dictionary, or the file cut
// short, must not crash a lookup or a suggestion walk (a mapped file would
// fault on the pages taken away), nor change what the open dictionary
// answers. Each change follows a first lookup and comes before the reads of
// most nodes.
TEST_F(DictionarySetTest, ChangesToTheOpenMainFileChangeNoAnswer) {
    // Random words share few nodes, so the file spans many pages.
    std::mt19937 random(5);
    // The set drops repeated words, so the loop ends with exactly 3000 different ones, and it
    // sorts them, which makes the indices below repeatable.
    std::set<std::string> list;
    while (list.size() < 3000) {
        std::string word(6 + random() % 4, ' ');
        for (char& c : word) c = static_cast<char>('a' + random() % 26);
        list.insert(word);
    }
    const std::vector<std::string> words(list.begin(), list.end());
    WriteMainDictionary(main_, words);
    const std::vector<std::uint8_t> original = ReadFileBytes(main_);
    ASSERT_GT(original.size(), 3 * 4096u) << "fixture: the file spans pages, so that a cut takes some away";
    const std::string copy = dir_.PathOf("COPY.DCT"), other = dir_.PathOf("OTHER.DCT");
    // The reference set reads this copy, which no change touches.
    WriteFileBytes(copy, original);
    WriteMainDictionary(other, {"cat", "dog"});

    const std::vector<std::string> probes = {words[1], words[1500], words.back(), words[1] + "q", "qqqqqq"};
    // Writes lookups and suggestions into one list in a fixed order, so a single comparison covers
    // them. The two typed words are a listed word without its first letter and another with an e
    // added.
    const auto answers = [&](TDictionarySet& set) {
        std::vector<std::string> seen;
        for (const auto& probe : probes) seen.push_back(set.IsWord(probe) ? "found" : "not found");
        for (const std::string& typed : {words[2].substr(1), words[2000] + "e"})
            for (const auto& suggestion : set.SuggestCloseMatch(typed, 5)) seen.push_back(suggestion);
        return seen;
    };
    TDictionarySet reference;
    ASSERT_TRUE(reference.OpenMainDictionary(copy));
    const std::vector<std::string> expected = answers(reference);
    // The first five entries belong to the probes: three listed words, then two strings that must
    // not be listed.
    ASSERT_EQ(std::count(expected.begin(), expected.begin() + 5, "found"), 3) << "fixture: three probes are words";
    ASSERT_GT(expected.size(), probes.size()) << "fixture: the misspellings get suggestions";

    const struct {
        const char* Change;
        std::function<void()> Apply;
    } changes[] = {
        {"cut to half", [&] { std::filesystem::resize_file(main_, original.size() / 2); }},
        {"emptied", [&] { std::filesystem::resize_file(main_, 0); }},
        {"another dictionary written over it", [&] { WriteFileBytes(main_, ReadFileBytes(other)); }},
        {"grown with zeros", [&] { std::filesystem::resize_file(main_, 4 * original.size()); }},
    };
    for (const auto& change : changes) {
        // Puts the file back before each case, so a change never builds on the one before.
        WriteFileBytes(main_, original);
        TDictionarySet set;
        ASSERT_TRUE(set.OpenMainDictionary(main_));
        EXPECT_TRUE(set.IsWord(words[0]));
        change.Apply();
        EXPECT_EQ(answers(set), expected) << change.Change;
    }
}

// Random lists, compiled into small sections, checked against a set of
// their words: every word is found, other strings only when the 'S rule
// or the short-word rule lets them through. TESSALY_SEED and
// TESSALY_STEPS make longer runs.
TEST_F(DictionarySetTest, RandomListsRoundTripThroughTheCompiler) {
    const unsigned seed = static_cast<unsigned>(RunSeed(20261215u));
    const int rounds = static_cast<int>(RunLength(6));
    std::mt19937 random(seed);
    // So few letters make short random strings often meet a listed word or a prefix of one.
    const std::string letters = "abcde'";
    const auto randomWord = [&](int maxLength) {
        std::string word(1 + random() % static_cast<unsigned>(maxLength), ' ');
        for (char& c : word) c = letters[random() % letters.size()];
        return word;
    };
    for (int round = 0; round < rounds; ++round) {
        std::set<std::string> model;
        std::vector<std::string> words;
        for (int i = 0; i < 400; ++i) {
            words.push_back(randomWord(7));
            std::string capitals = words.back();
            for (char& c : capitals) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
            model.insert(capitals);
        }
        // A second, simple form of the lookup's rules: capitals first, then accept a short or
        // listed word, else strip one 'S and repeat. Each turn shortens the word by two, so the
        // loop ends.
        const auto expected = [&](std::string word) {
            for (char& c : word) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
            for (;;) {
                if (word.size() < 2 || model.contains(word)) return true;
                if (word.size() < 2 || word.compare(word.size() - 2, 2, "'S") != 0) return false;
                word.resize(word.size() - 2);
            }
        };
        TDictionarySet set;
        // The limit grows with the round, 60, 100, 140 and so on, so the lists are divided
        // differently each time.
        WriteMainDictionary(main_, words, 60 + round * 40);
        ASSERT_TRUE(set.OpenMainDictionary(main_));
        // Single characters are in words as well; they are not stored but pass as short words.
        for (const auto& word : words) ASSERT_TRUE(set.IsWord(word)) << word << " seed " << seed;
        // Probes may be one character longer than any listed word, which also tries lookups that
        // run past the end of a path.
        for (int i = 0; i < 2000; ++i) {
            const std::string probe = randomWord(8);
            ASSERT_EQ(set.IsWord(probe), expected(probe)) << probe << " seed " << seed;
        }
    }
}

} // namespace
