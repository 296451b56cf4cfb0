#include "text/ParaNodePool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace {

std::atomic<std::size_t> mapped{0};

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
  mapped += size;
  return reinterpret_cast<void*>(aligned);
}

} // namespace

// Header of a block: how many carvings are alive, plus one while the pool
// still carves from it.
struct TParaNodePool::TBlock {
  std::size_t Live;
  std::size_t Unused;
};

TParaNodePool::~TParaNodePool() { LeaveBlock(); }

std::size_t TParaNodePool::MappedBytes() noexcept { return mapped; }

void* TParaNodePool::Carve(std::size_t size, void*& block) noexcept {
  if (size > MaxCarve) return nullptr;
  if (!block_ || used_ + size > BlockSize) {
    LeaveBlock();
    void* memory = MapBlock(BlockSize);
    if (!memory) return nullptr;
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
    munmap(b, BlockSize);
    mapped -= BlockSize;
  }
}

void TParaNodePool::LeaveBlock() noexcept {
  if (block_) Release(block_);
  block_ = nullptr;
  used_ = 0;
}
