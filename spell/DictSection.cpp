#include "spell/DictSection.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "spell/DictFile.h"

TDictSection::~TDictSection() { Close(); }

TDictNode TDictSection::ReadNodeFromFile(int index) const {
    std::uint8_t bytes[NodeSize];
    if (DictFile::ReadAt(Fd, NodeBase + std::int64_t{NodeSize} * index, bytes, NodeSize) != NodeSize)
        return UnreadableNode;
    return TDictNode{DictFile::GetU16(bytes), bytes[2]};
}

void TDictSection::FillLine(TNodeCache::TLine& line, std::int64_t offset) const {
    line.Tag = offset;
    std::size_t got = 0;
    if (MapData) {
        if (offset < static_cast<std::int64_t>(MapSize)) {
            got = std::min<std::size_t>(TNodeCache::BlockBytes, MapSize - static_cast<std::size_t>(offset));
            std::memcpy(line.Block.data(), MapData + offset, got);
        }
    } else {
        got = DictFile::ReadAt(Fd, offset, line.Block.data(), TNodeCache::BlockBytes);
    }
    // Nodes cut off by the end of the file read as UnreadableNode.
    for (std::size_t node = got / NodeSize; node < TNodeCache::NodesPerLine; ++node) {
        std::uint8_t* bytes = &line.Block[node * NodeSize];
        DictFile::PutU16(bytes, UnreadableNode.Child);
        bytes[2] = UnreadableNode.Flags;
    }
}

bool TDictSection::WriteNode(int index, TDictNode node) {
    std::uint8_t bytes[NodeSize];
    DictFile::PutU16(bytes, node.Child);
    bytes[2] = node.Flags;
    return DictFile::WriteAt(Fd, NodeBase + std::int64_t{NodeSize} * index, bytes, NodeSize);
}

bool TDictSection::ReadHeader(std::int64_t pos) {
    std::uint8_t bytes[SectionHeaderSize];
    if (DictFile::ReadAt(Fd, pos, bytes, SectionHeaderSize) != SectionHeaderSize) return false;
    NodesUsed = DictFile::GetI32(bytes);
    NodeSlots = DictFile::GetI32(bytes + 4);
    WordCount = DictFile::GetI32(bytes + 8);
    IsMain = bytes[12];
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

void TDictSection::Close() {
    if (Open && SectionKind != skMainFurther) {
        if (MapData) ::munmap(const_cast<std::uint8_t*>(MapData), MapSize);
        if (Fd >= 0) ::close(Fd);
    }
    Open = false;
    Fd = -1;
    MapData = nullptr;
    MapSize = 0;
    NodeCache.reset();
}
