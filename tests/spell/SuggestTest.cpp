#include "spell/Suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "spell/CandidateList.h"
#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"
#include "spell/Phoneme.h"
#include "spell/PhonemeCodes.h"
#include "tests/RandomRun.h"

namespace {

std::string Key(char first, int c1, int c2, int c3) {
    return {first, static_cast<char>(c1), static_cast<char>(c2), static_cast<char>(c3)};
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(LowerMap[static_cast<std::uint8_t>(c)]);
    return s;
}

std::string AsString(const TSoundKey& k) { return {k.begin(), k.end()}; }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
    return s;
}

// ---------------------------------------------------------------- scoring

struct TScoreCase {
    const char* A;
    const char* B;
    int Score;
};

void PrintTo(const TScoreCase& c, std::ostream* out) { *out << c.A << " / " << c.B; }

class SimilarityScoreCases : public ::testing::TestWithParam<TScoreCase> {};

TEST_P(SimilarityScoreCases, ScoresThePair) {
    EXPECT_EQ(SimilarityScore(GetParam().A, GetParam().B), GetParam().Score) << GetParam().A << " / " << GetParam().B;
}

INSTANTIATE_TEST_SUITE_P(Examples, SimilarityScoreCases,
                         ::testing::Values(TScoreCase{"TEH", "THE", 66}, TScoreCase{"RECIEVE", "RECEIVE", 71},
                                           TScoreCase{"ADRESS", "ADDRESS", 92}, TScoreCase{"HELLO", "WORLD", 20},
                                           TScoreCase{"A", "A", 0}, TScoreCase{"AB", "AB", 100},
                                           TScoreCase{"RECEIVE", "RECEIVE", 100}, TScoreCase{"ABC", "XYZ", 0},
                                           TScoreCase{"", "", 0}, TScoreCase{"ABC", "", 0}));

TEST(SimilarityScore, StaysInRangeAndScoresEveryStringAgainstItselfAsFull) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> lengthOf(0, 30), letterOf('A', 'F');
    for (int run = 0; run < 3000; ++run) {
        std::string a(static_cast<std::size_t>(lengthOf(random)), ' ');
        std::string b(static_cast<std::size_t>(lengthOf(random)), ' ');
        for (char& c : a) c = static_cast<char>(letterOf(random));
        for (char& c : b) c = static_cast<char>(letterOf(random));
        const int score = SimilarityScore(a, b);
        ASSERT_GE(score, 0);
        ASSERT_LE(score, 100);
        if (a.size() >= 2) {
            ASSERT_EQ(SimilarityScore(a, a), 100) << a;
        }
        // Letters the two do not share cannot score.
        std::string c = b;
        for (char& ch : c) ch = static_cast<char>(ch + 10);
        ASSERT_EQ(SimilarityScore(a, c), 0);
    }
}

TEST(SoundKey, WorkedExamples) {
    EXPECT_EQ(AsString(SoundKey("ADRESS", "", true)), Key('A', 3, 6, 2));
    EXPECT_EQ(AsString(SoundKey("ADDRESS", "", true)), Key('A', 3, 6, 2));
    EXPECT_EQ(AsString(SoundKey("LETER", "", true)), Key('L', 3, 6, 0));
    EXPECT_EQ(AsString(SoundKey("LETTER", "", true)), Key('L', 3, 6, 0));
    EXPECT_EQ(AsString(SoundKey("BEAR", "", true)), Key('B', 6, 0, 0));
    EXPECT_EQ(AsString(SoundKey("BOREAU", "", true)), Key('B', 6, 0, 0));
}

