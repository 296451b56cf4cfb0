#pragma once

// Compiles a word list into a main dictionary file: words in capitals as
// letter codes, identical sibling lists shared (a minimal word graph), split
// into as many sections as the 16-bit Child index needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCompileStats {
    std::size_t Read = 0;       // words offered
    std::size_t Kept = 0;       // words stored in the file
    std::size_t Skipped = 0;    // words with a character outside the alphabet
    std::size_t LeftOut = 0;    // words the lookup passes unstored (one letter, X's)
    std::size_t Duplicates = 0; // words equal to another one once in capitals
    std::size_t Sections = 0;
    std::size_t Nodes = 0;
    std::size_t Bytes = 0;
};

class TDictionaryCompiler {
public:
    // A Child of 65000 marks a free slot in user dictionaries, so no section
    // of a main dictionary goes that far.
    static constexpr int DefaultSectionNodes = 64999;

    // Splits the contents of a word list into words, one per line, converted
    // from UTF-8 when the whole text is valid UTF-8 and taken as
    // Windows-1252 bytes otherwise. Empty lines are dropped.
    static std::vector<std::string> WordsOfList(std::string_view contents);

    // Adds one word (Windows-1252, any case).
    void AddWord(std::string_view word);

    // The dictionary file, or an empty image when no word is to be stored or
    // a single word needs more nodes than a section may hold.
    std::vector<std::uint8_t> Compile(int sectionNodeLimit = DefaultSectionNodes);

    const TCompileStats& Stats() const { return statistics_; }

private:
    std::vector<std::string> codes_; // each word as letter codes
    TCompileStats statistics_;
};
