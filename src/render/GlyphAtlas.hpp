#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/GlApi.hpp"

namespace platform {

class FontSet;

// The glyphs of one face at one pixel size, rasterized by stb_truetype on first use into one
// single-channel texture, shelf-packed with a pixel of padding. The texture starts small (room for about
// four of the largest glyphs, more of the usual ones) and, when a glyph does not fit, doubles its shorter
// side (or its width, for a glyph wider than the texture), each side up to kLargestSide; a glyph that fits
// in no atlas of that size is not drawn (full()). A label of a few large letters so costs a small texture,
// not the room a whole alphabet would need: world labels that grow and shrink on screen make an atlas at
// every size they pass through.
//
// Growing makes a new texture with every glyph in it again; the old one stays alive until releaseRetired()
// (the next frame), because quads of this frame waiting in the batch still read it.
// The GL context must be current while it lives.
class GlyphAtlas {
 public:
  static constexpr int kLargestSide = 4096;

  struct Glyph {
    // Texture coordinates of the bitmap's corners (v grows downward, as rows were uploaded).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // The bitmap's box relative to the pen on the baseline, in pixels, y growing downward.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
  };

  GlyphAtlas(const FontSet& fonts, int face, int pixelSize);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph, rasterized now if it is new; null when it does not fit even the largest atlas.
  const Glyph* glyph(std::uint32_t codepoint);
  // The texture the glyphs returned since the last growth are in.
  GLuint texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Bytes of the texture (one per texel; the retired ones not counted).
  std::size_t bytes() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
  bool full() const { return full_; }
  // Deletes the textures left behind by growing (call when no quad of the last frame waits any more).
  void releaseRetired();

  // Frame of the last use, for the cache that drops atlases nobody uses.
  std::uint64_t lastUsed = 0;

 private:
  // Places and rasterizes a glyph into the current texture; false when it does not fit.
  bool place(std::uint32_t codepoint, Glyph& glyph);
  // A larger texture with every glyph placed again; false at the largest size. `glyphWidth` is the width of
  // the glyph that did not fit.
  bool grow(int glyphWidth);
  void makeTexture();

  const FontSet* fonts_;
  int face_;
  float scale_;
  int width_;
  int height_;
  GLuint texture_ = 0;
  std::vector<GLuint> retired_;
  int penX_ = 1;
  int penY_ = 1;
  int shelfHeight_ = 0;
  bool full_ = false;
  std::unordered_map<std::uint32_t, Glyph> glyphs_;
};

}  // namespace platform
