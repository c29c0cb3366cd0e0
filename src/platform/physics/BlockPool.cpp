#include "platform/physics/BlockPool.hpp"

#include <algorithm>
#include <cstdlib>

namespace platform {

BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment, std::size_t blocksPerChunk)
    : blockSize_((std::max(blockSize, sizeof(void*)) + alignment - 1) / alignment * alignment),
      alignment_(alignment),
      blocksPerChunk_(blocksPerChunk) {}

BlockPool::~BlockPool() {
  for (void* chunk : chunks_) ::operator delete(chunk, std::align_val_t(alignment_));
}

void* BlockPool::allocate(std::size_t size, std::size_t alignment) {
  if (size > blockSize_ || alignment > alignment_) std::abort();  // a programming error: the pool is too small
  if (free_ == nullptr) {
    auto* chunk = static_cast<char*>(::operator new(blockSize_* blocksPerChunk_, std::align_val_t(alignment_)));
    chunks_.push_back(chunk);
    // Thread the new blocks in address order, so they are handed out front to back.
    for (std::size_t i = blocksPerChunk_; i-- > 0;) {
      void* block = chunk + i * blockSize_;
      *static_cast<void**>(block) = free_;
      free_ = block;
    }
  }
  void* block = free_;
  free_ = *static_cast<void**>(block);
  return block;
}

void BlockPool::release(void* block) {
  *static_cast<void**>(block) = free_;
  free_ = block;
}

}  // namespace platform
