#pragma once

#include <string_view>

#include "platform/core/Math.hpp"

namespace platform {

// Where the advertising banner sits on the screen. The game only asks for the bottom centre; the other
// places exist so a front end draws every value with one rule (see bannerAnchor).
enum class BannerPosition { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

constexpr std::string_view bannerPositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft:
      return "TopLeft";
    case BannerPosition::TopCenter:
      return "TopCenter";
    case BannerPosition::TopRight:
      return "TopRight";
    case BannerPosition::Center:
      return "Center";
    case BannerPosition::BottomLeft:
      return "BottomLeft";
    case BannerPosition::BottomCenter:
      return "BottomCenter";
    case BannerPosition::BottomRight:
      return "BottomRight";
  }
  return "Unknown";
}

// The point of the screen the banner is pinned to, and the point of the banner pinned there, as fractions
// of the width and height from the top left: (0.5, 1) is the middle of the bottom edge.
inline Vec2 bannerAnchor(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft:
      return {0.0f, 0.0f};
    case BannerPosition::TopCenter:
      return {0.5f, 0.0f};
    case BannerPosition::TopRight:
      return {1.0f, 0.0f};
    case BannerPosition::Center:
      return {0.5f, 0.5f};
    case BannerPosition::BottomLeft:
      return {0.0f, 1.0f};
    case BannerPosition::BottomCenter:
      return {0.5f, 1.0f};
    case BannerPosition::BottomRight:
      return {1.0f, 1.0f};
  }
  return {0.0f, 0.0f};
}

}  // namespace platform
