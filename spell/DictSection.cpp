/*
 * Carries a section's header and nodes between their stored bytes and the object's fields. Header
 * reads come from the image when there is one; user nodes come from NodeCopy if it holds any
 * bytes, else from the file. Node offsets count from NodeBase, which must be set before nodes are
 * read or written.
 */
#include "spell/DictSection.h"

#include <unistd.h>

#include <algorithm>

#include "spell/DictFile.h"

TDictSection::~TDictSection() { Close(); }

TDictNode TDictSection::ReadUserNode(int index) const {
    if (!NodeCopy.empty()) return NodeAt(NodeCopy, std::int64_t{NodeSize} * index);
    std::uint8_t bytes[NodeSize];
    if (DictFile::ReadAt(Fd, NodeBase + std::int64_t{NodeSize} * index, bytes, NodeSize) != NodeSize)
        return UnreadableNode;
    return TDictNode{DictFile::GetU16(bytes), bytes[2]};
}

// Node 0 is included so that node i lies at 3 * i: a limit of 10 takes 33 bytes. Cutting to the
// count read leaves the copy empty when nothing could be read, and reads then go to the file.
void TDictSection::CopyNodes() {
    NodeCopy.resize(static_cast<std::size_t>(NodeSize) * (static_cast<std::size_t>(NodeLimit()) + 1));
    NodeCopy.resize(DictFile::ReadAt(Fd, NodeBase, NodeCopy.data(), NodeCopy.size()));
}

bool TDictSection::WriteNode(int index, TDictNode node) {
    std::uint8_t bytes[NodeSize];
    DictFile::PutU16(bytes, node.Child);
    bytes[2] = node.Flags;
    return DictFile::WriteAt(Fd, NodeBase + std::int64_t{NodeSize} * index, bytes, NodeSize);
}

bool TDictSection::ReadHeader(std::int64_t pos) {
    std::uint8_t bytes[SectionHeaderSize];
    if (Image) {
        if (pos < 0 || pos + SectionHeaderSize > static_cast<std::int64_t>(Image->size())) return false;
        std::copy_n(Image->data() + pos, SectionHeaderSize, bytes);
    } else if (DictFile::ReadAt(Fd, pos, bytes, SectionHeaderSize) != SectionHeaderSize) {
        return false;
    }
    NodesUsed = DictFile::GetI32(bytes);
    NodeSlots = DictFile::GetI32(bytes + 4);
    WordCount = DictFile::GetI32(bytes + 8);
    IsMain = bytes[12];
    // The position stored in bytes 13..16 is passed over in favour of where the header was found.
    HeaderPos = static_cast<std::int32_t>(pos);
    return true;
}

bool TDictSection::WriteHeader() {
    std::uint8_t bytes[SectionHeaderSize];
    DictFile::PutI32(bytes, NodesUsed);
    DictFile::PutI32(bytes + 4, NodeSlots);
    DictFile::PutI32(bytes + 8, WordCount);
    bytes[12] = IsMain;
    DictFile::PutI32(bytes + 13, HeaderPos);
    return DictFile::WriteAt(Fd, HeaderPos, bytes, SectionHeaderSize);
}

// Resetting Open and Fd lets the destructor run this again after an explicit call without closing
// the descriptor twice.
void TDictSection::Close() {
    if (Open && Fd >= 0) ::close(Fd);
    Open = false;
    Fd = -1;
    Image.reset();
}
