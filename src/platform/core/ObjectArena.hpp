#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace platform {

// Memory for scene objects and their components: blocks in size classes of whole cache lines, carved in
// creation order from chunks of 2 MiB and reused first-in-last-out when an object goes.
//
// Why not the general heap: the frame's passes visit every object and several components of each, and at
// ten thousand objects they wait less on the data than on the address translations for it, one 4 KiB page
// after another. Chunks after the first ask the kernel for huge pages (one translation for 2 MiB), so a
// crowd of objects costs a few translations; the first chunk stays in ordinary pages, so a small scene
// takes no more memory than it uses. Every block starts on a cache line, so an object's first line holds
// exactly the fields its layout puts there.
//
// Blocks larger than kLargest come from the general heap. Under AddressSanitizer everything does, so that
// the sanitizer keeps watching every object.
class ObjectArena {
 public:
  static constexpr std::size_t kLine = 64;
  static constexpr std::size_t kLargest = 2048;
  static constexpr std::size_t kChunk = std::size_t{2} << 20;

  // A block of at least `size` bytes, aligned to a cache line.
  static void* allocate(std::size_t size);
  // Gives back a block from allocate() with the same size.
  static void release(void* block, std::size_t size) noexcept;

 private:
  ObjectArena() = default;
  static ObjectArena& instance();
  void* take(std::size_t size);
  void give(void* block, std::size_t size) noexcept;
  void addChunk();

  // Objects are made on the main thread; the lock only keeps a stray worker thread from corrupting the lists.
  std::mutex mutex_;
  std::array<void*, kLargest / kLine> free_{};  // by size class, each block holding the next one's address
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t chunks_ = 0;
};

}  // namespace platform
