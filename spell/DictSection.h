#pragma once

// One section of a dictionary file: a trie of 3-byte nodes behind a 17-byte
// header. A main dictionary is read into memory whole when it is opened, so
// that no change to the file afterwards (another dictionary copied over it,
// a truncation) can disturb or crash a lookup; main dictionaries are small
// beside the memory of any machine the editor runs on.
// User dictionary nodes are always read from and written to the file, so
// that other instances sharing the file see every change.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    skMainFirst = 0,   // first section of a main dictionary
    skMainFurther = 1, // further section of the same main dictionary
    skUser = 2,        // the one section of a user dictionary; owns its file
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
    std::int16_t UserId = -1; // -1 for main sections

    // The open file of a user section; main sections keep no file open.
    int Fd = -1;
    // The bytes of the whole main dictionary file as read at open, shared by
    // all its sections; null for a user section. Offsets are file offsets.
    std::shared_ptr<const std::vector<std::uint8_t>> Image;
    // A user section's nodes from node 0 on, read in one go by CopyNodes,
    // which ReadNode reads instead of the file while it holds any.
    std::vector<std::uint8_t> NodeCopy;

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

    // Node index of the section. Main sections read their image; user
    // sections read the file. Read errors are not reported: what cannot be
    // read (past the end of the image or the file) comes back as
    // UnreadableNode.
    TDictNode ReadNode(int index) const {
        if (index < 0) return UnreadableNode;
        // Main sections answer most reads: theirs is the path kept inline.
        return Image ? NodeAt(*Image, NodeBase + std::int64_t{NodeSize} * index) : ReadUserNode(index);
    }

    // Reads nodes 0..NodeLimit() of a user section into NodeCopy, for a
    // search that reads many of them: one read instead of one per node. What
    // cannot be read is left out, and reads as from the file.
    void CopyNodes();

    // Writes node index to the file at once (user sections only). Returns
    // false when the write failed.
    bool WriteNode(int index, TDictNode node);

    // Reads the 17-byte header at pos (from the image when there is one)
    // into the header fields and sets HeaderPos to pos. Leaves the fields
    // alone and returns false on a short read.
    bool ReadHeader(std::int64_t pos);
    // Writes the header fields at HeaderPos.
    bool WriteHeader();

    // Closes the file of a user section and lets go of the image.
    void Close();

private:
    static TDictNode NodeAt(const std::vector<std::uint8_t>& bytes, std::int64_t offset) {
        if (offset + NodeSize > static_cast<std::int64_t>(bytes.size())) return UnreadableNode;
        const std::uint8_t* node = bytes.data() + offset;
        return TDictNode{static_cast<std::uint16_t>(node[0] | node[1] << 8), node[2]};
    }
    TDictNode ReadUserNode(int index) const;
};
