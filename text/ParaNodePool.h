#pragma once

// Carves paragraph nodes from large blocks, so that a loaded text costs one
// allocation per block instead of one per line, with no per-line allocator
// overhead. Blocks are mapped from the system directly, aligned so that they
// can be backed by huge pages. A block is released when the last node carved
// from it is released and the pool has moved on to another block (or is
// gone); released blocks are kept, up to a limit, for the next texts.

#include <cstddef>

class TParaNodePool {
public:
    TParaNodePool() = default;
    TParaNodePool(const TParaNodePool&) = delete;
    TParaNodePool& operator=(const TParaNodePool&) = delete;
    ~TParaNodePool();

    // size bytes (a multiple of 8) from the current block, which is returned
    // in `block`; nullptr when no memory could be had or size is too large to
    // carve.
    void* Carve(std::size_t size, void*& block) noexcept;
    // Gives back one carving of `block`.
    static void Release(void* block) noexcept;

    // Bytes of the blocks that pools use (allocator statistics do not see
    // them); blocks kept for reuse are not counted.
    static std::size_t HeldBytes() noexcept;

    static constexpr std::size_t BlockSize = std::size_t{2} << 20;
    static constexpr std::size_t MaxCarve = BlockSize / 8;

private:
    struct TBlock;
    void LeaveBlock() noexcept;

    TBlock* block_ = nullptr;
    std::size_t used_ = 0;
};
