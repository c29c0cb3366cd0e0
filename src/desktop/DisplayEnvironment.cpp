/*
 * Tests for a non-empty display variable through a lookup function, so the same decision can run
 * on the process environment or on any other source of values.
 */
#include "desktop/DisplayEnvironment.hpp"

#include <cstdlib>

namespace platform {

std::optional<std::string> DisplayEnvironment::problem(const Lookup& lookup) {
  auto set = [&](const char* name) {
    std::optional<std::string> value = lookup(name);
    return value.has_value() && !value->empty();
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
  return std::string(
      "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
      "run the game with --headless to play it without a window");
}

std::optional<std::string> DisplayEnvironment::problem() {
  return problem([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    // std::string cannot be built from a null pointer, so an unset variable has to become nullopt
    // first.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace platform
