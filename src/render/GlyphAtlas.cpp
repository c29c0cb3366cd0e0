#include "render/GlyphAtlas.hpp"

#include <algorithm>
#include <vector>

#include "render/FontSet.hpp"

namespace platform {

namespace {

int firstSide(int pixelSize) {
  // Room for two rows of two of the largest glyphs (a whole em each) to start with: most labels are a few
  // glyphs at a size, and usual glyphs are narrower and shorter than the em.
  int wanted = (pixelSize + 4) * 2;
  int side = 64;
  while (side < wanted && side < GlyphAtlas::kLargestSide) side *= 2;
  return side;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const FontSet& fonts, int face, int pixelSize)
    : fonts_(&fonts),
      face_(face),
      scale_(fonts.scale(face, static_cast<float>(pixelSize))),
      width_(firstSide(pixelSize)),
      height_(width_) {
  makeTexture();
}

GlyphAtlas::~GlyphAtlas() {
  releaseRetired();
  glDeleteTextures(1, &texture_);
}

void GlyphAtlas::makeTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Linear filtering: world-space labels draw an atlas a little larger or smaller than its size. Set before
  // the image, with one level only, so the driver never makes room for mipmaps the atlas does not have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Zeros, so the padding between glyphs reads as empty under linear filtering.
  std::vector<unsigned char> blank(bytes(), 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
  penX_ = 1;
  penY_ = 1;
  shelfHeight_ = 0;
}

void GlyphAtlas::releaseRetired() {
  if (!retired_.empty()) glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
  retired_.clear();
}

bool GlyphAtlas::place(std::uint32_t codepoint, Glyph& glyph) {
  int width = glyph.right - glyph.left;
  int height = glyph.bottom - glyph.top;
  if (penX_ + width + 1 > width_) {
    penX_ = 1;
    penY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (width + 2 > width_ || penY_ + height + 1 > height_) return false;
  std::vector<unsigned char> bitmap(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  stbtt_MakeCodepointBitmap(&fonts_->info(face_), bitmap.data(), width, height, width, scale_, scale_,
                            static_cast<int>(codepoint));
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, width, height, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  auto across = static_cast<float>(width_);
  auto down = static_cast<float>(height_);
  glyph.u0 = static_cast<float>(penX_) / across;
  glyph.v0 = static_cast<float>(penY_) / down;
  glyph.u1 = static_cast<float>(penX_ + width) / across;
  glyph.v1 = static_cast<float>(penY_ + height) / down;
  penX_ += width + 1;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

bool GlyphAtlas::grow(int glyphWidth) {
  bool wider = width_ < kLargestSide && (glyphWidth + 2 > width_ || width_ <= height_ || height_ >= kLargestSide);
  if (!wider && height_ >= kLargestSide) return false;
  retired_.push_back(texture_);
  (wider ? width_ : height_) *= 2;
  makeTexture();
  // Every glyph again, tallest first, which packs shelves tighter.
  std::vector<std::pair<std::uint32_t, Glyph*>> order;
  for (auto& [codepoint, glyph] : glyphs_) {
    if (!glyph.empty()) order.emplace_back(codepoint, &glyph);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    int ha = a.second->bottom - a.second->top;
    int hb = b.second->bottom - b.second->top;
    return ha != hb ? ha > hb : a.first < b.first;
  });
  for (auto& [codepoint, glyph] : order) {
    if (place(codepoint, *glyph)) continue;
    // Tallest first into twice the room fits what fitted before, so this hardly happens. When it does, a
    // larger texture again places every glyph anew; at the largest, the glyph is given up rather than left
    // pointing into a retired texture.
    if (grow(glyph->right - glyph->left)) return true;
    glyph->right = glyph->left;
  }
  return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(std::uint32_t codepoint) {
  auto found = glyphs_.find(codepoint);
  if (found != glyphs_.end()) return &found->second;

  Glyph glyph;
  stbtt_GetCodepointBitmapBox(&fonts_->info(face_), static_cast<int>(codepoint), scale_, scale_, &glyph.left,
                              &glyph.top, &glyph.right, &glyph.bottom);
  if (glyph.empty()) return &glyphs_.emplace(codepoint, glyph).first->second;
  while (!place(codepoint, glyph)) {
    if (!grow(glyph.right - glyph.left)) {
      full_ = true;
      return nullptr;
    }
  }
  return &glyphs_.emplace(codepoint, glyph).first->second;
}

}  // namespace platform