TEST(SoundKey, KeepsTheFirstCharacterAndOnlyTheFirstOfEachLaterCode) {
    // The first character is kept even when it is a vowel or a code of its own.
    EXPECT_EQ(AsString(SoundKey("ABBA", "", true)), Key('A', 1, 0, 0));
    EXPECT_EQ(AsString(SoundKey("TDT", "", true)), Key('T', 3, 0, 0));
    // Repeats far apart are dropped too: S, T, S, T give 2, 3.
    EXPECT_EQ(AsString(SoundKey("CASTST", "", true)), Key('C', 2, 3, 0));
    EXPECT_EQ(AsString(SoundKey("BRLMN", "", true)), Key('B', 6, 4, 5));
    // Digits map to codes or letters; a letter result is a byte, not a code.
    EXPECT_EQ(AsString(SoundKey("X0", "", true)), Key('X', 'O', 0, 0));
    EXPECT_EQ(AsString(SoundKey("X62", "", true)), Key('X', 1, 4, 0));
    // Apostrophe and hyphen share code 7.
    EXPECT_EQ(AsString(SoundKey("D'-N", "", true)), Key('D', 7, 5, 0));
    EXPECT_EQ(AsString(SoundKey("", "", true)), Key(0, 0, 0, 0));
}

TEST(SoundKey, CompletesAShortKeyFromTheReferenceWhenNotPadded) {
    const std::string ref = Key('A', 3, 6, 2);
    EXPECT_EQ(AsString(SoundKey("A", ref, false)), ref);
    EXPECT_EQ(AsString(SoundKey("AD", ref, false)), ref);
    EXPECT_EQ(AsString(SoundKey("ADT", ref, false)), ref);
    EXPECT_EQ(AsString(SoundKey("ADL", ref, false)), Key('A', 3, 4, 2));
    EXPECT_EQ(AsString(SoundKey("E", ref, false)), Key('E', 3, 6, 2));
    // Only the first 80 characters count.
    EXPECT_EQ(AsString(SoundKey("B" + std::string(79, 'A') + "T", "", true)), Key('B', 0, 0, 0));
    EXPECT_EQ(AsString(SoundKey("B" + std::string(78, 'A') + "T", "", true)), Key('B', 3, 0, 0));
}

struct TCaseCase {
    const char* Suggestion;
    const char* Typed;
    const char* Result;
};

void PrintTo(const TCaseCase& c, std::ostream* out) { *out << c.Suggestion << " typed as " << c.Typed; }

class RestoreCaseCases : public ::testing::TestWithParam<TCaseCase> {};

TEST_P(RestoreCaseCases, TakesTheCaseOfTheTypedWord) {
    std::string s = GetParam().Suggestion;
    RestoreCase(s, GetParam().Typed);
    EXPECT_EQ(s, GetParam().Result) << GetParam().Typed;
}

INSTANTIATE_TEST_SUITE_P(Examples, RestoreCaseCases,
                         ::testing::Values(TCaseCase{"THE", "teh", "the"}, TCaseCase{"THE", "Teh", "The"},
                                           TCaseCase{"THE", "TEH", "THE"}, TCaseCase{"THE", "T3H", "THE"},
                                           TCaseCase{"MCDONALD", "mcDonald", "mcDonald"},
                                           // Letters pair in order; what is not a letter is skipped on both
                                           // sides, the apostrophe counts as a letter.
                                           TCaseCase{"REDO", "Re-do", "Redo"}, TCaseCase{"A LOT", "Alot", "A lot"},
                                           TCaseCase{"A LOT", "alOt", "a lOt"}, TCaseCase{"O'NEIL", "O'neil", "O'neil"},
                                           // A suggestion longer than the typed word keeps small letters at the end.
                                           TCaseCase{"ADDRESS", "ADRESs", "ADDREss"},
                                           // Accented letters: É typed gives a capital, é a small letter.
                                           TCaseCase{"\xC9T\xC9", "\xC9t\xE9", "\xC9t\xE9"},
                                           // F1..F6 (ñ and others) are small letters but are skipped when
                                           // pairing in the typed word, so the capital A pairs with the N.
                                           TCaseCase{"NA",
                                                     "\xF1"
                                                     "A",
                                                     "Na"}));

