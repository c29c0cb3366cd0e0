/*
 * Derives both axis stretches and their minimum from the drawable's size, and maps window points
 * to the reference frame through fractions of the window.
 */
#include "render/ReferenceFrame.hpp"

#include <algorithm>

#include "platform/ui/Interface.hpp"

namespace platform {

ReferenceFrame::ReferenceFrame(PixelSize pixels)
    : pixels_(pixels),
      scale_(static_cast<float>(pixels.width) / Interface::kReferenceWidth,
             static_cast<float>(pixels.height) / Interface::kReferenceHeight),
      uniform_(std::min(scale_.x, scale_.y)) {}

Vec2 ReferenceFrame::fromWindow(Vec2 point, Vec2 windowSize) {
  if (windowSize.x <= 0.0f || windowSize.y <= 0.0f) return Vec2(0.0f);
  // In a 640 × 360 window, (160, 90) becomes (320, 540).
  return Vec2(point.x / windowSize.x * Interface::kReferenceWidth,
              (1.0f - point.y / windowSize.y) * Interface::kReferenceHeight);
}

}  // namespace platform
