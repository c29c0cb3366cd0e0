#pragma once

#include "platform/core/Math.hpp"

namespace platform {

// An axis-aligned rectangle of the interface's reference frame (1280 × 720, origin at the bottom left,
// y up): its lower-left corner and its size. Edges count as inside.
struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
