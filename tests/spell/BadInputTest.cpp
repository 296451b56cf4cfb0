// Damaged and hostile dictionary files: lookups, listings and additions
// must neither crash nor hang, whatever the bytes say.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "DictionaryFiles.h"
#include "spell/DictFile.h"
#include "spell/DictionarySet.h"
#include "tests/RandomRun.h"

namespace {

// A main dictionary of one hand-made section.
std::vector<std::uint8_t> MainFile(const std::vector<TDictNode>& nodes, std::int32_t nodeSlots) {
    std::vector<std::uint8_t> file = {'M', 0x1A};
    file.resize(2 + 17);
    DictFile::PutI32(&file[2], nodeSlots);
    DictFile::PutI32(&file[6], nodeSlots);
    DictFile::PutI32(&file[10], 1);
    file[14] = 1;
    DictFile::PutI32(&file[15], 2);
    for (const TDictNode& node : nodes) {
        file.push_back(static_cast<std::uint8_t>(node.Child));
        file.push_back(static_cast<std::uint8_t>(node.Child >> 8));
        file.push_back(node.Flags);
    }
    return file;
}

constexpr std::uint8_t A = 0, B = 1, C = 2;

class BadInputTest : public ::testing::Test {
protected:
    // Opens file as a main dictionary; false when it is refused.
    bool OpenMain(const std::vector<std::uint8_t>& file) {
        WriteFileBytes(path_, file);
        return set_.OpenMainDictionary(path_);
    }

