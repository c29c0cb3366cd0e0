/*
 * Reads the back buffer as RGBA bytes, turns the rows over while dropping alpha, encodes a PNG
 * into a string and passes that to writeOutputFile. A step that fails ends the work with false and
 * a message that starts with the path.
 */
#include "desktop/Screenshot.hpp"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "session/TextFile.hpp"

namespace platform {

bool Screenshot::write(const std::string& path, PixelSize size, std::string& error) {
  if (size.width <= 0 || size.height <= 0) {
    error = path + ": the window has no pixels to write";
    return false;
  }
  auto width = static_cast<std::size_t>(size.width);
  auto height = static_cast<std::size_t>(size.height);
  std::vector<unsigned char> pixels(width * height * 4);
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, which the row offsets in the loop below rely on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows start at the bottom; an image's at the top.
  std::vector<unsigned char> image(width * height * 3);
  for (std::size_t y = 0; y < height; ++y) {
    // With a height of 3, image row 0 takes GL row 2 and image row 2 takes GL row 0.
    const unsigned char* from = &pixels[(height - 1 - y) * width * 4];
    unsigned char* to = &image[y * width * 3];
    for (std::size_t x = 0; x < width; ++x) {
      to[x * 3] = from[x * 4];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  // Encoded in memory, so the file is written the way every output of the game is.
  std::string png;
  // The encoder may deliver the PNG in several pieces, so each call appends.
  auto append = [](void* to, void* data, int count) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(count));
  };
  if (stbi_write_png_to_func(append, &png, size.width, size.height, 3, image.data(), size.width * 3) == 0) {
    error = path + ": cannot be written";
    return false;
  }
  std::string reason;
  if (!writeOutputFile(path, png, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace platform
