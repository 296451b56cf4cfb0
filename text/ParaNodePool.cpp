#include "text/ParaNodePool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> held{0};

// A block aligned to its size, so the kernel can back it with one huge page:
// loading a big file then costs one page fault per block instead of one per
// 4 KB, which dominates the load time otherwise.
void* MapBlock(std::size_t size) noexcept {
    void* p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + size - 1) & ~(std::uintptr_t{size} - 1);
    if (aligned > start) munmap(p, aligned - start);
    const std::uintptr_t tail = start + 2 * size - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// Blocks no pool uses any more, kept for the next text: a fresh block costs
// the kernel a page fault and the clearing of all its memory, which is as
// much as filling it, so reading a file again or opening the next one goes
// faster on kept blocks. They are marked free to the kernel, which takes
// their memory back when it runs short (a block it took comes back cleared
// on its next use); up to KeptLimit are kept, the rest go back at once.
class TKeptBlocks {
public:
    static constexpr std::size_t KeptLimit = 128;

    void* Take() noexcept {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == 0) return nullptr;
        return blocks_[--count_];
    }

    // False when the block was not kept.
    bool Keep(void* block) noexcept {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == KeptLimit) return false;
        madvise(block, TParaNodePool::BlockSize, MADV_FREE);
        blocks_[count_++] = block;
        return true;
    }

private:
    std::mutex mutex_;
    void* blocks_[KeptLimit] = {};
    std::size_t count_ = 0;
};

// Never destroyed: pools of static objects may still release blocks while
// the program ends.
TKeptBlocks& Kept() noexcept {
    static TKeptBlocks* kept = new TKeptBlocks;
    return *kept;
}

} // namespace

// Header of a block: how many carvings are alive, plus one while the pool
// still carves from it.
struct TParaNodePool::TBlock {
    std::size_t Live;
    std::size_t Unused;
};

TParaNodePool::~TParaNodePool() { LeaveBlock(); }

std::size_t TParaNodePool::HeldBytes() noexcept { return held; }

void* TParaNodePool::Carve(std::size_t size, void*& block) noexcept {
    if (size > MaxCarve) return nullptr;
    if (!block_ || used_ + size > BlockSize) {
        LeaveBlock();
        void* memory = Kept().Take();
        if (!memory) memory = MapBlock(BlockSize);
        if (!memory) return nullptr;
        held += BlockSize;
        block_ = new (memory) TBlock{1, 0};
        used_ = sizeof(TBlock);
    }
    void* p = reinterpret_cast<char*>(block_) + used_;
    used_ += size;
    ++block_->Live;
    block = block_;
    return p;
}

void TParaNodePool::Release(void* block) noexcept {
    auto* b = static_cast<TBlock*>(block);
    if (--b->Live == 0) {
        held -= BlockSize;
        if (!Kept().Keep(b)) munmap(b, BlockSize);
    }
}

void TParaNodePool::LeaveBlock() noexcept {
    if (block_) Release(block_);
    block_ = nullptr;
    used_ = 0;
}
