#pragma once

#include <vector>

#include "platform/core/Math.hpp"
#include "platform/ui/Rect.hpp"
#include "render/GlApi.hpp"
#include "render/GlShaderProgram.hpp"
#include "render/SceneRenderer.hpp"

namespace platform {

// Collects the interface's flat quads (coloured rectangles, radial fills and glyphs from an atlas texture)
// in drawing order and draws them with the one interface shader, over what is already in the framebuffer,
// alpha-blended, in window pixels with the origin at the lower left. Quads are drawn in the order they are
// added; a change of atlas texture starts a new draw call, plain quads never do.
// The GL context must be current while it lives.
class UiBatch {
 public:
  UiBatch();
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  void begin(PixelSize viewport);
  void rect(const Rect& rect, const Color& color);
  // The part of the rect a radial fill shows: clockwise from the top over `amount` (0 to 1) of a turn.
  void radial(const Rect& rect, const Color& color, float amount);
  // A rectangle's outline `width` pixels wide, inside the rect.
  void outline(const Rect& rect, const Color& color, float width);
  // A glyph bitmap from `texture`: the quad's corners in pixels, the texture coordinates of its top left and
  // bottom right, and a slant (pixels the top edge moves right) for faked italics.
  void glyph(GLuint texture, const Rect& quad, Vec2 uvTopLeft, Vec2 uvBottomRight, const Color& color, float slant);
  void end();

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    // Position inside the rect from -1 to 1 (for the radial fill), the fill amount (below 0: none), and 1
    // for a glyph that takes its alpha from the atlas.
    float localX, localY, fill, textured;
  };
  void quad(const Vertex& bottomLeft, const Vertex& bottomRight, const Vertex& topRight, const Vertex& topLeft);
  void flush();

  GlShaderProgram program_;
  GLint viewportLocation_;
  GLint atlasLocation_;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  PixelSize viewport_;
};

}  // namespace platform
