#pragma once

// One section of a dictionary file: a trie of 3-byte nodes behind a 17-byte
// header. Main dictionaries are read through a direct-mapped node cache;
// user dictionary nodes are always read from and written to the file, so
// that other instances sharing the file see every change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// Node flags: bits 0..5 hold the letter code.
inline constexpr std::uint8_t nfLetterMask = 0x3F;
inline constexpr std::uint8_t nfLast = 0x40;    // last node of its sibling list
inline constexpr std::uint8_t nfWordEnd = 0x80; // a word ends with this letter

// Child value of a free slot of a user dictionary; never reached from node 1.
inline constexpr std::uint16_t FreeSlotChild = 65000;

inline constexpr int SectionHeaderSize = 17;
inline constexpr int NodeSize = 3;
// Node 1 starts right after the header: node i lies at NodeBase + 3 * i.
inline constexpr int NodeBaseOffset = SectionHeaderSize - NodeSize;
// Child is 16 bits wide, so a section addresses at most this many nodes.
inline constexpr int MaxSectionNodes = 65535;

struct TDictNode {
    std::uint16_t Child = 0; // first node of the list of letters that may follow; 0 = none
    std::uint8_t Flags = 0;

    std::uint8_t Letter() const { return Flags & nfLetterMask; }
    bool IsLast() const { return (Flags & nfLast) != 0; }
    bool IsWordEnd() const { return (Flags & nfWordEnd) != 0; }
    bool operator==(const TDictNode&) const = default;
};

// The node a read past the end of the file yields: a last node with no child
// and no word end, so every sibling-list scan stops at the end of the file.
inline constexpr TDictNode UnreadableNode{0, nfLast};

enum TSectionKind : std::uint8_t {
    skMainFirst = 0,   // first section of a main dictionary; owns the file
    skMainFurther = 1, // further section of the same main dictionary; shares the file
    skUser = 2,        // the one section of a user dictionary; owns its file
};

// 1024 direct-mapped lines of 8 consecutive nodes (24 bytes) each.
struct TNodeCache {
    static constexpr int LineCount = 1024;
    static constexpr int NodesPerLine = 8;
    static constexpr int BlockBytes = NodesPerLine * NodeSize;
    struct TLine {
        std::int64_t Tag = -1; // file offset of the block held, -1 when empty
        std::array<std::uint8_t, BlockBytes> Block{};
    };
    std::array<TLine, LineCount> Lines;
};

class TDictSection {
public:
    // The header fields as stored in the file.
    std::int32_t NodesUsed = 0; // highest node index in use (user dictionaries)
    std::int32_t NodeSlots = 0; // node slots that follow the header
    std::int32_t WordCount = 0; // words added; carried, not used for lookup
    std::uint8_t IsMain = 0;    // nonzero: read-only main dictionary section
    std::int32_t HeaderPos = 0; // file offset at which the header was read

    std::int64_t NodeBase = 0;
    std::string FileName;
    bool Open = false;
    TSectionKind SectionKind = skMainFirst;
    std::int16_t UserId = -1;              // -1 for main sections
    std::unique_ptr<TNodeCache> NodeCache; // main sections only

    // The open file. A further main section holds a copy of its first
    // section's descriptor and mapping and never closes them.
    int Fd = -1;
    const std::uint8_t* MapData = nullptr; // read-only mapping of a main dictionary, if any
    std::size_t MapSize = 0;

    TDictSection() = default;
    TDictSection(const TDictSection&) = delete;
    TDictSection& operator=(const TDictSection&) = delete;
    ~TDictSection();

    // Highest node index a walk may read: NodeSlots for a main section,
    // NodesUsed for a user section, never more than a Child can address.
    // A corrupt header gives 0 (nothing to walk). Every walk over a section
    // must stay within 1..NodeLimit(), which bounds each list scan even when
    // a damaged list lacks nfLast or a Child points outside the section. A
    // walk that follows Child links needs a bound of its own as well (word
    // length, depth, nodes read), since damaged lists may link up in a cycle.
    int NodeLimit() const {
        const std::int32_t limit = SectionKind == skUser ? NodesUsed : NodeSlots;
        return limit < 0 ? 0 : limit > MaxSectionNodes ? MaxSectionNodes : limit;
    }
    bool HasNode(int index) const { return index >= 1 && index <= NodeLimit(); }

    // Node index of the section. Main sections go through NodeCache; user
    // sections read the file. Read errors are not reported: what cannot be
    // read comes back as UnreadableNode.
    TDictNode ReadNode(int index) {
        if (index < 0) return UnreadableNode;
        if (!NodeCache) return ReadNodeFromFile(index);
        const int first = index & ~(TNodeCache::NodesPerLine - 1);
        return NodeOfBlock(CachedBlock(first), index - first);
    }

    // The cached block of the 8 nodes from first (a multiple of 8) of a main
    // section, read into its cache line on a miss. The pointer is good until
    // the next read through the cache.
    const std::uint8_t* CachedBlock(int first) {
        const std::int64_t offset = NodeBase + std::int64_t{NodeSize} * first;
        TNodeCache::TLine& line = NodeCache->Lines[static_cast<std::uint64_t>(offset / 8) % TNodeCache::LineCount];
        if (line.Tag != offset) {
            // Misses are frequent on a large dictionary: copy from the mapping
            // in place, leaving file reads and blocks cut by the end of the file
            // to FillLine.
            if (MapData && offset + TNodeCache::BlockBytes <= static_cast<std::int64_t>(MapSize)) {
                std::memcpy(line.Block.data(), MapData + offset, TNodeCache::BlockBytes);
                line.Tag = offset;
            } else {
                FillLine(line, offset);
            }
        }
        return line.Block.data();
    }
    static TDictNode NodeOfBlock(const std::uint8_t* block, int position) {
        const std::uint8_t* bytes = block + NodeSize * position;
        return TDictNode{static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8), bytes[2]};
    }

    // Writes node index to the file at once (user sections only). Returns
    // false when the write failed.
    bool WriteNode(int index, TDictNode node);

    // Reads the 17-byte header at pos into the header fields and sets
    // HeaderPos to pos. Leaves the fields alone and returns false on a short
    // read.
    bool ReadHeader(std::int64_t pos);
    // Writes the header fields at HeaderPos.
    bool WriteHeader();

    // Closes the file (unless it belongs to the first section) and frees the
    // node cache.
    void Close();

private:
    TDictNode ReadNodeFromFile(int index) const;
    void FillLine(TNodeCache::TLine& line, std::int64_t offset) const;
};