TEST(FirstLetterAlternatives, RowsOfLettersAndAccentedCapitals) {
    EXPECT_EQ(FirstLetterAlternatives('A'), "EDA\xC0\xC1\xC2\xC3\xC4\xC5\xC6");
    EXPECT_EQ(FirstLetterAlternatives('T'), "YRT");
    EXPECT_EQ(FirstLetterAlternatives('Z'), "XZ");
    EXPECT_EQ(FirstLetterAlternatives(0xC9), FirstLetterAlternatives('E')); // É
    EXPECT_EQ(FirstLetterAlternatives(0x8C), FirstLetterAlternatives('C')); // Œ
    EXPECT_EQ(FirstLetterAlternatives(0x9F), FirstLetterAlternatives('Y')); // Ÿ
    EXPECT_EQ(FirstLetterAlternatives(0xDF), FirstLetterAlternatives('B')); // ß
    EXPECT_EQ(FirstLetterAlternatives(0xDE), FirstLetterAlternatives('P')); // Þ
    // Characters without a row are tried alone.
    for (const std::uint8_t alone : {0x8A, 0xD8, 0xF0, 0x27, 0x2D, 0x35, 0x61})
        EXPECT_EQ(FirstLetterAlternatives(alone), std::string(1, static_cast<char>(alone)));
    // Every row tries its own letter.
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_NE(FirstLetterAlternatives(static_cast<std::uint8_t>(c)).find(c), std::string::npos) << c;
}

// ------------------------------------------------------- the dictionary walk

class SuggestFixture : public ::testing::Test {
protected:
    void OpenMain(const std::vector<std::string>& words, int maxSectionNodes = 64999) {
        const std::string path = dir_.PathOf("MAIN.DCT");
        WriteMainDictionary(path, words, maxSectionNodes);
        ASSERT_TRUE(set_.OpenMainDictionary(path));
    }
    std::int16_t CreateUser() {
        const std::int16_t id = set_.CreateUserDictionary(dir_.PathOf("CUSTOM.DCT"));
        EXPECT_GE(id, 0);
        return id;
    }

    TTempDir dir_;
    TDictionarySet set_;
};

bool AllSmall(const std::string& s) { return s == Lower(s); }
bool AllCapitals(const std::string& s) { return s == Upper(s); }

TEST_F(SuggestFixture, FindsTheTransposedWordInTheCaseItWasTyped) {
    OpenMain({"THE", "THEN", "TEA", "TEN", "TOE", "HEN", "RECEIVE", "ADDRESS"});
    std::vector<std::string> list = set_.SuggestCloseMatch("teh", 10);
    EXPECT_NE(std::find(list.begin(), list.end(), "the"), list.end());
    EXPECT_TRUE(std::all_of(list.begin(), list.end(), AllSmall));

    list = set_.SuggestCloseMatch("Teh", 10);
    EXPECT_NE(std::find(list.begin(), list.end(), "The"), list.end());
    for (const std::string& s : list) EXPECT_TRUE(AllCapitals(s.substr(0, 1)) && AllSmall(s.substr(1))) << s;

    list = set_.SuggestCloseMatch("TEH", 10);
    EXPECT_NE(std::find(list.begin(), list.end(), "THE"), list.end());
    EXPECT_TRUE(std::all_of(list.begin(), list.end(), AllCapitals));

    EXPECT_EQ(set_.SuggestCloseMatch("recieve", 10).front(), "receive");
    EXPECT_EQ(set_.SuggestCloseMatch("Adress", 10).front(), "Address");
}

TEST_F(SuggestFixture, EqualScoresKeepTheOrderOfTheFirstLetterAlternatives) {
    // K tries C, L, J, K in this order; all three words score 66 against KAT,
    // so they come in that order, not in dictionary order.
    OpenMain({"CAT", "KIT", "LAT"});
    EXPECT_EQ(set_.SuggestCloseMatch("kat", 10), (std::vector<std::string>{"cat", "lat", "kit"}));
    // m = 0 still offers the first candidate found; a limit of 2 keeps two.
    EXPECT_EQ(set_.SuggestCloseMatch("kat", 0), (std::vector<std::string>{"cat"}));
    EXPECT_EQ(set_.SuggestCloseMatch("kat", 2), (std::vector<std::string>{"cat", "lat"}));
    EXPECT_TRUE(set_.SuggestCloseMatch("", 10).empty());
}

