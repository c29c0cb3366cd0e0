#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// Fixed-size blocks carved from large chunks, for the Bullet objects the physics world makes and frees by
// the thousand (collision objects, shapes, broadphase proxies). Keeping them in chunks of their own, away
// from the scene objects, packs each kind densely: the per-step loops over thousands of scene objects then
// touch fewer pages and cache lines than when every clone's Bullet objects sit between the scene objects.
//
// Contract: every block has the size and alignment given at construction; make<T>() constructs a T in a
// block (T must fit), destroy() runs its destructor and returns the block, which the next make() reuses
// first. The pool frees its chunks when it goes; every object made in it must have been destroyed by then.
class BlockPool {
 public:
  BlockPool(std::size_t blockSize, std::size_t alignment, std::size_t blocksPerChunk = 256);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t) * 4, "BlockPool: unusual alignment");
    void* block = allocate(sizeof(T), alignof(T));
    return ::new (block) T(std::forward<Args>(args)...);
  }
  // Destroys through T's (virtual, for a base class) destructor.
  template <class T>
  void destroy(T* object) {
    if (object == nullptr) return;
    object->~T();
    release(object);
  }

 private:
  void* allocate(std::size_t size, std::size_t alignment);
  void release(void* block);

  std::size_t blockSize_;
  std::size_t alignment_;
  std::size_t blocksPerChunk_;
  std::vector<void*> chunks_;
  void* free_ = nullptr;  // free blocks, each holding the next one's address
};

}  // namespace platform
