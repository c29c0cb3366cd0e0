#pragma once

#include <cstdint>

namespace platform {

// A component's `enabled` flag. It reads and assigns as a bool; besides, every write is counted in a
// tally for the whole program, so a system that keeps thousands of components can tell that no flag has
// been written since it last looked without reading each component. The physics world's step does that:
// at ten thousand colliders, reading each one's flag every step was a cache miss per collider.
class EnabledFlag {
 public:
  EnabledFlag(bool value = true) : value_(value) {}  // NOLINT(google-explicit-constructor): a bool field
  EnabledFlag(const EnabledFlag&) = default;
  EnabledFlag& operator=(bool value) {
    value_ = value;
    ++writes_;
    return *this;
  }
  EnabledFlag& operator=(const EnabledFlag& other) { return *this = other.value_; }
  operator bool() const { return value_; }  // NOLINT(google-explicit-constructor)

  // Writes to any component's flag since the program started.
  static std::uint64_t writes() { return writes_; }

 private:
  bool value_;
  // Components are made and changed on the main thread only.
  static inline std::uint64_t writes_ = 0;
};

}  // namespace platform
