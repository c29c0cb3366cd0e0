/*
 * Checks how styled text is broken into lines, aligned in a box and matched to font faces, and how
 * UTF-8 is decoded. The fixture loads the installed fonts for each test and wraps
 * TextLayout::layout, so a test passes in a string and reads back bounds, baselines or line
 * counts. Wrapping widths are measured through the same layout code instead of being written down,
 * so they follow the font's metrics. The decoder test needs no font and stands outside the
 * fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "render/FontSet.hpp"
#include "render/TextLayout.hpp"

namespace {

using platform::FontSet;
using platform::LaidOutText;
using platform::Rect;
using platform::StyledRun;
using platform::TextAlignment;
using platform::TextLayout;
using platform::Vec2;

// Layout runs on the real DejaVu Sans (a build dependency), so widths are the font's own.
class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() : fonts_(FontSet::fromFiles(FontSet::locate(), log_)) {}
  // A fatal failure here makes GoogleTest skip the test body, so a missing font gives this one
  // message instead of a series of wrong measurements.
  void SetUp() override { ASSERT_FALSE(fonts_.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed"; }

  // Lays the text out as one plain run in a box 200 high; the vertical checks of the alignment
  // test depend on that height.
  LaidOutText layout(const std::string& text, float width, TextAlignment alignment = TextAlignment::UpperLeft,
                     int size = 20) {
    return TextLayout::layout(fonts_, {StyledRun{text, false, false, {}, size}}, Rect{Vec2(0, 0), Vec2(width, 200)},
                              alignment);
  }
  // A box of zero width turns wrapping off, so the bounds give the natural width of the unbroken
  // line.
  float widthOf(const std::string& text, int size = 20) {
    return TextLayout::layout(fonts_, {StyledRun{text, false, false, {}, size}}, Rect{Vec2(0, 0), Vec2(0, 0)},
                              TextAlignment::UpperLeft)
        .bounds.size.x;
  }
  // The text of each line, from the glyphs' baselines.
  static std::vector<std::string> lines(const LaidOutText& text) {
    std::vector<std::string> out;
    // No real baseline is this large, so the first glyph opens the first line and out.back() is
    // valid below.
    float baseline = 1e9f;
    for (const auto& glyph : text.glyphs) {
      // Exact comparison works because the glyphs of a line share one baseline value. A line
      // without glyphs leaves no entry in the result.
      if (glyph.baseline != baseline) {
        out.emplace_back();
        baseline = glyph.baseline;
      }
      // The cast keeps one byte of the code point, so this suits ASCII texts only.
      out.back() += static_cast<char>(glyph.codepoint);
    }
    return out;
  }

  // Must stay above fonts_: members are built in declaration order, and the constructor passes
  // log_ to FontSet::fromFiles.
  platform::Log log_;
  FontSet fonts_;
};

TEST_F(TextLayoutTest, WrapsBeforeTheWordThatWouldRunPastTheRightEdge) {
  // Plus 1, this is wide enough for the first two words but not for the third as well.
  float twoWords = widthOf("alpha beta");
  struct Case {
    const char* text;
    float width;
    // Written without spaces, which yield no glyphs: "alpha beta" reads back as "alphabeta".
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{"alpha beta gamma", twoWords + 1.0f, {"alphabeta", "gamma"}},
                        Case{"alpha beta gamma", 10000.0f, {"alphabetagamma"}},
                        // Spaces before the break take no room: the line still fits.
                        Case{"alpha beta      gamma", twoWords + 1.0f, {"alphabeta", "gamma"}},
                        Case{"one\ntwo", 10000.0f, {"one", "two"}},
                        // A word wider than the box is broken between letters.
                        Case{"abcdefghij", widthOf("abcd") + 1.0f, {"abcd", "efgh", "ij"}},
                        // A box without width: one line, no breaks at all.
                        Case{"alpha beta gamma", 0.0f, {"alphabetagamma"}}}) {
    EXPECT_EQ(lines(layout(c.text, c.width)), c.lines) << c.text << " in " << c.width;
  }
}

TEST_F(TextLayoutTest, TheAlignmentPlacesTheBlockInTheBox) {
  const float box = 400.0f;
  LaidOutText left = layout("word", box, TextAlignment::UpperLeft);
  LaidOutText centre = layout("word", box, TextAlignment::MiddleCenter);
  LaidOutText right = layout("word", box, TextAlignment::LowerRight);
  // The same word has the same width under each alignment, so this one value serves all three
  // checks.
  float width = left.bounds.size.x;
  EXPECT_FLOAT_EQ(left.bounds.min.x, 0.0f);
  // The free space is halved: a word 60 wide would start at (400 - 60) / 2 = 170.
  EXPECT_NEAR(centre.bounds.min.x, (box - width) / 2, 0.01f);
  EXPECT_NEAR(right.bounds.min.x + width, box, 0.01f);
  // The box runs from y = 0 to 200 (y up): upper touches the top, lower the bottom, middle is centred.
  EXPECT_NEAR(left.bounds.max().y, 200.0f, 0.01f);
  EXPECT_NEAR(right.bounds.min.y, 0.0f, 0.01f);
  EXPECT_NEAR(centre.bounds.center().y, 100.0f, 0.01f);
  // Glyphs follow their block.
  EXPECT_NEAR(centre.glyphs.front().x - left.glyphs.front().x, centre.bounds.min.x, 0.01f);
}

TEST_F(TextLayoutTest, ALineIsAsTallAsItsTallestSizeAndAnEmptyLineKeepsTheSizeAroundIt) {
  LaidOutText small =
      TextLayout::layout(fonts_, {StyledRun{"a", false, false, {}, 10}}, Rect{}, TextAlignment::UpperLeft);
  LaidOutText mixed =
      TextLayout::layout(fonts_, {StyledRun{"a", false, false, {}, 10}, StyledRun{"B", true, false, {}, 40}}, Rect{},
                         TextAlignment::UpperLeft);
  // The tall run is bold while the expected height comes from the Regular face; a difference of up
  // to 1 is accepted.
  EXPECT_NEAR(mixed.bounds.size.y, fonts_.lineHeight(FontSet::Regular, 40), 1.0f);
  // The sizes differ by a factor of 4; asking for more than 3 leaves room for rounding.
  EXPECT_GT(mixed.bounds.size.y, 3.0f * small.bounds.size.y);
  // Both glyphs of a line share one baseline.
  ASSERT_EQ(mixed.glyphs.size(), 2u);
  EXPECT_EQ(mixed.glyphs[0].baseline, mixed.glyphs[1].baseline);
  // "x\n\nx": three lines, the empty one as tall as the others.
  LaidOutText gap = layout("x\n\nx", 1000.0f);
  // The count comes from the layout itself, as the empty line has no glyph for lines() to find.
  EXPECT_EQ(gap.lineCount, 3);
  EXPECT_NEAR(gap.bounds.size.y, 3.0f * layout("x", 1000.0f).bounds.size.y, 0.01f);
}

TEST_F(TextLayoutTest, StylesWithoutAFaceOfTheirOwnAreFaked) {
  // Only the Regular slot is filled, so each style has to resolve to that face.
  FontSet regularOnly =
      FontSet::fromFiles({FontSet::locate()[FontSet::Regular], std::nullopt, std::nullopt, std::nullopt}, log_);
  ASSERT_FALSE(regularOnly.empty());
  struct Case {
    bool bold, italic;
    FontSet::Resolved expected;
  };
  // Each style bit the face lacks comes back as the matching fake flag; bold italic sets both.
  for (const Case& c :
       {Case{false, false, {FontSet::Regular, false, false}}, Case{true, false, {FontSet::Regular, true, false}},
        Case{false, true, {FontSet::Regular, false, true}}, Case{true, true, {FontSet::Regular, true, true}}}) {
    FontSet::Resolved got = regularOnly.resolve(c.bold, c.italic);
    EXPECT_EQ(got.face, c.expected.face);
    EXPECT_EQ(got.fakeBold, c.expected.fakeBold);
    EXPECT_EQ(got.fakeItalic, c.expected.fakeItalic);
  }
  // With every DejaVu face present nothing is faked.
  FontSet::Resolved boldItalic = fonts_.resolve(true, true);
  // SetUp only makes sure that the set is not empty, so this face may be absent, and the check is
  // then passed over.
  if (fonts_.hasFace(FontSet::BoldItalic)) {
    EXPECT_EQ(boldItalic.face, FontSet::BoldItalic);
    EXPECT_FALSE(boldItalic.fakeBold || boldItalic.fakeItalic);
  }
}

TEST_F(TextLayoutTest, AFontFileThatIsNotAFontLeavesTheStyleWithoutAFaceAndSaysSo) {
  // Declared before the log that writes to it, so it is destroyed after it.
  platform::LogCapture capture;
  platform::Log log;
  log.addSink(capture);
  // A JSON file takes the Regular slot and the others are empty, so no face is left once it is
  // rejected.
  FontSet broken =
      FontSet::fromFiles({std::string(LANEFIRE_DATA_DIR "/input.json"), std::nullopt, std::nullopt, std::nullopt}, log);
  EXPECT_TRUE(broken.empty());
  EXPECT_TRUE(capture.contains(platform::LogLevel::Warning, "is not a TrueType font"));
  // Nothing to draw with: no glyphs, no crash.
  EXPECT_TRUE(TextLayout::layout(broken, {StyledRun{"text", false, false, {}, 14}}, Rect{}, TextAlignment::UpperLeft)
                  .glyphs.empty());
}

TEST(TextLayoutUtf8, DecodesCharactersAndShowsMalformedBytesAsReplacements) {
  // U+FFFD, the Unicode replacement character.
  constexpr std::uint32_t R = 0xFFFD;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::uint32_t> codepoints;
  };
  // A malformed sequence gives one replacement as a whole, and decoding resumes after it: "a",
  // 0x80, "b" keeps its "b". The overlong pair would otherwise read as "/", and the surrogate as
  // U+D800. The split literals are needed because a hex escape takes in every hex digit that
  // follows, so "\x80b" would be a single escape.
  for (const Case& c :
       {Case{"ascii", "Ab", {'A', 'b'}}, Case{"two bytes", "\xC3\xA9", {0xE9}},
        Case{"three bytes", "\xE2\x82\xAC", {0x20AC}}, Case{"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        Case{"lone continuation",
             "a\x80"
             "b",
             {'a', R, 'b'}},
        Case{"cut short", "\xE2\x82", {R}}, Case{"overlong", "\xC0\xAF", {R}}, Case{"surrogate", "\xED\xA0\x80", {R}},
        Case{"past U+10FFFF", "\xF4\x90\x80\x80", {R}},
        Case{"invalid lead",
             "\xFF"
             "a",
             {R, 'a'}}}) {
    EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.codepoints) << c.name;
  }
}

}  // namespace
