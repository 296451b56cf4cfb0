#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDictSection;
class TPhonemeTranslator;

// The phoneme codes of the words of a main dictionary section, each word
// translated once, when a walk first meets it: a phoneme suggestion call
// meets tens of thousands of words, and translating them again in every
// call was half its time. A main section never changes while it is open, so
// the codes stay good until it closes. Translating every word at once
// would hold up the first call for a tenth of a second or more, for words
// most calls never meet.
//
// The sections are word graphs whose lists are shared by many words, so a
// node does not name a word. Words are numbered instead in the order a walk
// meets them (a word before the words that continue it, a list's letters in
// order); a walk keeps the number with WordsFrom and looks the codes up by it.
class TSectionPhonemes {
public:
    // Numbers the words of section. A section whose lists loop, nest deeper
    // than any word or hold more words than any dictionary (a damaged file)
    // is not numbered: Usable() is false, and its words are translated every
    // time they are met.
    explicit TSectionPhonemes(const TDictSection& section);

    bool Usable() const { return !wordsFrom_.empty(); }

    // How many words the list through node index holds from that node to
    // the list's end, counting the words that continue each node's letter.
    // In a walk, the word that ends at node index of a list whose first
    // word is number First has the number First + WordsFrom(start of the
    // list) - WordsFrom(index); the list below it starts with the next one.
    std::uint32_t WordsFrom(int index) const { return wordsFrom_[static_cast<std::size_t>(index)]; }

    // The phoneme codes (PhonemeString) of word, which is word number of the
    // section: kept ones, or else translator's, which are kept. The view is
    // good until the next call.
    std::string_view Codes(std::uint32_t number, std::string_view word, TPhonemeTranslator& translator);

    // How many words have their codes kept, and the bytes held for the
    // section.
    std::size_t KeptWords() const { return keptWords_; }
    std::size_t MemoryBytes() const {
        return (wordsFrom_.capacity() + codeStart_.capacity()) * sizeof(std::uint32_t) + codeLength_.capacity() +
               codes_.capacity();
    }

private:
    // codeLength_ of a word not translated yet; codes are at most
    // PhonemeMaxLength (80) characters.
    static constexpr std::uint8_t NotYet = 0xFF;

    std::vector<std::uint32_t> wordsFrom_; // by node index; 0 for nodes never counted
    std::vector<std::uint32_t> codeStart_; // by word number: where its codes start in codes_
    std::vector<std::uint8_t> codeLength_; // by word number, or NotYet
    std::string codes_;
    std::size_t keptWords_ = 0;
};
