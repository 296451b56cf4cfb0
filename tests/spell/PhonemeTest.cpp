#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "spell/Phoneme.h"
#include "spell/PhonemeRules.h"
#include "tests/RandomRun.h"

namespace {

struct TPhonemeCase {
    const char* Word;
    const char* Phonemes;
};

void PrintTo(const TPhonemeCase& c, std::ostream* out) { *out << c.Word; }

class PhonemeStringCases : public ::testing::TestWithParam<TPhonemeCase> {};

TEST_P(PhonemeStringCases, TranslatesTheWord) {
    EXPECT_EQ(PhonemeString(GetParam().Word), GetParam().Phonemes) << GetParam().Word;
}

INSTANTIATE_TEST_SUITE_P(Examples, PhonemeStringCases,
                         ::testing::Values(
                             // Words that sound alike translate alike.
                             TPhonemeCase{"PHONE", "fOWn "}, TPhonemeCase{"FONE", "fOWn "},
                             TPhonemeCase{"RIGHT", "rAYt "}, TPhonemeCase{"RITE", "rAYt "},
                             TPhonemeCase{"WRITE", "rAYt "},
                             // Rules that need the edge of the word before their letters.
                             TPhonemeCase{"THE", "DHAX "}, TPhonemeCase{"ONE", "wAHn "}, TPhonemeCase{"I", "AY "},
                             TPhonemeCase{"KNIGHT", "nAYt "},
                             // A left context of several characters is matched leftwards (rule 98).
                             TPhonemeCase{"THEW", "THUW "},
                             // 'S after a voiced consonant; small letters are capitalised first.
                             TPhonemeCase{"DOG'S", "dAAgz "}, TPhonemeCase{"dog's", "dAAgz "},
                             // Hyphen and a lone apostrophe give nothing, punctuation a space,
                             // characters outside the table nothing.
                             TPhonemeCase{"CAT-DOG", "kAEtdAAg "}, TPhonemeCase{"CAT'", "kAEt "},
                             TPhonemeCase{"A,B.C?D!", "AE b k d  "}, TPhonemeCase{"B*B", "bb "},
                             // The right context "'" of rule 285 fits nothing, so the S of WASN'T
                             // is plain s (the rule would give zAXn).
                             TPhonemeCase{"WASN'T", "wAAsnt "},
                             // Digits and accented letters read as their plain letters.
                             TPhonemeCase{"F0NE", "fOWn "}, TPhonemeCase{"\xD0OG", "dAAg "},
                             TPhonemeCase{"\xDEHONE", "fOWn "}, TPhonemeCase{"ph\xD6ne", "fOWn "},
                             // The % ending class: ER, ES, ED, ING, ELY or a lone E.
                             TPhonemeCase{"MATED", "mEYtIHd "}, TPhonemeCase{"MATING", "mEYtIHNG "},
                             TPhonemeCase{"MATELY", "mEYtlIY "}, TPhonemeCase{"MATE", "mEYt "},
                             TPhonemeCase{"MAT", "mAEt "}, TPhonemeCase{"", " "}));

// Rules must be where the index says, and every group must be closed by an
// empty rule: otherwise the search for one letter runs into the next group.
TEST(PhonemeRules, GroupsStartWhereTheIndexSaysAndEndWithAnEmptyRule) {
    const int expected[26] = {12,  48,  54,  66,  76,  129, 132, 143, 150, 179, 181, 184, 190,
                              193, 202, 251, 257, 261, 264, 288, 314, 350, 353, 366, 368, 380};
    ASSERT_EQ(PhonemeRules.size(), 381u);
    for (int letter = 0; letter < 26; ++letter) {
        const char c = static_cast<char>('A' + letter);
        EXPECT_EQ(RuleIndex[letter], expected[letter]) << c;
        std::size_t r = static_cast<std::size_t>(RuleIndex[letter] - 1);
        // Rule 11 closes the group of the characters that are not letters.
        EXPECT_TRUE(PhonemeRules[r - 1].Match.empty()) << c;
        for (; r < PhonemeRules.size() && !PhonemeRules[r].Match.empty(); ++r)
            EXPECT_EQ(PhonemeRules[r].Match.front(), c) << "rule " << r + 1;
        EXPECT_LT(r, PhonemeRules.size()) << c;
        EXPECT_TRUE(PhonemeRules[r].Left.empty() && PhonemeRules[r].Right.empty() && PhonemeRules[r].Output.empty())
            << "rule " << r + 1;
    }
    for (const TPhonemeRule& rule : PhonemeRules) {
        for (std::string_view field : {rule.Left, rule.Match, rule.Right, rule.Output}) EXPECT_LE(field.size(), 6u);
    }
}

TEST(PhonemeString, EndsWithTheEdgeSpaceUnlessTheWordFillsEightyCharacters) {
    // B gives b, so the output follows the length of the word.
    EXPECT_EQ(PhonemeString(std::string(79, 'B')), std::string(79, 'b') + " ");
    EXPECT_EQ(PhonemeString(std::string(80, 'B')), std::string(80, 'b'));
    // Only the first 80 characters are translated.
    EXPECT_EQ(PhonemeString(std::string(80, 'B') + "XYZ"), std::string(80, 'b'));
    // X gives two codes each; the output is cut at 80.
    std::string ks;
    while (ks.size() < 80) ks += "ks";
    EXPECT_EQ(PhonemeString(std::string(60, 'X')), ks);
}

// Arbitrary bytes never break the translation, case never matters and the
// result always stays within its limit. The run length comes from
// TESSALY_STEPS so that longer runs can be made by hand.
TEST(PhonemeString, ArbitraryBytesStayWithinLimitsAndIgnoreCase) {
    const int runs = static_cast<int>(RunLength(2000));
    const unsigned seed = static_cast<unsigned>(RunSeed(3u));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lengthOf(0, 100), byteOf(0, 255), letterOf(0, 25);
    for (int run = 0; run < runs; ++run) {
        std::string bytes(static_cast<std::size_t>(lengthOf(random)), '\0');
        for (char& c : bytes) c = static_cast<char>(byteOf(random));
        const std::string phonemes = PhonemeString(bytes);
        ASSERT_LE(phonemes.size(), PhonemeMaxLength) << "seed " << seed << " run " << run;

        std::string upper(static_cast<std::size_t>(lengthOf(random) % 20), '\0');
        for (char& c : upper) c = static_cast<char>('A' + letterOf(random));
        std::string lower = upper;
        for (char& c : lower) c = static_cast<char>(c + ('a' - 'A'));
        ASSERT_EQ(PhonemeString(upper), PhonemeString(lower)) << upper;
        ASSERT_FALSE(PhonemeString(upper).empty());
        EXPECT_EQ(PhonemeString(upper).back(), ' ') << upper;
    }
}

// A translator reuses what words met one after another share; it must give
// exactly PhonemeString's result whatever came before. Words from few
// letters share long beginnings, and the letters are chosen so that rules
// with long contexts (endings, runs of vowels or consonants) come up.
TEST(PhonemeTranslator, GivesPhonemeStringsResultForWordsInAnyOrder) {
    const int runs = static_cast<int>(RunLength(20000));
    const unsigned seed = static_cast<unsigned>(RunSeed(5u));
    std::mt19937 random(seed);
    const std::string letters = "AEIOUYBCDGHLNRSTW' ";
    std::uniform_int_distribution<int> lengthOf(0, 12), letterOf(0, static_cast<int>(letters.size()) - 1),
        keepOf(0, 12);
    TPhonemeTranslator translator;
    std::string word;
    for (int run = 0; run < runs; ++run) {
        // Keep a beginning of the last word, as a walk of a trie does, or
        // start over.
        word.resize(std::min<std::size_t>(word.size(), static_cast<std::size_t>(keepOf(random))));
        for (int n = lengthOf(random); n > 0; --n) word += letters[static_cast<std::size_t>(letterOf(random))];
        const std::string phonemes(translator.Translate(word));
        ASSERT_EQ(phonemes, PhonemeString(word)) << "seed " << seed << " run " << run << " " << word;
    }
    // Past the longest part translated, the cut must be the same too.
    for (const std::size_t length : {79u, 80u, 81u, 85u, 80u, 3u}) {
        const std::string longWord(length, 'E');
        ASSERT_EQ(translator.Translate(longWord), PhonemeString(longWord)) << length;
    }
}

} // namespace
