#pragma once

#include "platform/core/Math.hpp"
#include "platform/ui/Rect.hpp"
#include "render/SceneRenderer.hpp"

namespace platform {

// Maps the interface's reference frame (1280 × 720, origin at the lower left, y up) onto the window. Each
// axis stretches on its own, so an element anchored to an edge stays on that edge in a window of any shape,
// and a pointer maps back through the same stretch, so hit tests match what is drawn. Text scales by the
// smaller of the two stretches, so it keeps its proportions and never grows out of a squeezed rect.
class ReferenceFrame {
 public:
  explicit ReferenceFrame(PixelSize pixels);

  Vec2 toPixels(Vec2 point) const { return point * scale_; }
  Rect toPixels(const Rect& rect) const { return Rect{rect.min * scale_, rect.size * scale_}; }
  // Pixels per reference pixel for text and line widths.
  float uniformScale() const { return uniform_; }
  PixelSize pixels() const { return pixels_; }

  // A point of the window in SDL's window coordinates (points from the top left, y down) as a point of the
  // reference frame; `windowSize` is the window's size in the same units.
  static Vec2 fromWindow(Vec2 point, Vec2 windowSize);

 private:
  PixelSize pixels_;
  Vec2 scale_;
  float uniform_;
};

}  // namespace platform
