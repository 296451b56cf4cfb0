#include "text/ParaNodePool.h"

#include <cstdlib>
#include <new>

// Header of a block: how many carvings are alive, plus one while the pool
// still carves from it.
struct TParaNodePool::TBlock {
  std::size_t Live;
  std::size_t Unused;
};

TParaNodePool::~TParaNodePool() { LeaveBlock(); }

void* TParaNodePool::Carve(std::size_t size, void*& block) noexcept {
  if (size > MaxCarve) return nullptr;
  if (!block_ || used_ + size > BlockSize) {
    LeaveBlock();
    void* memory = std::malloc(BlockSize);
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
  if (--b->Live == 0) std::free(b);
}

void TParaNodePool::LeaveBlock() noexcept {
  if (block_) Release(block_);
  block_ = nullptr;
  used_ = 0;
}
