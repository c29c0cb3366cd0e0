#pragma once

#include <vector>

#include "platform/core/Math.hpp"

namespace platform {

class Component;

// Segments in world coordinates that a front end draws over the scene while its debug drawing is on (F3 on
// the desktop). Behaviours put theirs up through the registry (`service<DebugLines>()`, held by the Engine)
// and take them down when their object goes inactive or away; the front end only reads them, so debug
// drawing never changes the game and the front end needs no game header to know what to draw.
class DebugLines {
 public:
  struct Line {
    Vec3 from;
    Vec3 to;
  };

  // Replaces the lines `owner` put up before.
  void set(const Component& owner, std::vector<Line> lines);
  void clear(const Component& owner);
  // Every owner's lines, owners in the order they first put theirs up.
  std::vector<Line> lines() const;

 private:
  struct Entry {
    const Component* owner;
    std::vector<Line> lines;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
