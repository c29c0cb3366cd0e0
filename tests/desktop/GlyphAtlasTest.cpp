#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopSupport.hpp"
#include "platform/core/Log.hpp"
#include "render/FontSet.hpp"
#include "render/GlyphAtlas.hpp"
#include "render/TextPainter.hpp"
#include "render/UiBatch.hpp"

// The glyph atlases in a real OpenGL context on a display of the test's own: glyphs stay where the atlas
// says as its texture grows, and the painter lets go of the atlases text no longer uses.
namespace {

using platform::FontSet;
using platform::GlyphAtlas;

class GlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktoptest::VirtualDisplay::available()) GTEST_SKIP() << "xvfb-run (package xvfb) is not installed";
    display_ = std::make_unique<desktoptest::VirtualDisplay>();
    ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    if (const char* display = std::getenv("DISPLAY")) previousDisplay_ = display;
    ::setenv("DISPLAY", display_->name().c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("atlas", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    fonts_ = FontSet::fromFiles(FontSet::locate(), log_);
    ASSERT_FALSE(fonts_.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
  }
  void TearDown() override {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
    if (previousDisplay_) {
      ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

  std::unique_ptr<desktoptest::VirtualDisplay> display_;
  std::optional<std::string> previousDisplay_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  platform::Log log_;
  FontSet fonts_;
};

bool powerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

TEST_F(GlyphAtlasTest, EveryGlyphReadsBackFromWhereTheAtlasSaysAfterItGrew) {
  constexpr int kSize = 48;
  GlyphAtlas atlas(fonts_, FontSet::Regular, kSize);
  const std::size_t firstBytes = atlas.bytes();
  std::vector<std::pair<std::uint32_t, const GlyphAtlas::Glyph*>> glyphs;
  for (std::uint32_t codepoint = 33; codepoint < 127; ++codepoint) {
    const GlyphAtlas::Glyph* glyph = atlas.glyph(codepoint);
    ASSERT_NE(glyph, nullptr) << codepoint;
    if (!glyph->empty()) glyphs.emplace_back(codepoint, glyph);
  }
  // The printable ASCII set does not fit the first texture: it grew, a side at a time.
  ASSERT_GT(atlas.bytes(), firstBytes);
  EXPECT_TRUE(powerOfTwo(atlas.width()) && powerOfTwo(atlas.height())) << atlas.width() << "x" << atlas.height();
  EXPECT_LE(std::max(atlas.width(), atlas.height()), 2 * std::min(atlas.width(), atlas.height()));
  atlas.releaseRetired();

  std::vector<unsigned char> texels(atlas.bytes());
  glBindTexture(GL_TEXTURE_2D, atlas.texture());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const float scale = fonts_.scale(FontSet::Regular, static_cast<float>(kSize));
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const auto& [codepoint, glyph] : glyphs) {
    int width = glyph->right - glyph->left;
    int height = glyph->bottom - glyph->top;
    Box box{static_cast<int>(std::lround(glyph->u0 * static_cast<float>(atlas.width()))),
            static_cast<int>(std::lround(glyph->v0 * static_cast<float>(atlas.height()))),
            static_cast<int>(std::lround(glyph->u1 * static_cast<float>(atlas.width()))),
            static_cast<int>(std::lround(glyph->v1 * static_cast<float>(atlas.height())))};
    ASSERT_EQ(box.x1 - box.x0, width) << codepoint;
    ASSERT_EQ(box.y1 - box.y0, height) << codepoint;
    ASSERT_TRUE(box.x0 >= 1 && box.y0 >= 1 && box.x1 < atlas.width() && box.y1 < atlas.height()) << codepoint;
    // The bitmap in the texture is the glyph's own, not a neighbour's or a blank left by the growth.
    std::vector<unsigned char> expected(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    stbtt_MakeCodepointBitmap(&fonts_.info(FontSet::Regular), expected.data(), width, height, width, scale, scale,
                              static_cast<int>(codepoint));
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        auto at = static_cast<std::size_t>(box.y0 + y) * static_cast<std::size_t>(atlas.width()) +
                  static_cast<std::size_t>(box.x0 + x);
        wrong += texels[at] != expected[static_cast<std::size_t>(y * width + x)];
      }
    }
    EXPECT_EQ(wrong, 0) << "glyph " << codepoint;
    boxes.push_back(box);
  }
  // With their pixel of padding, no two glyphs touch.
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      bool apart = boxes[a].x1 < boxes[b].x0 || boxes[b].x1 < boxes[a].x0 || boxes[a].y1 < boxes[b].y0 ||
                   boxes[b].y1 < boxes[a].y0;
      EXPECT_TRUE(apart) << glyphs[a].first << " and " << glyphs[b].first;
    }
  }
}

TEST_F(GlyphAtlasTest, TextGrowingOnScreenLeavesFewSizesBehindWhileTheTextStillDrawnKeepsItsAtlas) {
  platform::UiBatch batch;
  platform::TextPainter painter(fonts_, batch);
  auto frame = [&](std::optional<int> growingSize) {
    painter.beginFrame();
    batch.begin(platform::PixelSize{640, 480});
    platform::Rect box{platform::Vec2(0.0f), platform::Vec2(640.0f, 480.0f)};
    painter.draw({platform::StyledRun{"SCORE 0120", false, false, {}, 24}}, box, platform::TextAlignment::UpperLeft);
    if (growingSize) {
      painter.draw({platform::StyledRun{"GO!", false, false, {}, *growingSize}}, box,
                   platform::TextAlignment::MiddleCenter);
    }
    batch.end();
  };
  // A label that grows from 40 to 160 pixels, a raster size a frame, under a line drawn every frame.
  for (int size = 40; size <= 160; size += 4) frame(size);
  frame(std::nullopt);

  EXPECT_TRUE(painter.hasAtlas(FontSet::Regular, 24));
  // The last sizes stay for a label that comes back; the early ones went, though fewer than kAtlasLimit
  // atlases are kept: the large ones left behind weigh more than the painter keeps for text not on screen.
  EXPECT_TRUE(painter.hasAtlas(FontSet::Regular, 160));
  EXPECT_TRUE(painter.hasAtlas(FontSet::Regular, 156));
  EXPECT_FALSE(painter.hasAtlas(FontSet::Regular, 40));
  EXPECT_FALSE(painter.hasAtlas(FontSet::Regular, 100));
  EXPECT_LT(painter.atlasCount(), platform::TextPainter::kAtlasLimit);

  // A size that went is made again when text needs it.
  frame(100);
  EXPECT_TRUE(painter.hasAtlas(FontSet::Regular, 100));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
