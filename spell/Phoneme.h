#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Folds digits and accented capitals onto the plain letters A..Z that the
// phoneme rules know about; applied after UpperMap.
extern const std::array<std::uint8_t, 256> PhonemeFoldMap;

// Longest word part translated, and longest result.
constexpr std::size_t PhonemeMaxLength = 80;

// The phoneme codes of word (Windows-1252), at most PhonemeMaxLength
// characters. The result is only meant to be compared with other results of
// this function; it ends with a space unless word fills PhonemeMaxLength.
std::string PhonemeString(std::string_view word);

class TPhonemeText;

// The phonemes of one word as they are made: appended a rule's output at a
// time, most of them a character or two, so without a call per append.
class TPhonemeOutput {
public:
    void Append(std::string_view codes) {
        // The result is cut at PhonemeMaxLength characters.
        for (const char c : codes)
            if (length_ < chars_.size()) chars_[length_++] = c;
    }
    std::size_t Length() const { return length_; }
    void Resize(std::size_t length) { length_ = length; }
    std::string_view Text() const { return {chars_.data(), length_}; }

private:
    std::array<char, PhonemeMaxLength> chars_{};
    std::size_t length_ = 0;
};

// Translates many words one after another, as a trie walk meets them. Such
// words share their beginnings: the steps of a translation that looked at no
// letter past a beginning the next word shares are kept, and the next word is
// translated from there. The result is always PhonemeString's.
class TPhonemeTranslator {
public:
    TPhonemeTranslator();
    ~TPhonemeTranslator();
    TPhonemeTranslator(const TPhonemeTranslator&) = delete;
    TPhonemeTranslator& operator=(const TPhonemeTranslator&) = delete;

    // PhonemeString(word); the view is good until the next call.
    std::string_view Translate(std::string_view word);

private:
    // A point of the last translation that any word beginning with the same
    // Depth letters passes through: translation resumes at text position Pos
    // with the first OutLength characters of out_.
    struct TResume {
        int Depth = 0;
        int Pos = 1;
        std::size_t OutLength = 0;
    };

    std::unique_ptr<TPhonemeText> text_;
    TPhonemeOutput out_; // phonemes of the last word translated
    // Increasing Depth and Pos; every entry describes a beginning of out_.
    std::vector<TResume> resumes_;
};