TEST_F(SuggestFixture, AWordInBothDictionariesComesTwiceAndTheUserWordAFillsTheEnd) {
    OpenMain({"BAT", "BATS"});
    const std::int16_t id = CreateUser();
    ASSERT_TRUE(set_.AddUserWord(id, "bat"));
    const std::vector<std::string> list = set_.SuggestCloseMatch("bta", 20);
    EXPECT_EQ(std::count(list.begin(), list.end(), "bat"), 2);
    // The one-letter word A of the user dictionary sits in the root list: it
    // is offered once for every first letter tried (B tries P V N B and ß),
    // scores 0 and so comes last.
    const auto firstA = std::find(list.begin(), list.end(), "a");
    EXPECT_EQ(std::count(list.begin(), list.end(), "a"), 5);
    EXPECT_EQ(list.end() - firstA, 5);
    EXPECT_EQ(set_.SuggestCloseMatch("bta", 20), list);
}

// A suggestion call reads the user dictionary's nodes into memory once; a
// word another instance adds to the same file must still come up in the next
// call of every method, and one added between calls of the same set too.
TEST_F(SuggestFixture, UserWordsAddedBetweenCallsAreSuggestedByEveryMethod) {
    OpenMain({"BAT"});
    const std::int16_t id = CreateUser();
    TDictionarySet other;
    ASSERT_TRUE(other.OpenMainDictionary(dir_.PathOf("MAIN.DCT")));
    const std::int16_t otherId = other.OpenUserDictionary(dir_.PathOf("CUSTOM.DCT"));
    ASSERT_GE(otherId, 0);
    using TMethod = const std::vector<std::string>& (TDictionarySet::*)(std::string_view, std::uint8_t);
    const auto offers = [this](TMethod method, const std::string& typed, const std::string& word) {
        const std::vector<std::string> list = (set_.*method)(typed, 20);
        return std::find(list.begin(), list.end(), word) != list.end();
    };
    for (const TMethod method :
         {&TDictionarySet::SuggestCloseMatch, &TDictionarySet::SuggestPhoneme, &TDictionarySet::SuggestRanked}) {
        EXPECT_FALSE(offers(method, "bott", "bott"));
    }
    ASSERT_TRUE(other.AddUserWord(otherId, "bot"));
    ASSERT_TRUE(set_.AddUserWord(id, "batch"));
    for (const TMethod method :
         {&TDictionarySet::SuggestCloseMatch, &TDictionarySet::SuggestPhoneme, &TDictionarySet::SuggestRanked}) {
        EXPECT_TRUE(offers(method, "bott", "bot"));
        EXPECT_TRUE(offers(method, "batc", "batch"));
    }
    // Words added after suggestion calls are found by lookups as well.
    ASSERT_TRUE(other.AddUserWord(otherId, "botany"));
    EXPECT_TRUE(set_.IsWord("botany"));
}

TEST_F(SuggestFixture, OffersTwoWordsRunTogetherAsASplit) {
    OpenMain({"LOT", "THE", "CAT", "CATS", "DOG"});
    std::vector<std::string> list = set_.SuggestCloseMatch("alot", 10);
    EXPECT_NE(std::find(list.begin(), list.end(), "a lot"), list.end());
    list = set_.SuggestCloseMatch("TheCat", 10);
    EXPECT_NE(std::find(list.begin(), list.end(), "The Cat"), list.end());
    // Single letters other than A and I never stand alone at either end,
    // although IsWord passes them: no "c atdog" or "catdo g".
    list = set_.SuggestCloseMatch("catdog", 10);
    EXPECT_NE(std::find(list.begin(), list.end(), "cat dog"), list.end());
    for (const std::string& s : list) {
        const auto space = s.find(' ');
        if (space != std::string::npos) {
            EXPECT_TRUE(space > 1 && s.size() - space > 2) << s;
        }
    }
    EXPECT_EQ(set_.SuggestPhoneme("thecat", 10).front(), "the cat");
}

