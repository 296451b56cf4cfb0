#include "spell/UserDictionary.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "spell/DictFile.h"
#include "spell/LetterMaps.h"

namespace {

constexpr std::string_view Preamble =
    "USER DICTIONARY\r\n"
    "Tessaly user words: a trie of 3-byte nodes follows; edit it only with Tessaly.\r\n"
    "\x1A";

// Nodes moved per read and write when making room for a node.
constexpr int MoveBlockNodes = 2048;

// Stored words have at most 25 letters; a listing goes no deeper than this,
// whatever a damaged file links together.
constexpr std::size_t MaxListDepth = 64;

std::uint8_t CodeFlags(char letter) { return LetterCodeMap[static_cast<std::uint8_t>(letter)]; }

} // namespace

bool TUserDictionary::WriteNew(TDictSection& section) {
    const auto headerPos = static_cast<std::int32_t>(Preamble.size());
    std::vector<std::uint8_t> bytes(Preamble.begin(), Preamble.end());
    bytes.resize(Preamble.size() + SectionHeaderSize + NodeSize * NewNodeSlots);
    std::uint8_t* header = bytes.data() + Preamble.size();
    DictFile::PutI32(header, 1);
    DictFile::PutI32(header + 4, NewNodeSlots);
    DictFile::PutI32(header + 8, 1);
    header[12] = 0;
    DictFile::PutI32(header + 13, headerPos);
    // Node 1 is the one-letter word A, alone in the root list; the rest are
    // free slots.
    std::uint8_t* node = header + SectionHeaderSize;
    for (int i = 1; i <= NewNodeSlots; ++i, node += NodeSize) {
        DictFile::PutU16(node, i == 1 ? 0 : FreeSlotChild);
        node[2] = nfLast | nfWordEnd;
    }
    const bool written = DictFile::WriteAt(section.Fd, 0, bytes.data(), bytes.size());
    section.NodesUsed = 1;
    section.NodeSlots = NewNodeSlots;
    section.WordCount = 1;
    section.IsMain = 0;
    section.HeaderPos = headerPos;
    section.NodeBase = headerPos + NodeBaseOffset;
    return written;
}

bool TUserDictionary::ReadExisting(TDictSection& section) {
    const std::int64_t headerPos = DictFile::PreambleEnd(section.Fd);
    if (headerPos < 0 || !section.ReadHeader(headerPos)) return false;
    if (section.IsMain != 0 || section.NodesUsed < 0 || section.NodesUsed > MaxSectionNodes) return false;
    section.NodeBase = headerPos + NodeBaseOffset;
    return true;
}

void TUserDictionary::Insert(std::string_view capitals) {
    if (capitals.empty()) return;
    int list = 1;
    for (std::size_t k = 0; k < capitals.size(); ++k) {
        const std::uint8_t code = CodeFlags(capitals[k]);
        int found = 0;
        TDictNode node;
        // Bounded by NodeLimit(), so a list without nfLast cannot run away.
        for (int i = list; section_.HasNode(i); ++i) {
            node = section_.ReadNode(i);
            if (node.Letter() == code) {
                found = i;
                break;
            }
            if (node.IsLast()) break;
        }
        if (found == 0) {
            // The new letter goes in front of the list, so the parent's Child
            // (which InsertNodeAt leaves alone) now points at it.
            NewChain(list, capitals.substr(k));
            return;
        }
        if (k + 1 == capitals.size()) {
            node.Flags |= nfWordEnd;
            section_.WriteNode(found, node);
            return;
        }
        if (!IsChildInUse(node.Child)) {
            // No list follows this letter yet (or its Child is damaged): hang the
            // rest of the word below it as a list of its own.
            const int chain = NewChain(section_.NodesUsed + 1, capitals.substr(k + 1));
            TDictNode first = section_.ReadNode(chain);
            first.Flags |= nfLast;
            section_.WriteNode(chain, first);
            node.Child = static_cast<std::uint16_t>(chain);
            section_.WriteNode(found, node);
            return;
        }
        list = node.Child;
    }
}

