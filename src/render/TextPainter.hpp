#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "render/GlyphAtlas.hpp"
#include "render/TextLayout.hpp"

namespace platform {

class FontSet;
class UiBatch;

// Draws laid-out text into a UiBatch from glyph atlases, one atlas per face and pixel size, made on first
// use. The least recently used atlases are dropped once there are more than kAtlasLimit of them, or once
// those not drawn in the last frame take more than kIdleAtlasBytes (a window resized many times, world labels
// at many distances or growing on screen), so their memory stays bounded while the text on screen keeps its
// atlases. Glyphs are rasterized at most kLargestRasterSize pixels tall; larger text is that atlas drawn
// larger.
class TextPainter {
 public:
  static constexpr int kLargestRasterSize = 160;
  static constexpr std::size_t kAtlasLimit = 24;
  static constexpr std::size_t kIdleAtlasBytes = std::size_t{1} << 20;

  TextPainter(const FontSet& fonts, UiBatch& batch);

  const FontSet& fonts() const { return *fonts_; }
  // Call once per drawn frame, before any text of that frame: drops atlases left unused.
  void beginFrame();

  // Lays the runs out in the box (pixels) and draws them; returns the layout.
  LaidOutText draw(const std::vector<StyledRun>& runs, const Rect& box, TextAlignment alignment, bool wrap = true,
                   float opacity = 1.0f);
  // Draws text laid out before (to put something behind it first). With `scale` other than 1 each glyph's
  // position is taken `scale` times about `origin` plus `origin`, and the glyph drawn that much larger
  // (world-space labels, laid out around the origin at a nearby raster size).
  void drawLaidOut(const LaidOutText& text, float opacity = 1.0f, float scale = 1.0f, Vec2 origin = Vec2(0.0f));

  std::size_t atlasCount() const { return atlases_.size(); }
  // Whether the atlas of this face and raster size is kept.
  bool hasAtlas(int face, int pixelSize) const { return atlases_.count({face, pixelSize}) != 0; }

 private:
  GlyphAtlas& atlas(int face, int pixelSize);

  const FontSet* fonts_;
  UiBatch* batch_;
  std::map<std::pair<int, int>, std::unique_ptr<GlyphAtlas>> atlases_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