// "children's" lies deep enough for the walk; "it's", "women's" and "dog's"
// are not reached by it (the apostrophe's sound code turns the branch away).
TEST_F(SuggestFixture, OffersStoredPossessivesTypedWithoutTheirApostropheOnce) {
    OpenMain({"CHILDREN", "CHILDREN'S", "IT", "ITS", "IT'S", "WOMEN", "WOMEN'S", "DOG", "DOG'S", "MEN"});
    const struct {
        const char* Typed;
        const char* Possessive;
    } cases[] = {{"childrens", "children's"}, {"itss", "it's"}, {"womens", "women's"}, {"Dogs", "Dog's"}};
    for (const bool phoneme : {false, true}) {
        for (const auto& c : cases) {
            const std::vector<std::string> list =
                phoneme ? set_.SuggestPhoneme(c.Typed, 10) : set_.SuggestCloseMatch(c.Typed, 10);
            EXPECT_EQ(std::count(list.begin(), list.end(), c.Possessive), 1) << c.Typed << (phoneme ? " phoneme" : "");
        }
    }
    // Only a word in S is taken for a possessive, only a doubled S loses an S,
    // and only a stored possessive is offered, though the lookup's 's rule
    // passes "its's" and "men's" too.
    const struct {
        const char* Typed;
        const char* NotOffered;
    } others[] = {{"womenz", "women's"}, {"womenes", "women's"}, {"itss", "its's"}, {"mens", "men's"}};
    for (const auto& c : others) {
        const std::vector<std::string> list = set_.SuggestCloseMatch(c.Typed, 10);
        EXPECT_EQ(std::count(list.begin(), list.end(), c.NotOffered), 0) << c.Typed;
    }
}

TEST_F(SuggestFixture, PhonemeMethodRanksBySoundWhereCloseMatchRanksBySpelling) {
    OpenMain({"SITYE", "CITY"});
    // SITYE shares more letters with SITY, CITY sounds the same (s before I).
    EXPECT_EQ(set_.SuggestCloseMatch("sity", 10), (std::vector<std::string>{"sitye", "city"}));
    EXPECT_EQ(set_.SuggestPhoneme("sity", 10), (std::vector<std::string>{"city", "sitye"}));
}

TEST_F(SuggestFixture, ALongWordCountsAsItsFirst25Characters) {
    const std::string word = "CHARACTERISATIONALLYWORDS"; // 25 letters
    OpenMain({word, "CHARACTER"});
    const std::vector<std::string> cut = set_.SuggestCloseMatch("charactarisationallywords", 10);
    EXPECT_EQ(set_.SuggestCloseMatch("charactarisationallywordsxyz", 10), cut);
    EXPECT_EQ(cut.front(), "characterisationallywords");
}

TEST_F(SuggestFixture, WordsLongerThanACandidateHoldsAreNotOfferedCutShort) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
    ASSERT_EQ(thirty.size(), 30u);
    OpenMain({thirty, thirty + "E", "ABC"});
    const std::vector<std::string> list = set_.SuggestCloseMatch("abcd", 20);
    EXPECT_NE(std::find(list.begin(), list.end(), Lower(thirty)), list.end());
    // The 31-letter word is not offered, and neither is a cut copy of it.
    EXPECT_EQ(std::count(list.begin(), list.end(), Lower(thirty)), 1);
    for (const std::string& s : list) EXPECT_LE(s.size(), 30u);
}

