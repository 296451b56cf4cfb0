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

std::uint8_t CodeFlags(char Letter) { return LetterCodeMap[static_cast<std::uint8_t>(Letter)]; }

} // namespace

bool TUserDictionary::WriteNew(TDictSection& Section) {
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
    const bool written = DictFile::WriteAt(Section.Fd, 0, bytes.data(), bytes.size());
    Section.NodesUsed = 1;
    Section.NodeSlots = NewNodeSlots;
    Section.WordCount = 1;
    Section.IsMain = 0;
    Section.HeaderPos = headerPos;
    Section.NodeBase = headerPos + NodeBaseOffset;
    return written;
}

bool TUserDictionary::ReadExisting(TDictSection& Section) {
    const std::int64_t headerPos = DictFile::PreambleEnd(Section.Fd);
    if (headerPos < 0 || !Section.ReadHeader(headerPos)) return false;
    if (Section.IsMain != 0 || Section.NodesUsed < 0 || Section.NodesUsed > MaxSectionNodes) return false;
    Section.NodeBase = headerPos + NodeBaseOffset;
    return true;
}

void TUserDictionary::Insert(std::string_view Capitals) {
    if (Capitals.empty()) return;
    int list = 1;
    for (std::size_t k = 0; k < Capitals.size(); ++k) {
        const std::uint8_t code = CodeFlags(Capitals[k]);
        int found = 0;
        TDictNode node;
        // Bounded by NodeLimit(), so a list without nfLast cannot run away.
        for (int i = list; Section.HasNode(i); ++i) {
            node = Section.ReadNode(i);
            if (node.Letter() == code) {
                found = i;
                break;
            }
            if (node.IsLast()) break;
        }
        if (found == 0) {
            // The new letter goes in front of the list, so the parent's Child
            // (which InsertNodeAt leaves alone) now points at it.
            NewChain(list, Capitals.substr(k));
            return;
        }
        if (k + 1 == Capitals.size()) {
            node.Flags |= nfWordEnd;
            Section.WriteNode(found, node);
            return;
        }
        if (!IsChildInUse(node.Child)) {
            // No list follows this letter yet (or its Child is damaged): hang the
            // rest of the word below it as a list of its own.
            const int chain = NewChain(Section.NodesUsed + 1, Capitals.substr(k + 1));
            TDictNode first = Section.ReadNode(chain);
            first.Flags |= nfLast;
            Section.WriteNode(chain, first);
            node.Child = static_cast<std::uint16_t>(chain);
            Section.WriteNode(found, node);
            return;
        }
        list = node.Child;
    }
}

void TUserDictionary::InsertNodeAt(int A) {
    if (A <= Section.NodesUsed) {
        // Renumbers a block of nodes read from the file; true when one changed.
        const auto renumber = [A](std::uint8_t* Bytes, int Count) {
            bool changed = false;
            for (int n = 0; n < Count; ++n) {
                std::uint8_t* bytes = Bytes + NodeSize * n;
                const std::uint16_t child = DictFile::GetU16(bytes);
                // The free-slot mark is not an index; leave it as it is.
                if (child > A && child != FreeSlotChild) {
                    DictFile::PutU16(bytes, static_cast<std::uint16_t>(child + 1));
                    changed = true;
                }
            }
            return changed;
        };
        std::vector<std::uint8_t> block(std::size_t{NodeSize} * MoveBlockNodes);
        const auto offsetOf = [this](int Index) { return Section.NodeBase + std::int64_t{NodeSize} * Index; };
        // Highest block first, so that no node is overwritten before it moved.
        for (int high = Section.NodesUsed; high >= A;) {
            const int low = std::max(A, high - MoveBlockNodes + 1);
            const int count = high - low + 1;
            const std::size_t bytes = std::size_t{NodeSize} * static_cast<std::size_t>(count);
            const std::size_t got = DictFile::ReadAt(Section.Fd, offsetOf(low), block.data(), bytes);
            std::fill(block.begin() + static_cast<std::ptrdiff_t>(got),
                      block.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
            renumber(block.data(), count);
            DictFile::WriteAt(Section.Fd, offsetOf(low + 1), block.data(), bytes);
            high = low - 1;
        }
        Section.WriteNode(A, TDictNode{});
        for (int low = 1; low < A; low += MoveBlockNodes) {
            const int count = std::min(MoveBlockNodes, A - low);
            const std::size_t bytes = std::size_t{NodeSize} * static_cast<std::size_t>(count);
            const std::size_t got = DictFile::ReadAt(Section.Fd, offsetOf(low), block.data(), bytes);
            if (renumber(block.data(), static_cast<int>(got / NodeSize)))
                DictFile::WriteAt(Section.Fd, offsetOf(low), block.data(), got - got % NodeSize);
        }
    }
    ++Section.NodesUsed;
}

int TUserDictionary::NewChain(int A, std::string_view Letters) {
    InsertNodeAt(A);
    int last = A;
    TDictNode node{static_cast<std::uint16_t>(Section.NodesUsed + 1), CodeFlags(Letters[0])};
    for (std::size_t k = 1; k < Letters.size(); ++k) {
        Section.WriteNode(last, node);
        last = ++Section.NodesUsed;
        node = TDictNode{static_cast<std::uint16_t>(Section.NodesUsed + 1),
                         static_cast<std::uint8_t>(CodeFlags(Letters[k]) | nfLast)};
    }
    node.Child = 0;
    node.Flags |= nfWordEnd;
    Section.WriteNode(last, node);
    return A;
}

void TUserDictionary::ListWords(std::vector<std::string>& Words) {
    std::string prefix;
    // A user dictionary is a tree: a walk that reads more nodes than are in
    // use is going round a damaged file.
    int budget = Section.NodeLimit();
    ListFrom(1, prefix, Words, budget);
}

void TUserDictionary::ListFrom(int Index, std::string& Prefix, std::vector<std::string>& Words, int& Budget) {
    for (int i = Index; Section.HasNode(i) && Budget > 0; ++i) {
        --Budget;
        const TDictNode node = Section.ReadNode(i);
        const char letter = static_cast<char>(LetterAlphabet[node.Letter()]);
        if (node.IsWordEnd() && !Prefix.empty()) Words.push_back(Prefix + letter);
        if (IsChildInUse(node.Child) && Prefix.size() < MaxListDepth) {
            Prefix.push_back(letter);
            ListFrom(node.Child, Prefix, Words, Budget);
            Prefix.pop_back();
        }
        if (node.IsLast()) break;
    }
}
