#include "platform/core/ObjectArena.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::size_t classOf(std::size_t size) { return (size + ObjectArena::kLine - 1) / ObjectArena::kLine - 1; }

}  // namespace

ObjectArena& ObjectArena::instance() {
  // Never destroyed: objects held by other statics may go after it would have.
  static ObjectArena* arena = new ObjectArena();
  return *arena;
}

void* ObjectArena::allocate(std::size_t size) {
  if (kSanitized || size == 0 || size > kLargest) return ::operator new(size, std::align_val_t(kLine));
  return instance().take(size);
}

void ObjectArena::release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (kSanitized || size == 0 || size > kLargest) {
    ::operator delete(block, size, std::align_val_t(kLine));
    return;
  }
  instance().give(block, size);
}

void* ObjectArena::take(std::size_t size) {
  const std::size_t sizeClass = classOf(size);
  std::lock_guard lock(mutex_);
  if (void* block = free_[sizeClass]) {
    free_[sizeClass] = *static_cast<void**>(block);
    return block;
  }
  const std::size_t bytes = (sizeClass + 1) * kLine;
  const auto left = static_cast<std::size_t>(end_ - next_);
  if (left < bytes) {
    // What is left of the old chunk (whole lines, fewer than kLargest bytes) is one free block of its size.
    if (left > 0) {
      *reinterpret_cast<void**>(next_) = free_[classOf(left)];
      free_[classOf(left)] = next_;
    }
    addChunk();
  }
  void* block = next_;
  next_ += bytes;
  return block;
}

void ObjectArena::give(void* block, std::size_t size) noexcept {
  const std::size_t sizeClass = classOf(size);
  std::lock_guard lock(mutex_);
  *static_cast<void**>(block) = free_[sizeClass];
  free_[sizeClass] = block;
}

void ObjectArena::addChunk() {
  // Twice the size, then trimmed to a chunk that starts on a 2 MiB boundary, as a huge page must.
  void* mapped = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kChunk - 1) & ~(std::uintptr_t{kChunk} - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t tail = aligned + kChunk;
  if (tail < start + 2 * kChunk) munmap(reinterpret_cast<void*>(tail), start + 2 * kChunk - tail);
  auto* chunk = reinterpret_cast<char*>(aligned);
  // Advice only: without huge pages the arena works the same, a little slower for large crowds.
  if (chunks_ > 0) madvise(chunk, kChunk, MADV_HUGEPAGE);
  ++chunks_;
  next_ = chunk;
  end_ = chunk + kChunk;
}

}  // namespace platform