TEST_F(SuggestFixture, ADictionaryWhoseListsLoopBackStillAnswers) {
    // Every node is a word end, no list ends and every child points back at
    // the root list: a walk that trusted the file would never end.
    constexpr int nodeCount = 60;
    std::vector<std::uint8_t> file = {'X', 0x1A};
    const std::int32_t header[] = {nodeCount, nodeCount, 1};
    for (const std::int32_t field : header)
        for (int b = 0; b < 4; ++b) file.push_back(static_cast<std::uint8_t>(field >> (8 * b)));
    file.push_back(1);                                          // IsMain
    for (int b = 0; b < 4; ++b) file.push_back(b == 0 ? 2 : 0); // HeaderPos
    for (int i = 0; i < nodeCount; ++i) {
        file.push_back(1); // Child = 1
        file.push_back(0);
        file.push_back(static_cast<std::uint8_t>(0x80 | (i % 26))); // word end, letter, not last
    }
    const std::string path = dir_.PathOf("LOOP.DCT");
    WriteFileBytes(path, file);
    ASSERT_TRUE(set_.OpenMainDictionary(path));
    for (const std::string word : {"teh", "sity", "aeiou", "bcdfg"}) {
        EXPECT_LE(set_.SuggestCloseMatch(word, 10).size(), 10u);
        EXPECT_LE(set_.SuggestPhoneme(word, 10).size(), 10u);
        EXPECT_FALSE(set_.ResultList.empty());
    }
}

// The walk over the tries against a plain model over the word list: a word
// is offered for first letter X when it starts with X and every shorter
// prefix of at least one letter keeps the word's sound key; candidates come
// in first-letter, then dictionary order, then the splits, then the
// possessives not offered yet, and the list keeps the best m in a stable
// order.
class SuggestModel {
public:
    // Sibling lists are in letter-code order, which puts the apostrophe after Z.
    static bool InLetterCodeOrder(const std::string& l, const std::string& r) {
        return std::lexicographical_compare(l.begin(), l.end(), r.begin(), r.end(), [](char a, char b) {
            return LetterCodeMap[static_cast<std::uint8_t>(a)] < LetterCodeMap[static_cast<std::uint8_t>(b)];
        });
    }

    explicit SuggestModel(std::vector<std::string> words) : words_(std::move(words)) {
        // The lookup passes any single character, alone or with 's forms, so
        // dictionaries store none of these.
        std::erase_if(words_, [](std::string w) {
            while (w.ends_with("'S")) w.resize(w.size() - 2);
            return w.size() < 2;
        });
        std::sort(words_.begin(), words_.end(), InLetterCodeOrder);
        words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
    }

    // m of at least 1.
    std::vector<std::string> Suggest(const std::string& typed, int m, bool phoneme) const {
        const std::string word = Upper(typed);
        const auto score = [&](const std::string& candidate) {
            if (phoneme)
                return SimilarityScore(PhonemeString(candidate).substr(0, 30), PhonemeString(word).substr(0, 30));
            std::string bare = candidate;
            std::erase(bare, '\'');
            return SimilarityScore(bare, word);
        };
        std::vector<std::pair<std::string, int>> offered;
        TSoundKey target = SoundKey(word, "", true);
        for (const char first : FirstLetterAlternatives(static_cast<std::uint8_t>(word[0]))) {
            target[0] = first;
            const std::string ref(target.begin(), target.end());
            for (const std::string& w : words_) {
                bool reached = w[0] == first;
                for (std::size_t n = 1; n < w.size() && reached; ++n)
                    reached = SoundKey(w.substr(0, n), ref, false) == target;
                if (reached) offered.emplace_back(w, score(w));
            }
        }
        const int from = word[0] == 'A' || word[0] == 'I' ? 1 : 2;
        const int to = static_cast<int>(word.size()) - (word.back() == 'A' || word.back() == 'I' ? 1 : 2);
        for (int d = from; d <= to; ++d) {
            const std::string head = word.substr(0, d), tail = word.substr(d);
            if (IsWord(head) && IsWord(tail)) {
                const std::string split = head + " " + tail;
                offered.emplace_back(split, score(split));
            }
        }
        // A word in S without an apostrophe: its stem + 'S, and for a word in
        // SS, the stem before the SS + 'S, when stored.
        if (word.size() >= 3 && word.ends_with('S') && word.find('\'') == std::string::npos) {
            for (const std::string& stem : {word.substr(0, word.size() - 1), word.substr(0, word.size() - 2)}) {
                if (stem.size() < 2 || (stem.size() == word.size() - 2 && !word.ends_with("SS"))) continue;
                const std::string possessive = stem + "'S";
                const bool offeredAlready = std::any_of(offered.begin(), offered.end(),
                                                        [&](const auto& entry) { return entry.first == possessive; });
                const bool stored = std::binary_search(words_.begin(), words_.end(), possessive, InLetterCodeOrder);
                if (stored && !offeredAlready) offered.emplace_back(possessive, score(possessive));
            }
        }
        std::stable_sort(offered.begin(), offered.end(),
                         [](const auto& l, const auto& r) { return l.second > r.second; });
        std::vector<std::string> result;
        for (int k = 0; k < m && k < static_cast<int>(offered.size()); ++k) {
            result.push_back(offered[static_cast<std::size_t>(k)].first);
            RestoreCase(result.back(), typed);
        }
        return result;
    }

private:
    bool IsWord(const std::string& s) const {
        if (s.size() < 2 || std::binary_search(words_.begin(), words_.end(), s, InLetterCodeOrder)) return true;
        return s.ends_with("'S") && IsWord(s.substr(0, s.size() - 2));
    }

