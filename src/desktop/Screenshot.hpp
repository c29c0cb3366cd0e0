#pragma once

#include <string>

#include "render/SceneRenderer.hpp"

namespace platform {

// Writes what the current GL framebuffer holds (the back buffer of a frame just drawn, before it is shown)
// to a PNG file of its size, without an alpha channel, top row first as image files go.
class Screenshot {
 public:
  // False, with `error` naming the file and the reason, when the file cannot be written.
  static bool write(const std::string& path, PixelSize size, std::string& error);
};

}  // namespace platform
