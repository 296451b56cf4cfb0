#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// One letter-to-sound rule: the letters of Match, seen with the Left context
// before them and the Right context after them, sound as Output. The context
// characters are explained in Phoneme.cpp.
struct TPhonemeRule {
    std::string_view Left;
    std::string_view Match;
    std::string_view Right;
    std::string_view Output;
};

constexpr std::size_t PhonemeRuleCount = 381;
using TPhonemeRuleTable = std::array<TPhonemeRule, PhonemeRuleCount>;

// The rules in the order they are tried. Rules are numbered from 1, so rule n
// is PhonemeRules[n - 1]. The first group handles the characters that are not
// letters; then comes one group per letter A..Z, each ending with an empty
// rule that stops the search inside its group.
extern const TPhonemeRuleTable PhonemeRules;

// For each letter A..Z, the number of the first rule whose Match begins with
// it: the rule where the search for that letter starts.
using TRuleIndex = std::array<int, 26>;
extern const TRuleIndex RuleIndex;
