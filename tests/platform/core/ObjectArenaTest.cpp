#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/ObjectArena.hpp"

namespace {

using platform::ObjectArena;

struct Block {
  unsigned char* at;
  std::size_t size;
  unsigned char fill;
};

// Blocks of every size class and beyond, kept past one chunk, are line-aligned, never overlap and keep what
// was written to them while other blocks come and go; released blocks are handed out again.
TEST(ObjectArena, BlocksAreAlignedDisjointAndReused) {
  const std::vector<std::size_t> sizes = {1, 8, 63, 64, 65, 192, 448, 1000, 2047, 2048, 2049, 5000};
  std::vector<Block> live;
  // More than a chunk's worth, so the arena moves on to further chunks mid-way.
  for (int round = 0; round < 700; ++round) {
    for (std::size_t size : sizes) {
      auto* at = static_cast<unsigned char*>(ObjectArena::allocate(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % ObjectArena::kLine, 0u) << size;
      const auto fill = static_cast<unsigned char>(live.size() * 31 + 7);
      std::memset(at, fill, size);
      live.push_back({at, size, fill});
    }
    // Every third block goes back, so later rounds reuse holes among live blocks.
    if (round % 3 == 2) {
      for (std::size_t i = live.size(); i-- > 0;) {
        if (i % 3 == 0) {
          ObjectArena::release(live[i].at, live[i].size);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
    }
  }
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  for (const Block& block : live) {
    for (std::size_t i = 0; i < block.size; ++i) ASSERT_EQ(block.at[i], block.fill) << "a block was overwritten";
    spans.emplace_back(reinterpret_cast<std::uintptr_t>(block.at), reinterpret_cast<std::uintptr_t>(block.at) + block.size);
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first) << "blocks overlap";

  // A released block of a class is the next one handed out for that class (outside the sanitizer build,
  // where every block comes from the general heap).
  void* first = ObjectArena::allocate(300);
  ObjectArena::release(first, 300);
  void* again = ObjectArena::allocate(290);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(again, first);
#endif
  ObjectArena::release(again, 290);
  for (const Block& block : live) ObjectArena::release(block.at, block.size);
}

}  // namespace
