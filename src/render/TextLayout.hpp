#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/Text.hpp"

namespace platform {

class FontSet;

// One stretch of text in one style, sized in whole pixels.
struct StyledRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  Color color;
  int pixelSize = 14;
};

// A glyph placed by the layout: its pen position on the baseline, in pixels with y up.
struct PlacedGlyph {
  std::uint32_t codepoint = 0;
  int face = 0;
  int pixelSize = 0;
  bool fakeBold = false;
  bool fakeItalic = false;
  float x = 0.0f;
  float baseline = 0.0f;
  Color color;
};

struct LaidOutText {
  std::vector<PlacedGlyph> glyphs;
  // The block of lines: its width (widest line) and height (sum of line heights), and where it sits.
  Rect bounds;
  int lineCount = 0;
};

// Lays styled runs out in a box the way an interface label does:
// - lines break at "\n" and, with `wrap`, before a word that would run past the box's right edge; a word
//   wider than the whole box is broken between letters. Spaces at the end of a line take no room.
// - each line is as tall as the tallest size on it (the font's ascent, descent and line gap); an empty line
//   is as tall as the text around it.
// - the alignment places the block of lines in the box: upper, middle or lower, and each line left, centre
//   or right. Text that does not fit runs out of the box rather than being cut.
// Text is UTF-8; a malformed byte is shown as U+FFFD.
class TextLayout {
 public:
  static LaidOutText layout(const FontSet& fonts, const std::vector<StyledRun>& runs, const Rect& box,
                            TextAlignment alignment, bool wrap = true);

  static std::vector<std::uint32_t> decodeUtf8(std::string_view text);
};

}  // namespace platform
