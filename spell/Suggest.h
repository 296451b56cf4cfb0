#pragma once

// Suggestions for a word that is not in the dictionaries. The search itself
// is TDictionarySet::SuggestCloseMatch / SuggestPhoneme (defined in
// Suggest.cpp); these are the pieces it scores and prunes with.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDictionarySet;

// Sound codes of the sound key: consonants that sound alike share a code
// (the bytes 01..07, not digit characters); digits and accented vowels fold
// onto plain letters.
extern const std::array<std::uint8_t, 256> SoundCodeMap;

// A word's sound key: its first character, then the codes of the first three
// distinct sounds after it. Suggestions only walk into trie branches whose
// key agrees with the misspelt word's.
using TSoundKey = std::array<char, 4>;

// Vowels, vowel-like letters and H, W, Y carry little of a word's sound; the
// sound key leaves them out after the first character.
extern const std::bitset<256> KeyDropSet;

// Builds a sound key one character at a time, so that the trie walk extends
// its prefix's key by the one letter it adds instead of recomputing it.
class TSoundKeyBuilder {
public:
    void Add(std::uint8_t byte) {
        if (length_ == 0) {
            key_[length_++] = static_cast<char>(byte); // the first character stays as it is
            return;
        }
        if (length_ == key_.size() || KeyDropSet.test(byte)) return;
        const char code = static_cast<char>(SoundCodeMap[byte]);
        // Only the first occurrence of a code counts, near or far.
        if (std::find(key_.begin() + 1, key_.begin() + length_, code) == key_.begin() + length_) key_[length_++] = code;
    }

    // Whether the positions the key has agree with ref.
    bool AgreesWith(const TSoundKey& ref) const {
        // At most four bytes, tested once per trie node: a loop, not memcmp.
        for (std::size_t pos = 0; pos < length_; ++pos)
            if (key_[pos] != ref[pos]) return false;
        return true;
    }

    TSoundKey Completed(std::string_view ref, bool pad) const {
        TSoundKey result = key_;
        for (std::size_t pos = length_; pos < result.size(); ++pos)
            result[pos] = !pad && pos < ref.size() ? ref[pos] : '\0';
        return result;
    }

private:
    TSoundKey key_{};
    std::size_t length_ = 0;
};

// The key of s (its first 80 characters count). When s gives fewer than four
// bytes, pad fills the rest with 00; otherwise the missing positions are
// taken from the same positions of ref (00 where ref is shorter).
TSoundKey SoundKey(std::string_view s, std::string_view ref, bool pad);

// How much a and b have in common, 0..100: twice the characters covered by
// common substrings, taken greedily from the longest down, over the total
// length.
int SimilarityScore(std::string_view a, std::string_view b);

// Gives the suggestion s, found in capitals, the case of the word the user
// typed: all capitals stay when typed holds no small letter; otherwise s
// turns small and takes a capital wherever the letter of typed paired with
// it (in order, skipping what is no letter on either side) is one.
void RestoreCase(std::string& s, std::string_view typed);

// The letters tried as first letter of a suggestion for a word whose first
// character, in capitals, is first: letters often typed for one another, in
// the order they are tried. A character without a row is tried alone.
std::string_view FirstLetterAlternatives(std::uint8_t first);

// Node reads one suggestion search of set may make: a damaged file (lists
// that loop back, children that point everywhere) must not make a call run
// for ever. A sound dictionary stays far below: a walk reads each node at
// most once per first letter tried, and the budget allows every node 64
// reads.
long SuggestionNodeBudget(TDictionarySet& set);

// The ways word (capitals) splits into two dictionary words, as "HEAD TAIL",
// the shorter head first.
std::vector<std::string> TwoWordSplits(TDictionarySet& set, std::string_view word);