    std::vector<std::string> words_;
};

TEST_F(SuggestFixture, WalkAgreesWithAPlainModelOnRandomDictionaries) {
    const int runs = static_cast<int>(RunLength(40));
    const unsigned seed = static_cast<unsigned>(RunSeed(5u));
    std::mt19937 random(seed);
    // Few letters, so that words share prefixes and sound codes; apostrophes,
    // which close match leaves out of its score. Every other run takes the
    // letters whose sound rules look furthest around them (C, G, H, P, W...),
    // so that the scores' bounds and the phonemes carried over from word to
    // word meet the rules' contexts.
    const std::string letterSets[] = {"ABDEIKLST'", "ACEGHNOPRSTUWY"};
    std::uniform_int_distribution<int> lengthOf(1, 7), countOf(1, 300), limitOf(1, 40);
    for (int run = 0; run < runs; ++run) {
        const std::string& letters = letterSets[run % 2];
        std::uniform_int_distribution<std::size_t> letterOf(0, letters.size() - 1);
        const auto randomWord = [&] {
            std::string w(static_cast<std::size_t>(lengthOf(random)), ' ');
            for (char& c : w) c = letters[letterOf(random)];
            return w;
        };
        std::vector<std::string> words(static_cast<std::size_t>(countOf(random)));
        for (std::string& w : words) w = randomWord();
        // At least one word the compiler stores.
        words.front() += "AB";
        TTempDir runDir;
        TDictionarySet runSet;
        WriteMainDictionary(runDir.PathOf("R.DCT"), words);
        ASSERT_TRUE(runSet.OpenMainDictionary(runDir.PathOf("R.DCT")));
        const SuggestModel model(words);
        for (int probe = 0; probe < 10; ++probe) {
            std::string typed = randomWord();
            typed = Lower(typed);
            const int m = limitOf(random);
            const auto limit = static_cast<std::uint8_t>(m);
            ASSERT_EQ(runSet.SuggestCloseMatch(typed, limit), model.Suggest(typed, m, false))
                << "seed " << seed << " run " << run << " word " << typed << " limit " << m;
            ASSERT_EQ(runSet.SuggestPhoneme(typed, limit), model.Suggest(typed, m, true))
                << "seed " << seed << " run " << run << " word " << typed << " limit " << m;
        }
    }
}

