#pragma once

// Suggestions for a word that is not in the dictionaries. The search itself
// is TDictionarySet::SuggestCloseMatch / SuggestPhoneme (defined in
// Suggest.cpp); these are the pieces it scores and prunes with.

#include <array>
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

// Every word the suggestion walk meets for word (cut to 25 characters), in
// capitals and in the order met, and then the word's splits into two
// dictionary words: the sound-alike neighbourhood both methods score. The
// same word may come more than once.
std::vector<std::string> SoundAlikeWords(TDictionarySet& set, std::string_view word);
