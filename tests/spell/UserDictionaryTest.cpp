/*
 * Checks user dictionaries by driving TDictionarySet on real files in a temporary directory. The
 * fixture creates one dictionary before each test, and the tests look at it from three sides: the
 * nodes and counts of its open section, the lookups and listings, and the file itself. Some open
 * the same file in a second set, because words added through one instance must be found through
 * the other. Words are matched in capitals whatever their case, and those of one letter are held
 * but not listed. The later tests replace the whole word list at once, also on a disk too small
 * for it, and compare random additions with a model.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "DictionaryFiles.h"
#include "spell/DictFile.h"
#include "spell/DictionarySet.h"
#include "tests/RandomRun.h"

namespace {

class UserDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        id_ = set_.CreateUserDictionary(user_);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // Section() without checking the id again.
        ASSERT_GE(id_, 0);
    }

    TDictSection& Section() { return *set_.FindUserSection(id_); }
    std::vector<TDictNode> Nodes() {
        std::vector<TDictNode> nodes;
        // Nodes are numbered from 1 and NodesUsed is the number of the last one in use, hence the
        // <=.
        for (int i = 1; i <= Section().NodesUsed; ++i) nodes.push_back(Section().ReadNode(i));
        return nodes;
    }

    // The order of these members matters: user_ is built from dir_, and set_, declared after both,
    // is destroyed before them.
    TTempDir dir_;
    std::string user_ = dir_.PathOf("CUSTOM.DCT");
    TDictionarySet set_;
    std::int16_t id_ = -1;
};

TEST_F(UserDictionaryTest, NewDictionaryKnowsOnlyTheHiddenWordA) {
    EXPECT_EQ(id_, 2);
    EXPECT_EQ(set_.NextUserId, 3);
    EXPECT_EQ(Section().NodesUsed, 1);
    EXPECT_EQ(Section().NodeSlots, 500);
    EXPECT_EQ(Section().WordCount, 1);
    EXPECT_EQ(Nodes(), (std::vector<TDictNode>{{0, 0xC0}}));
    EXPECT_EQ(Section().ReadNode(500), (TDictNode{FreeSlotChild, 0xC0}));
    EXPECT_TRUE(set_.ListUserWords(id_).empty());
    // The file starts with the readable preamble and ends after node 500.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(user_);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "USER DICTIONARY\r\n");
    // A node takes three bytes. The numbers start at 1 but the file has room for a slot 0 as well,
    // so 500 nodes make 501 slots.
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), Section().NodeBase + 3 * 501);
}

TEST_F(UserDictionaryTest, AddingCatThenCaGivesTheDocumentedNodes) {
    ASSERT_TRUE(set_.AddUserWord(id_, "CAT"));
    const std::uint8_t c = 2, a = 0, t = 19;
    // Siblings lie side by side and the last carries nfLast. C goes in before the A that was node
    // 1, which moves to node 2; C points to node 3, the A of CAT, and that to node 4, its T. Child
    // 0 means nothing follows.
    EXPECT_EQ(Nodes(), (std::vector<TDictNode>{
                           {3, c}, {0, a | nfLast | nfWordEnd}, {4, a | nfLast}, {0, t | nfLast | nfWordEnd}}));
    EXPECT_EQ(Section().WordCount, 2);

    ASSERT_TRUE(set_.AddUserWord(id_, "CA"));
    // CA is the beginning of CAT, so its path exists already: only nfWordEnd is set on node 3 and
    // no node is added.
    EXPECT_EQ(Section().ReadNode(3), (TDictNode{4, a | nfLast | nfWordEnd}));
    EXPECT_EQ(Section().NodesUsed, 4);
    EXPECT_EQ(set_.ListUserWords(id_), (std::vector<std::string>{"CA", "CAT"}));

    // Adding a word again changes no node but still counts.
    const std::vector<TDictNode> before = Nodes();
    ASSERT_TRUE(set_.AddUserWord(id_, "cat"));
    EXPECT_EQ(Nodes(), before);
    // WordCount counts additions, not different words: the hidden A, CAT, CA and the second "cat"
    // make 4.
    EXPECT_EQ(Section().WordCount, 4);
    EXPECT_TRUE(set_.IsWord("Cat"));
    EXPECT_TRUE(set_.IsWord("ca"));
    EXPECT_FALSE(set_.IsWord("CAB"));

    // The header on disk says the same as the one in memory.
    TDictionarySet other;
    const std::int16_t otherId = other.OpenUserDictionary(user_);
    ASSERT_GE(otherId, 0);
    EXPECT_EQ(other.FindUserSection(otherId)->NodesUsed, 4);
    EXPECT_EQ(other.FindUserSection(otherId)->WordCount, 4);
}

TEST_F(UserDictionaryTest, WordLengthLimitAndEmptyWord) {
    const std::string longest(25, 'q'), tooLong(26, 'r');
    // A word over 25 letters is dropped, yet the call returns true, as it does for the empty word
    // below. True therefore does not prove that the word was stored; only a lookup does.
    EXPECT_TRUE(set_.AddUserWord(id_, tooLong));
    EXPECT_EQ(Section().WordCount, 1);
    EXPECT_FALSE(set_.IsWord(tooLong));
    EXPECT_TRUE(set_.AddUserWord(id_, longest));
    EXPECT_TRUE(set_.IsWord(longest));
    const std::vector<TDictNode> before = Nodes();
    EXPECT_TRUE(set_.AddUserWord(id_, ""));
    EXPECT_EQ(Nodes(), before);
    EXPECT_EQ(set_.ListUserWords(id_), (std::vector<std::string>{std::string(25, 'Q')}));
}

TEST_F(UserDictionaryTest, UnknownIdsAreRefused) {
    EXPECT_FALSE(set_.AddUserWord(-1, "cat"));
    EXPECT_FALSE(set_.AddUserWord(id_ + 1, "cat"));
    EXPECT_TRUE(set_.ListUserWords(id_ + 1).empty());
    set_.ResetUserDictionary(id_ + 1);
    EXPECT_EQ(Section().NodesUsed, 1);
}

// Letters are matched by code, so a word holding a character outside the
// alphabet lands on the A of the same place and never duplicates it.
TEST_F(UserDictionaryTest, LettersAreMatchedByCode) {
    ASSERT_TRUE(set_.AddUserWord(id_, "BAB"));
    const std::vector<TDictNode> before = Nodes();
    ASSERT_TRUE(set_.AddUserWord(id_, "B2B"));
    EXPECT_EQ(Nodes(), before);
    ASSERT_TRUE(set_.AddUserWord(id_, "\xE9t\xE9"));
    // In Windows-1252 0xE9 is the small e acute and 0xC9 its capital, so case is folded for
    // accented letters too.
    EXPECT_TRUE(set_.IsWord("\xC9T\xC9"));
    EXPECT_EQ(set_.ListUserWords(id_), (std::vector<std::string>{"BAB", "\xC9T\xC9"}));
}

TEST_F(UserDictionaryTest, ResetForgetsEveryWord) {
    for (const char* word : {"alpha", "beta", "gamma"}) set_.AddUserWord(id_, word);
    set_.ResetUserDictionary(id_);
    EXPECT_TRUE(set_.ListUserWords(id_).empty());
    EXPECT_FALSE(set_.IsWord("beta"));
    EXPECT_EQ(Section().NodesUsed, 1);
    EXPECT_EQ(Section().WordCount, 1);
    // A reset brings the file back to the size of a new dictionary, 501 slots of three bytes.
    EXPECT_EQ(ReadFileBytes(user_).size(), static_cast<std::size_t>(Section().NodeBase + 3 * 501));
    set_.AddUserWord(id_, "delta");
    EXPECT_EQ(set_.ListUserWords(id_), (std::vector<std::string>{"DELTA"}));
}

TEST_F(UserDictionaryTest, TwoInstancesSeeEachOthersWords) {
    TDictionarySet other;
    const std::int16_t otherId = other.OpenUserDictionary(user_);
    ASSERT_GE(otherId, 0);
    ASSERT_TRUE(set_.AddUserWord(id_, "zebra"));
    EXPECT_TRUE(other.IsWord("ZEBRA"));
    ASSERT_TRUE(other.AddUserWord(otherId, "yak"));
    ASSERT_TRUE(other.AddUserWord(otherId, "zebu"));
    EXPECT_TRUE(set_.IsWord("yak"));
    EXPECT_TRUE(set_.IsWord("zebu"));
    // The other instance has added two words since set_ last did. This addition has to start from
    // the node count they left, or its nodes would land on theirs and the listing below would lose
    // words.
    ASSERT_TRUE(set_.AddUserWord(id_, "aardvark"));
    EXPECT_EQ(other.ListUserWords(otherId), (std::vector<std::string>{"AARDVARK", "YAK", "ZEBRA", "ZEBU"}));
}

TEST_F(UserDictionaryTest, FullDictionaryRefusesWordsSilently) {
    // Only the count is raised, in memory and in the file, to reach the limit without adding
    // thousands of words.
    Section().NodesUsed = 63996;
    ASSERT_TRUE(Section().WriteHeader());
    // Room is judged by the length of the word, not by the nodes it needs: 63996 + 4 = 64000 is
    // refused although the A exists already and three nodes would do. "xyz" reaches 63999 and
    // still goes in.
    EXPECT_TRUE(set_.AddUserWord(id_, "abcd"));
    EXPECT_EQ(Section().NodesUsed, 63996);
    EXPECT_EQ(Section().WordCount, 1);
    EXPECT_TRUE(set_.AddUserWord(id_, "xyz"));
    EXPECT_EQ(Section().NodesUsed, 63999);
}

TEST_F(UserDictionaryTest, FilesThatAreNoUserDictionaryAreNeverOverwritten) {
    const std::string main = dir_.PathOf("MAIN.DCT");
    WriteMainDictionary(main, {"cat"});
    const std::string text = dir_.PathOf("notes.txt");
    WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o', '\n'});
    for (const std::string& path : {main, text}) {
        const std::vector<std::uint8_t> before = ReadFileBytes(path);
        TDictionarySet set;
        EXPECT_EQ(set.OpenUserDictionary(path), -1) << path;
        EXPECT_EQ(set.CreateUserDictionary(path), -1) << path;
        EXPECT_EQ(ReadFileBytes(path), before) << path;
        // A refused file must leave no section behind in the set.
        EXPECT_EQ(set.SectionCount(), 0u);
    }
    // An empty file and a missing one become new user dictionaries.
    const std::string empty = dir_.PathOf("EMPTY.DCT");
    WriteFileBytes(empty, {});
    TDictionarySet set;
    EXPECT_GE(set.CreateUserDictionary(empty), 0);
    EXPECT_GE(set.CreateUserDictionary(dir_.PathOf("NEW.DCT")), 0);
    // Opening, unlike creating, does not make a missing file.
    EXPECT_EQ(set.OpenUserDictionary(dir_.PathOf("MISSING.DCT")), -1);
}

TEST_F(UserDictionaryTest, CreateEmptiesAnExistingUserDictionary) {
    set_.AddUserWord(id_, "wombat");
    TDictionarySet other;
    ASSERT_GE(other.CreateUserDictionary(user_), 0);
    EXPECT_FALSE(other.IsWord("wombat"));
    // set_ opened the file before it was emptied and must not answer from what it knew then.
    EXPECT_FALSE(set_.IsWord("wombat"));
}

// Everything a rewrite should leave: the listed words replaced, the words of
// one letter kept, the file a new one (renamed into place) with the old
// permission bits, the id unchanged and the dictionary still taking words.
TEST_F(UserDictionaryTest, ReplacingWordsKeepsOneLetterWordsAndRenamesANewFileIntoPlace) {
    for (const char* word : {"cat", "dog", "x", "\xE9"}) ASSERT_TRUE(set_.AddUserWord(id_, word));
    ::chmod(user_.c_str(), 0640);
    struct stat before {};
    ASSERT_EQ(::stat(user_.c_str(), &before), 0);

    // The result is a std::error_code, so false means success. "dog" is in the old list and the
    // new one, and the empty string adds no word.
    EXPECT_FALSE(set_.ReplaceUserWords(id_, {"dog", "emu", "", "kiwi"}));

    EXPECT_EQ(set_.ListUserWords(id_), (std::vector<std::string>{"DOG", "EMU", "KIWI"}));
    for (const char* kept : {"A", "X", "\xC9"}) EXPECT_TRUE(set_.HoldsExactly(kept)) << kept;
    EXPECT_FALSE(set_.HoldsExactly("CAT"));
    // The A that a new dictionary starts with, then the three kept words of one letter, then the
    // three listed ones: 7, where a count of different words would give 6.
    EXPECT_EQ(Section().WordCount, 1 + 3 + 3);
    struct stat after {};
    ASSERT_EQ(::stat(user_.c_str(), &after), 0);
    // Another inode number shows that the file was replaced and not rewritten in place.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Root()), {}), 1);

    // The set must have moved on to the new file: a word written to the replaced one would be
    // missing for the reader, which opens the file by its name.
    ASSERT_TRUE(set_.AddUserWord(id_, "gnu"));
    TDictionarySet reader;
    const std::int16_t readerId = reader.OpenUserDictionary(user_);
    EXPECT_EQ(reader.ListUserWords(readerId), (std::vector<std::string>{"DOG", "EMU", "GNU", "KIWI"}));
    EXPECT_TRUE(reader.HoldsExactly("X"));
}

TEST_F(UserDictionaryTest, ReplacingTheWordsOfNoOpenDictionaryFails) {
    EXPECT_EQ(set_.ReplaceUserWords(id_ + 1, {"emu"}), std::make_error_code(std::errc::bad_file_descriptor));
    EXPECT_TRUE(set_.ListUserWords(id_).empty());
}

// A disk too full for the new dictionary: the save fails, the old file stays
// byte for byte with no temporary file beside it, and the dictionary it was
// goes on working.
TEST_F(UserDictionaryTest, ARewriteThatCannotBeSavedLeavesTheOldFile) {
    const std::string mountPoint = dir_.PathOf("small");
    std::filesystem::create_directory(mountPoint);
    // Mounting needs privileges that an ordinary test run lacks, so the test is then skipped, not
    // failed.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=32k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    const std::string user = mountPoint + "/CUSTOM.DCT";
    TDictionarySet set;
    const std::int16_t id = set.CreateUserDictionary(user);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(set.AddUserWord(id, "wombat"));
    const std::vector<std::uint8_t> old = ReadFileBytes(user);
    // Ten-letter words that share little: far more nodes than fit the disk.
    std::vector<std::string> many;
    std::mt19937 random(5);
    // From the fourth letter on, random words hardly share nodes: 7 letters times 2000 words is
    // about 14000 nodes, or 42000 bytes at three each, against a disk of 32k.
    for (int i = 0; i < 2000; ++i) {
        std::string word(10, ' ');
        for (char& c : word) c = static_cast<char>('a' + random() % 26);
        many.push_back(word);
    }

    const std::error_code error = set.ReplaceUserWords(id, many);
    // What needs the mounted disk is gathered in locals here and compared after the unmount.
    const std::vector<std::uint8_t> after = ReadFileBytes(user);
    const auto names = std::distance(std::filesystem::directory_iterator(mountPoint), {});
    const std::vector<std::string> listed = set.ListUserWords(id);
    const bool added = set.AddUserWord(id, "emu") && set.IsWord("emu");
    // A file still open on the disk would make the unmount fail as busy.
    set.CloseDictionaries();
    ::umount(mountPoint.c_str());
    EXPECT_EQ(error, std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(after, old);
    EXPECT_EQ(names, 1);
    EXPECT_EQ(listed, std::vector<std::string>{"WOMBAT"});
    EXPECT_TRUE(added);
}

// Random sequences of additions, spread over two instances sharing the
// file, against a set of the words added: the listing is that set, sorted,
// and every word is found by both. TESSALY_SEED and
// TESSALY_STEPS make longer runs.
TEST_F(UserDictionaryTest, RandomAdditionsListAsTheSortedSetOfWords) {
    const unsigned seed = static_cast<unsigned>(RunSeed(77u));
    const int rounds = static_cast<int>(RunLength(4));
    std::mt19937 random(seed);
    // Each character needs a code of its own in the dictionary. One outside the alphabet would be
    // stored as A, and the listing would differ from the model.
    const std::string letters = "abcdeABC'-\xE9\xC9";
    TDictionarySet other;
    const std::int16_t otherId = other.OpenUserDictionary(user_);
    ASSERT_GE(otherId, 0);
    for (int round = 0; round < rounds; ++round) {
        set_.ResetUserDictionary(id_);
        // std::string compares its characters as unsigned bytes, so 0xC9 sorts after Z here as it
        // does in the listing.
        std::set<std::string> model;
        for (int i = 0; i < 150; ++i) {
            std::string word(1 + random() % 6, ' ');
            for (char& c : word) c = letters[random() % letters.size()];
            const bool here = random() % 2 == 0;
            ASSERT_TRUE(here ? set_.AddUserWord(id_, word) : other.AddUserWord(otherId, word));
            for (char& c : word) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
            // Words of one letter are found by IsWord but never listed, so the model leaves them
            // out.
            if (word.size() > 1) model.insert(word);
            ASSERT_TRUE(set_.IsWord(word)) << word << " seed " << seed;
            ASSERT_TRUE(other.IsWord(word)) << word << " seed " << seed;
        }
        EXPECT_EQ(other.ListUserWords(otherId), std::vector<std::string>(model.begin(), model.end()));
        EXPECT_EQ(set_.ListUserWords(id_), std::vector<std::string>(model.begin(), model.end())) << "seed " << seed;
        // The hidden A and 150 additions, repeated words included, whichever instance made them.
        EXPECT_EQ(Section().WordCount, 151);
    }
}

} // namespace