// The phoneme codes of a main section's words are kept by word number as
// walks first meet them. Walked in order, the k-th word met has number k,
// every word has one, and its codes are its own, whether translated on the
// spot or kept from before; a section is its own count, whatever its lists
// share with other sections.
TEST_F(SuggestFixture, SectionPhonemesNumberTheWordsInWalkOrderAndKeepTheirCodes) {
    std::mt19937 random(static_cast<unsigned>(RunSeed(7u)));
    const std::string letters = "ACEGHNOPRSTUWY'";
    std::uniform_int_distribution<std::size_t> letterOf(0, letters.size() - 1), lengthOf(2, 9);
    std::vector<std::string> words(400);
    for (std::string& w : words) {
        w.resize(lengthOf(random));
        for (char& c : w) c = letters[letterOf(random)];
    }
    words.push_back(std::string(40, 'A')); // longer than any suggestion
    OpenMain(words, 300);
    ASSERT_GT(set_.SectionCount(), 2u);
    TPhonemeTranslator translator;
    for (std::size_t s = 0; s < set_.SectionCount(); ++s) {
        TSectionPhonemes* codes = set_.SectionPhonemes(s);
        ASSERT_NE(codes, nullptr) << s;
        const TDictSection& section = set_.Section(s);
        for (int pass = 0; pass < 2; ++pass) {
            std::uint32_t met = 0, shortWords = 0;
            std::string prefix;
            const auto walk = [&](auto&& self, int list, std::uint32_t first) -> void {
                for (int i = list; section.HasNode(i); ++i) {
                    const TDictNode node = section.ReadNode(i);
                    prefix.push_back(static_cast<char>(LetterAlphabet[node.Letter()]));
                    const std::uint32_t number = first + codes->WordsFrom(list) - codes->WordsFrom(i);
                    if (node.IsWordEnd()) {
                        ASSERT_EQ(number, met++) << prefix;
                        if (prefix.size() <= TCandidateList::MaxWordLength) {
                            ++shortWords;
                            ASSERT_EQ(codes->Codes(number, prefix, translator), PhonemeString(prefix)) << prefix;
                        }
                    }
                    if (node.Child != 0) self(self, node.Child, number + (node.IsWordEnd() ? 1 : 0));
                    prefix.pop_back();
                    if (node.IsLast()) break;
                }
            };
            walk(walk, 1, 0);
            EXPECT_EQ(met, codes->WordsFrom(1)) << s;
            // Translated on the first pass and read back on the second.
            EXPECT_EQ(codes->KeptWords(), shortWords) << s << " pass " << pass;
        }
    }
}

// Suggestion lists with kept phoneme codes against the plain model, which
// translates every word: while the codes fill up, once every word met has
// them, over several sections, and in a set that closed its dictionary and
// opened another, whose words are numbered anew.
TEST(SuggestPhonemes, KeptCodesGiveTheListsOfWordsTranslatedEachTime) {
    const int runs = static_cast<int>(RunLength(12));
    const unsigned seed = static_cast<unsigned>(RunSeed(9u));
    std::mt19937 random(seed);
    const std::string letters = "ACEGHNOPRSTUWY'";
    std::uniform_int_distribution<std::size_t> letterOf(0, letters.size() - 1), lengthOf(1, 8);
    std::uniform_int_distribution<int> countOf(50, 600), limitOf(1, 30);
    const auto randomWord = [&] {
        std::string w(lengthOf(random), ' ');
        for (char& c : w) c = letters[letterOf(random)];
        return w;
    };
    TDictionarySet set;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::string> words(static_cast<std::size_t>(countOf(random)));
        for (std::string& w : words) w = randomWord();
        words.front() += "AB"; // at least one word the compiler stores
        TTempDir runDir;
        WriteMainDictionary(runDir.PathOf("R.DCT"), words, run % 2 == 0 ? 150 : 64999);
        set.CloseDictionaries();
        ASSERT_TRUE(set.OpenMainDictionary(runDir.PathOf("R.DCT")));
        const SuggestModel model(words);
        std::vector<std::string> probes(8);
        for (std::string& p : probes) p = Lower(randomWord());
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& typed : probes) {
                const int m = limitOf(random);
                ASSERT_EQ(set.SuggestPhoneme(typed, static_cast<std::uint8_t>(m)), model.Suggest(typed, m, true))
                    << "seed " << seed << " run " << run << " pass " << pass << " word " << typed;
            }
    }
}

} // namespace
