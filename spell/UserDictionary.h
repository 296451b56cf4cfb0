#pragma once

// The in-place algorithms of a user dictionary section: writing a new one,
// inserting a word node by node and listing its words. Every node change
// goes to the file at once; nothing but the header is held in memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spell/DictSection.h"

class TUserDictionary {
public:
    explicit TUserDictionary(TDictSection& section) : section_(section) {}

    // Writes a new, empty user dictionary (preamble, header, the word A and
    // free slots) to the start of the section's file, which must be empty,
    // and sets the section's header fields and NodeBase to match.
    static bool WriteNew(TDictSection& section);

    // Reads the header of the user dictionary in the section's file into the
    // section. False when the file is no user dictionary: no byte 1A, a short
    // header, IsMain set, or a node count no section can have.
    static bool ReadExisting(TDictSection& section);

    // Inserts a word given in capitals; the caller has checked its length and
    // the room left. An empty word changes nothing.
    void Insert(std::string_view capitals);

    // Appends every stored word of two or more letters to words.
    void ListWords(std::vector<std::string>& words);
    // Appends the words of one letter, which sit in the root list where
    // ListWords passes them by (the word A of a new dictionary among them).
    void ListOneLetterWords(std::vector<std::string>& words);

    static constexpr std::int32_t NewNodeSlots = 500;

private:
    // Makes room for a node at a by moving nodes a..NodesUsed one place up
    // and renumbering the children that pointed above a.
    void InsertNodeAt(int a);
    // Writes the letters as a chain starting at a; returns a.
    int NewChain(int a, std::string_view letters);
    // Whether child leads to a node in use.
    bool IsChildInUse(std::uint16_t child) const { return child != FreeSlotChild && section_.HasNode(child); }
    void ListFrom(int index, std::string& prefix, std::vector<std::string>& words, int& budget);

    TDictSection& section_;
};
