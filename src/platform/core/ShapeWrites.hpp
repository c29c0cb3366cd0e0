#pragma once

#include <cstdint>

namespace platform {

// A tally, for the whole program, of writes to what shapes an object's colliders besides the colliders
// themselves: an object's layer, its scale and its parent. The physics world compares thousands of
// colliders' layers and scales with what they were built from only in a step after some write, so the steps
// in between read nothing of the colliders but their objects' placement. Like EnabledFlag's tally, it only
// ever grows; objects are changed on the main thread only.
class ShapeWrites {
 public:
  static std::uint64_t count() { return count_; }
  static void note() { ++count_; }

 private:
  static inline std::uint64_t count_ = 0;
};

}  // namespace platform
