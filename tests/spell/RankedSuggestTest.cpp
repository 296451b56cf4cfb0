#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "spell/DictionarySet.h"
#include "tests/RandomRun.h"

namespace {

class RankedSuggest : public ::testing::Test {
protected:
    // A set holding words (capitals) as its main dictionary.
    std::vector<std::string> Suggest(const std::vector<std::string>& words, const std::string& typed, int m = 10) {
        Open(set_, "MAIN.DCT", words);
        return set_.SuggestRanked(typed, static_cast<std::uint8_t>(m));
    }

    void Open(TDictionarySet& set, const std::string& name, const std::vector<std::string>& words) {
        WriteMainDictionary(dir_.PathOf(name), words);
        ASSERT_TRUE(set.OpenMainDictionary(dir_.PathOf(name)));
    }

    TTempDir dir_;
    TDictionarySet set_;
};

struct TRankCase {
    const char* Why;
    std::vector<std::string> Words;
    const char* Typed;
    const char* First;
};

// Each slip the model knows puts the word it explains in front of words one
// plain edit away.
TEST_F(RankedSuggest, TheSlipTheModelKnowsComesFirst) {
    const std::vector<TRankCase> cases = {
        {"swapped letters", {"TE", "TEA", "TED", "TEE", "TEN", "THE"}, "teh", "the"},
        {"a letter undoubled", {"DRESS", "ADDRESS", "ADORES"}, "adress", "address"},
        {"a vowel for a vowel", {"DESPERATE", "SEPARATE", "SERRATE"}, "seperate", "separate"},
        {"a vowel left out", {"THY", "THAT"}, "tht", "that"},
        {"an apostrophe left out", {"DENT", "DONE", "DON'T", "FONT"}, "dont", "don't"},
        {"the first letter kept", {"DOG", "BAG"}, "bog", "bag"},
        {"a word before two words", {"A", "LOT", "ALLOT"}, "alot", "allot"},
        {"the case typed", {"TE", "THE"}, "Teh", "The"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TRankCase& c = cases[i];
        TDictionarySet set;
        Open(set, std::to_string(i) + ".DCT", c.Words);
        const std::vector<std::string> list = set.SuggestRanked(c.Typed, 10);
        ASSERT_FALSE(list.empty()) << c.Why;
        EXPECT_EQ(list.front(), c.First) << c.Why;
    }
}

TEST_F(RankedSuggest, CommonWordsWinATieAndFrequentOnesWinOne) {
    const std::vector<std::string> words = {"CAT", "COT"};
    EXPECT_EQ(Suggest(words, "cit").front(), "cat"); // found first
    TDictionarySet common, frequent;
    Open(common, "COMMON.DCT", {"COT"});
    set_.CommonWords = &common;
    EXPECT_EQ(set_.SuggestRanked("cit", 10).front(), "cot");
    set_.CommonWords = nullptr;
    Open(frequent, "FREQUENT.DCT", {"COT"});
    set_.FrequentWords = &frequent;
    EXPECT_EQ(set_.SuggestRanked("cit", 10).front(), "cot");
    // Frequency does not outweigh a slip the model knows well: "adress" is
    // "address" with a letter undoubled, "adores" two plain edits away.
    TDictionarySet slips, frequentSlips;
    Open(slips, "SLIPS.DCT", {"ADDRESS", "ADORES"});
    Open(frequentSlips, "FREQUENTSLIPS.DCT", {"ADORES"});
    slips.FrequentWords = &frequentSlips;
    EXPECT_EQ(slips.SuggestRanked("adress", 10), (std::vector<std::string>{"address", "adores"}));
    // Two words are as common as the rarer of them: "in fact" is listed
    // though the lists hold no "in fact", and a single letter counts as
    // listed ("a lot").
    TDictionarySet splits, commonSplits;
    // "infaxts" and "halot" are rare words a slip or two away.
    Open(splits, "SPLITS.DCT", {"IN", "FACT", "INFAXTS", "LOT", "HALOT"});
    Open(commonSplits, "COMMONSPLITS.DCT", {"IN", "FACT", "LOT"});
    splits.CommonWords = &commonSplits;
    splits.FrequentWords = &commonSplits;
    EXPECT_EQ(splits.SuggestRanked("infact", 10).front(), "in fact");
    const std::vector<std::string> aLot = splits.SuggestRanked("alot", 10);
    const auto split = std::find(aLot.begin(), aLot.end(), "a lot");
    const auto rare = std::find(aLot.begin(), aLot.end(), "halot");
    ASSERT_NE(rare, aLot.end());
    EXPECT_LT(split, rare);
}

TEST_F(RankedSuggest, OffersEachWordOnceNeverTheWordTypedAndAtMostM) {
    const std::vector<std::string> words = {"CAT", "CAST", "CART", "COAT", "CHAT", "SCAT"};
    const std::vector<std::string> list = Suggest(words, "cat", 3);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
    EXPECT_EQ(std::count(list.begin(), list.end(), "cat"), 0);
    // A word in the user dictionary as well comes once.
    ASSERT_GE(set_.CreateUserDictionary(dir_.PathOf("USER.DCT")), 0);
    ASSERT_TRUE(set_.AddUserWord(2, "CAST"));
    const std::vector<std::string> again = set_.SuggestRanked("cst", 20);
    EXPECT_EQ(std::count(again.begin(), again.end(), "cast"), 1);
    // As the other methods: one suggestion even for m = 0, none for nothing.
    EXPECT_EQ(set_.SuggestRanked("cst", 0).size(), 1u);
    EXPECT_TRUE(set_.SuggestRanked("", 10).empty());
}

// Plain restricted edit distance, the simple model of the trie search.
int Edits(const std::string& a, const std::string& b) {
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Every word within two edits that begins with the first or the second
// letter typed is offered, and every word that is the typed one with another
// first letter or a letter in front, whatever the dictionary (small enough
// that the list has room for all).
TEST_F(RankedSuggest, OffersEveryWordWithinTwoEdits) {
    const int runs = static_cast<int>(RunLength(60));
    const unsigned seed = static_cast<unsigned>(RunSeed(7u));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lengthOf(2, 6), letterOf(0, 3);
    const auto randomWord = [&] {
        std::string w(static_cast<std::size_t>(lengthOf(random)), 'A');
        for (char& c : w) c = static_cast<char>('A' + letterOf(random));
        return w;
    };
    for (int run = 0; run < runs; ++run) {
        std::set<std::string> words;
        while (words.size() < 12) words.insert(randomWord());
        const std::string typed = randomWord();
        TDictionarySet set;
        Open(set, std::to_string(run) + ".DCT", {words.begin(), words.end()});
        const std::vector<std::string> list = set.SuggestRanked(typed, 255);
        std::set<std::string> offered;
        for (std::string s : list) {
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            offered.insert(s);
        }
        for (const std::string& w : words) {
            const bool near = Edits(typed, w) <= 2 && (w[0] == typed[0] || w[0] == typed[1]);
            const bool newFirst = w.substr(1) == typed.substr(1) || w.substr(1) == typed;
            const bool reachable = w != typed && (near || newFirst);
            if (reachable) {
                EXPECT_TRUE(offered.contains(w)) << "seed " << seed << " typed " << typed << " missing " << w;
            }
        }
    }
}

} // namespace
