#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Decides, before SDL starts, whether the desktop game has a display to show its window on. With no
// DISPLAY and no WAYLAND_DISPLAY SDL would fall back to an off-screen video driver and the game would run
// unseen; that is refused with a message naming --headless. A driver chosen on purpose (SDL_VIDEODRIVER
// set, e.g. "offscreen" or "kmsdrm") is the user's call and is let through.
class DisplayEnvironment {
 public:
  // Reads one environment variable; absent or empty counts as unset.
  using Lookup = std::function<std::optional<std::string>(const char* name)>;

  // The reason the game cannot show a window, or nothing when it can try.
  static std::optional<std::string> problem(const Lookup& lookup);
  static std::optional<std::string> problem();
};

}  // namespace platform