void TUserDictionary::InsertNodeAt(int a) {
    if (a <= section_.NodesUsed) {
        // Renumbers a block of nodes read from the file; true when one changed.
        const auto renumber = [a](std::uint8_t* nodes, int count) {
            bool changed = false;
            for (int n = 0; n < count; ++n) {
                std::uint8_t* bytes = nodes + NodeSize * n;
                const std::uint16_t child = DictFile::GetU16(bytes);
                // The free-slot mark is not an index; leave it as it is.
                if (child > a && child != FreeSlotChild) {
                    DictFile::PutU16(bytes, static_cast<std::uint16_t>(child + 1));
                    changed = true;
                }
            }
            return changed;
        };
        std::vector<std::uint8_t> block(std::size_t{NodeSize} * MoveBlockNodes);
        const auto offsetOf = [this](int index) { return section_.NodeBase + std::int64_t{NodeSize} * index; };
        // Highest block first, so that no node is overwritten before it moved.
        for (int high = section_.NodesUsed; high >= a;) {
            const int low = std::max(a, high - MoveBlockNodes + 1);
            const int count = high - low + 1;
            const std::size_t bytes = std::size_t{NodeSize} * static_cast<std::size_t>(count);
            const std::size_t got = DictFile::ReadAt(section_.Fd, offsetOf(low), block.data(), bytes);
            std::fill(block.begin() + static_cast<std::ptrdiff_t>(got),
                      block.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
            renumber(block.data(), count);
            DictFile::WriteAt(section_.Fd, offsetOf(low + 1), block.data(), bytes);
            high = low - 1;
        }
        section_.WriteNode(a, TDictNode{});
        for (int low = 1; low < a; low += MoveBlockNodes) {
            const int count = std::min(MoveBlockNodes, a - low);
            const std::size_t bytes = std::size_t{NodeSize} * static_cast<std::size_t>(count);
            const std::size_t got = DictFile::ReadAt(section_.Fd, offsetOf(low), block.data(), bytes);
            if (renumber(block.data(), static_cast<int>(got / NodeSize)))
                DictFile::WriteAt(section_.Fd, offsetOf(low), block.data(), got - got % NodeSize);
        }
    }
    ++section_.NodesUsed;
}

int TUserDictionary::NewChain(int a, std::string_view letters) {
    InsertNodeAt(a);
    int last = a;
    TDictNode node{static_cast<std::uint16_t>(section_.NodesUsed + 1), CodeFlags(letters[0])};
    for (std::size_t k = 1; k < letters.size(); ++k) {
        section_.WriteNode(last, node);
        last = ++section_.NodesUsed;
        node = TDictNode{static_cast<std::uint16_t>(section_.NodesUsed + 1),
                         static_cast<std::uint8_t>(CodeFlags(letters[k]) | nfLast)};
    }
    node.Child = 0;
    node.Flags |= nfWordEnd;
    section_.WriteNode(last, node);
    return a;
}

void TUserDictionary::ListWords(std::vector<std::string>& words) {
    std::string prefix;
    // A user dictionary is a tree: a walk that reads more nodes than are in
    // use is going round a damaged file.
    int budget = section_.NodeLimit();
    ListFrom(1, prefix, words, budget);
}

void TUserDictionary::ListOneLetterWords(std::vector<std::string>& words) {
    for (int i = 1; section_.HasNode(i); ++i) {
        const TDictNode node = section_.ReadNode(i);
        if (node.IsWordEnd()) words.emplace_back(1, static_cast<char>(LetterAlphabet[node.Letter()]));
        if (node.IsLast()) break;
    }
}

void TUserDictionary::ListFrom(int index, std::string& prefix, std::vector<std::string>& words, int& budget) {
    for (int i = index; section_.HasNode(i) && budget > 0; ++i) {
        --budget;
        const TDictNode node = section_.ReadNode(i);
        const char letter = static_cast<char>(LetterAlphabet[node.Letter()]);
        if (node.IsWordEnd() && !prefix.empty()) words.push_back(prefix + letter);
        if (IsChildInUse(node.Child) && prefix.size() < MaxListDepth) {
            prefix.push_back(letter);
            ListFrom(node.Child, prefix, words, budget);
            prefix.pop_back();
        }
        if (node.IsLast()) break;
    }
}