    TTempDir dir_;
    std::string path_ = dir_.PathOf("BAD.DCT");
    TDictionarySet set_;
};

TEST_F(BadInputTest, ChildOutsideTheSectionLeadsNowhere) {
    // AB is stored; the B of BA points past the last node.
    ASSERT_TRUE(OpenMain(MainFile({{3, A}, {4, B | nfLast}, {0, B | nfLast | nfWordEnd}, {0, A}}, 4)));
    EXPECT_TRUE(set_.IsWord("AB"));
    EXPECT_FALSE(set_.IsWord("BA"));
    set_.CloseDictionaries();
    ASSERT_TRUE(OpenMain(MainFile({{3, A}, {60000, B | nfLast}, {0, B | nfLast | nfWordEnd}}, 3)));
    EXPECT_TRUE(set_.IsWord("AB"));
    EXPECT_FALSE(set_.IsWord("BA"));
}

TEST_F(BadInputTest, ListWithoutLastFlagEndsAtTheSectionEnd) {
    ASSERT_TRUE(OpenMain(MainFile({{0, A}, {0, B | nfWordEnd}, {0, C}}, 3)));
    EXPECT_FALSE(set_.IsWord("CC"));
    EXPECT_FALSE(set_.IsWord("ZZZZ"));
}

TEST_F(BadInputTest, CyclesEndWithTheWord) {
    // Every node leads back to the root list: AAAA... walks in a circle.
    ASSERT_TRUE(OpenMain(MainFile({{1, A}, {1, B | nfLast | nfWordEnd}}, 2)));
    EXPECT_TRUE(set_.IsWord(std::string(5000, 'a') + "b"));
    EXPECT_FALSE(set_.IsWord(std::string(5000, 'a')));
}

TEST_F(BadInputTest, SlotCountsBeyondTheFileOrTheFormatAreSafe) {
    // More slots than the file holds: the missing nodes end every list.
    ASSERT_TRUE(OpenMain(MainFile({{2, A}, {0, B | nfWordEnd}}, 65535)));
    EXPECT_TRUE(set_.IsWord("AB"));
    EXPECT_FALSE(set_.IsWord("AC"));
    set_.CloseDictionaries();
    // Negative or impossible slot counts are no main dictionary.
    for (const std::int32_t slots : {-1, -100000, 65536, 0x7FFFFFFF}) {
        EXPECT_FALSE(OpenMain(MainFile({{2, A}, {0, B | nfWordEnd}}, slots))) << slots;
        EXPECT_EQ(set_.SectionCount(), 0u);
    }
}

TEST_F(BadInputTest, NegativeSlotCountOfAFurtherSectionEndsTheDictionary) {
    // A further header whose slot count would lead backwards to the first.
    std::vector<std::uint8_t> file = MainFile({{2, A | nfLast}, {0, B | nfLast | nfWordEnd}}, 2);
    const std::size_t at = file.size();
    file.resize(at + 40, 0);
    DictFile::PutI32(&file[at + 4], -12);
    ASSERT_TRUE(OpenMain(file));
    EXPECT_EQ(set_.SectionCount(), 1u);
    EXPECT_TRUE(set_.IsWord("AB"));
}

TEST_F(BadInputTest, DamagedUserDictionaryHeadersAreNoUserDictionary) {
    const std::string user = dir_.PathOf("USER.DCT");
    ASSERT_GE(set_.CreateUserDictionary(user), 0);
    set_.CloseDictionaries();
    const std::vector<std::uint8_t> good = ReadFileBytes(user);
    const std::size_t header = static_cast<std::size_t>(std::find(good.begin(), good.end(), 0x1A) - good.begin()) + 1;
    for (const std::int32_t nodesUsed : {-1, 65536, 0x7FFFFFFF}) {
        std::vector<std::uint8_t> bad = good;
        DictFile::PutI32(&bad[header], nodesUsed);
        WriteFileBytes(user, bad);
        EXPECT_EQ(set_.OpenUserDictionary(user), -1) << nodesUsed;
        EXPECT_EQ(set_.CreateUserDictionary(user), -1) << nodesUsed;
        EXPECT_EQ(ReadFileBytes(user), bad);
    }
}

// Another process may damage the header of a user dictionary that is open
// here: the next operations read the damaged counts and must cope.
TEST_F(BadInputTest, UserHeaderDamagedWhileOpenTakesNoWords) {
    const std::string user = dir_.PathOf("USER.DCT");
    const std::int16_t id = set_.CreateUserDictionary(user);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(set_.AddUserWord(id, "ox"));
    const std::vector<std::uint8_t> good = ReadFileBytes(user);
    const std::size_t header = static_cast<std::size_t>(std::find(good.begin(), good.end(), 0x1A) - good.begin()) + 1;
    for (const std::int32_t nodesUsed : {0x7FFFFFFF, 0x7FFFFFF0, -5}) {
        std::vector<std::uint8_t> bad = good;
        DictFile::PutI32(&bad[header], nodesUsed);
        WriteFileBytes(user, bad);
        EXPECT_TRUE(set_.AddUserWord(id, "yak")) << nodesUsed;
        EXPECT_EQ(ReadFileBytes(user), bad) << nodesUsed;
        EXPECT_EQ(set_.IsWord("ox"), nodesUsed > 0) << nodesUsed;
        set_.ListUserWords(id);
    }
}

// Found by the fuzz target: a user dictionary whose header says 65445 nodes
// are in use (more than the file holds), followed by tangled nodes. It is
// full, so it refuses words, and lookups and listings still end.
TEST_F(BadInputTest, FuzzFoundOverfullUserDictionaryRefusesWords) {
    const std::vector<std::uint8_t> found = {
        0x54, 0x45, 0x53, 0x53, 0x41, 0x4c, 0x59, 0x20, 0x4d, 0x41, 0x49, 0x4e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x74, 0x68, 0x65, 0xa0, 0x62, 0x79, 0x74, 0x65, 0x20, 0x30, 0x41, 0x2e, 0x00, 0x41,
        0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41,
        0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41,
        0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x41,
        0x49, 0x49, 0x41, 0x49, 0x49, 0x41, 0x49, 0x49, 0x4f, 0x1a, 0xa5, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32,
        0x00, 0x01, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x48, 0x6d, 0x00, 0xc2, 0x67, 0x00, 0x43, 0x00, 0x00, 0xd4, 0xff, 0x00, 0xc2, 0x67, 0x00,
        0x43, 0x00, 0x00, 0xd4, 0xff, 0x00, 0x4b, 0x00, 0x00, 0xcc, 0x03, 0x01, 0x08, 0x00, 0x00, 0xd2, 0x00, 0x00,
        0xc2, 0xde, 0x00, 0x4d, 0x0a, 0x01, 0xd6, 0x87, 0x00, 0x47, 0x0d, 0x01, 0x03, 0xa5, 0x00, 0x0b, 0x0e, 0x01,
        0x4d, 0x0c, 0x01, 0x08, 0x00, 0x00, 0xca, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x43, 0x07,
        0x00, 0x68, 0x30, 0x00, 0x40, 0x0d, 0x00, 0x4e, 0x08, 0x01, 0x00, 0x00, 0x0e, 0x00, 0x41, 0x00, 0x00, 0xe8,
        0x0a, 0x00, 0x41, 0x53, 0x00, 0x00, 0x00, 0x00, 0xd2, 0x06, 0x00, 0x4b, 0x00, 0x00, 0xc6};
    const std::string user = dir_.PathOf("FOUND.DCT");
    WriteFileBytes(user, found);
    const std::int16_t id = set_.OpenUserDictionary(user);
    ASSERT_GE(id, 0);
    EXPECT_EQ(set_.FindUserSection(id)->NodesUsed, 65445);
    EXPECT_TRUE(set_.AddUserWord(id, "CATS"));
    EXPECT_FALSE(set_.IsWord("cats"));
    EXPECT_EQ(ReadFileBytes(user), found);
    set_.ListUserWords(id);
    EXPECT_EQ(set_.FindUserSection(id)->WordCount, DictFile::GetI32(&found[0x6C]));
}

// A user dictionary whose header says more nodes are in use than the file
// holds, and whose lists are tangled, still answers, lists and takes words.
TEST_F(BadInputTest, TangledUserDictionaryStillWorks) {
    const std::string user = dir_.PathOf("USER.DCT");
    const std::int16_t id = set_.CreateUserDictionary(user);
    ASSERT_GE(id, 0);
    TDictSection& section = *set_.FindUserSection(id);
    // Root: A -> itself, B -> past the end; no nfLast anywhere.
    section.WriteNode(1, {1, A | nfWordEnd});
    section.WriteNode(2, {7000, B | nfWordEnd});
    section.WriteNode(3, {2, C | nfWordEnd});
    section.NodesUsed = 40000;
    ASSERT_TRUE(section.WriteHeader());
    EXPECT_TRUE(set_.IsWord("AAAAAAAAC"));
    EXPECT_FALSE(set_.IsWord("BA"));
    const std::vector<std::string> words = set_.ListUserWords(id);
    EXPECT_FALSE(words.empty());
    EXPECT_TRUE(set_.AddUserWord(id, "BAD"));
    EXPECT_TRUE(set_.IsWord("BAD"));
}

// Random bytes after a valid preamble and header, as main and as user
// dictionary. TESSALY_SEED and TESSALY_STEPS make longer runs.
TEST_F(BadInputTest, RandomBytesNeverCrashOrHang) {
    const unsigned seed = static_cast<unsigned>(RunSeed(3u));
    const int rounds = static_cast<int>(RunLength(4) * 50);
    std::mt19937 random(seed);
    int opened = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::uint8_t> file(2 + random() % 400);
        for (auto& byte : file) byte = static_cast<std::uint8_t>(random());
        file[0] = 0x1A;
        // Small counts, so that the header is believed now and then.
        file[1] = static_cast<std::uint8_t>(random() % 100);
        if (file.size() > 17) {
            for (int i = 2; i < 13; ++i) file[static_cast<std::size_t>(i)] = 0;
            file[5] = static_cast<std::uint8_t>(random() % 120);
            file[13] = static_cast<std::uint8_t>(random() % 2);
        }
        WriteFileBytes(path_, file);
        TDictionarySet set;
        opened += set.OpenMainDictionary(path_);
        const std::int16_t id = set.OpenUserDictionary(path_);
        for (const char* word : {"AB", "ABC", "BA'S", "CAB"}) set.IsWord(word);
        set.ListUserWords(id);
        set.AddUserWord(id, "ABACUS");
        if (id >= 0) {
            EXPECT_TRUE(set.IsWord("abacus")) << "seed " << seed << " round " << round;
        }
    }
    EXPECT_GT(opened, 0);
}

} // namespace
