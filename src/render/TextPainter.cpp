/*
 * Draws text as textured quads: the layout gives pen positions, an atlas for the face and raster
 * size gives each glyph's bitmap, and the scaled quad goes to the batch. Atlas lookups stamp the
 * current frame number on what they return, and beginFrame() advances that number and evicts by
 * those stamps. The font set and the batch are held by pointer and must outlive the painter.
 */
#include "render/TextPainter.hpp"

#include <algorithm>
#include <cmath>

#include "render/FontSet.hpp"
#include "render/UiBatch.hpp"

namespace platform {

TextPainter::TextPainter(const FontSet& fonts, UiBatch& batch) : fonts_(&fonts), batch_(&batch) {}

void TextPainter::beginFrame() {
  ++frame_;
  std::size_t idleBytes = 0;
  for (auto& [key, atlas] : atlases_) {
    atlas->releaseRetired();
    // With `frame_` now 10, an atlas last used in frame 9 was drawn in the last frame and is not
    // idle; one from frame 8 is.
    if (atlas->lastUsed + 1 < frame_) idleBytes += atlas->bytes();
  }
  while (!atlases_.empty()) {
    auto oldest = std::min_element(atlases_.begin(), atlases_.end(), [](const auto& a, const auto& b) {
      return a.second->lastUsed < b.second->lastUsed;
    });
    // Never one used in this frame: its texture may still be waiting in the batch. When the oldest was drawn
    // in the last frame, so were all, and none is idle.
    if (oldest->second->lastUsed >= frame_) break;
    if (atlases_.size() <= kAtlasLimit && idleBytes <= kIdleAtlasBytes) break;
    // Only atlases counted as idle above are subtracted, which keeps the unsigned total from
    // wrapping.
    if (oldest->second->lastUsed + 1 < frame_) idleBytes -= oldest->second->bytes();
    atlases_.erase(oldest);
  }
}

GlyphAtlas& TextPainter::atlas(int face, int pixelSize) {
  // A new key gets an empty slot that is filled at once. The returned reference holds until
  // beginFrame() erases the atlas.
  auto& slot = atlases_[{face, pixelSize}];
  if (!slot) slot = std::make_unique<GlyphAtlas>(*fonts_, face, pixelSize);
  slot->lastUsed = frame_;
  return *slot;
}

LaidOutText TextPainter::draw(const std::vector<StyledRun>& runs, const Rect& box, TextAlignment alignment, bool wrap,
                              float opacity) {
  LaidOutText text = TextLayout::layout(*fonts_, runs, box, alignment, wrap);
  drawLaidOut(text, opacity);
  return text;
}

void TextPainter::drawLaidOut(const LaidOutText& text, float opacity, float scale, Vec2 origin) {
  if (fonts_->empty()) return;
  for (const PlacedGlyph& placed : text.glyphs) {
    int rasterSize = std::min(placed.pixelSize, kLargestRasterSize);
    // Text 320 pixels tall is rasterized at 160 and drawn with `enlarge` 2 when `scale` is 1.
    float enlarge = static_cast<float>(placed.pixelSize) / static_cast<float>(rasterSize) * scale;
    GlyphAtlas& glyphs = atlas(placed.face, rasterSize);
    const GlyphAtlas::Glyph* glyph = glyphs.glyph(placed.codepoint);
    if (glyph == nullptr || glyph->empty()) continue;
    Vec2 pen = origin + Vec2(placed.x, placed.baseline) * scale;
    // Unscaled text sits on whole pixels, so glyphs stay sharp.
    if (enlarge == 1.0f) pen = Vec2(std::round(pen.x), std::round(pen.y));
    // Glyph boxes are measured downward from the baseline, so y is negated: top -10 and bottom 2
    // with the pen at 50 give a quad from 48 to 60.
    Rect quad{
        Vec2(pen.x + static_cast<float>(glyph->left) * enlarge, pen.y - static_cast<float>(glyph->bottom) * enlarge),
        Vec2(static_cast<float>(glyph->right - glyph->left) * enlarge,
             static_cast<float>(glyph->bottom - glyph->top) * enlarge)};
    Color color = placed.color;
    color.a *= opacity;
    // A faked italic leans by a fifth of the glyph's own height, so 20 pixels of height move the
    // top edge by 4.
    float slant = placed.fakeItalic ? quad.size.y * 0.2f : 0.0f;
    Vec2 uvTopLeft(glyph->u0, glyph->v0);
    Vec2 uvBottomRight(glyph->u1, glyph->v1);
    batch_->glyph(glyphs.texture(), quad, uvTopLeft, uvBottomRight, color, slant);
    if (placed.fakeBold) {
      // A second stroke, offset by a twentieth of the size (at least one pixel).
      float offset = std::max(1.0f, static_cast<float>(placed.pixelSize) * scale / 20.0f);
      Rect bolder = quad;
      bolder.min.x += offset;
      batch_->glyph(glyphs.texture(), bolder, uvTopLeft, uvBottomRight, color, slant);
    }
  }
}

}  // namespace platform
