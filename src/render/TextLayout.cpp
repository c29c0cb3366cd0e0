/*
 * Turns styled runs into placed glyphs in stages that each build on the one before. The runs
 * become one flat list of letters with their advances, kerning is folded into those advances, the
 * list is cut into lines held as index ranges, and the lines are then measured and placed in the
 * box. Kerning has to come before line breaking, because the breaks are chosen from the summed
 * advances. With y growing upward, the first line hangs from the block's top and each later one is
 * reached by subtracting a height.
 */
#include "render/TextLayout.hpp"

#include <algorithm>

#include "render/FontSet.hpp"

namespace platform {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

struct Letter {
  std::uint32_t codepoint;
  // Index into the runs given to layout(), used to find the colour once the glyph is placed.
  std::size_t run;
  FontSet::Resolved face;
  int pixelSize;
  // Holds the kerning toward the next letter too once the kerning pass has run; 0 for a newline.
  float advance;
};

struct Line {
  std::size_t begin;  // letters [begin, end)
  std::size_t end;
  float width = 0.0f;
  float ascent = 0.0f;
  float descent = 0.0f;
  float height = 0.0f;
};

bool isSpace(std::uint32_t codepoint) { return codepoint == ' ' || codepoint == '\t'; }

// Both helpers rely on the enum being numbered row by row, three columns to a row: value 5 gives
// column 2 and row 1, which layout() treats as right-aligned in the middle.
int horizontalPart(TextAlignment alignment) { return static_cast<int>(alignment) % 3; }
int verticalPart(TextAlignment alignment) { return static_cast<int>(alignment) / 3; }

}  // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more: E2 82 AC
// starts as 0x2, becomes 0x82 and ends as 0x20AC. `minimum` is the smallest value that needs this
// length, which is how overlong forms are found.
std::vector<std::uint32_t> TextLayout::decodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> codepoints;
  codepoints.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t value = 0;
    std::uint32_t minimum = 0;
    if (byte < 0x80) {
      value = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      extra = 1, value = byte & 0x1F, minimum = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      extra = 2, value = byte & 0x0F, minimum = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      extra = 3, value = byte & 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte or a lead byte of F8 and above costs one replacement and one
      // byte.
      codepoints.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool good = true;
    for (int k = 0; k < extra; ++k, ++next) {
      // `next` stays on the byte that broke the sequence, so that byte is decoded afresh: E2
      // followed by 41 gives U+FFFD and then "A".
      if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
        good = false;
        break;
      }
      value = (value << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (good && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) good = false;
    if (!good) {
      codepoints.push_back(kReplacement);
      // The bytes already taken in are covered by the one replacement, so the overlong pair C0 80
      // gives a single U+FFFD.
      i = std::max(next, i + 1);
      continue;
    }
    codepoints.push_back(value);
    i = next;
  }
  return codepoints;
}

LaidOutText TextLayout::layout(const FontSet& fonts, const std::vector<StyledRun>& runs, const Rect& box,
                               TextAlignment alignment, bool wrap) {
  LaidOutText result;
  // No glyphs and a line count of 0 here, whereas a run with empty text still yields one empty
  // line further down.
  if (fonts.empty() || runs.empty()) return result;

  std::vector<Letter> letters;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const StyledRun& run = runs[r];
    FontSet::Resolved face = fonts.resolve(run.bold, run.italic);
    int size = std::max(1, run.pixelSize);
    for (std::uint32_t codepoint : decodeUtf8(run.text)) {
      // Dropping the carriage return makes "\r\n" break the line once.
      if (codepoint == '\r') continue;
      float advance = codepoint == '\n' ? 0.0f : fonts.advance(face.face, codepoint, static_cast<float>(size));
      letters.push_back({codepoint, r, face, size, advance});
    }
  }
  // Kerning between neighbours drawn with the same face at the same size.
  for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
    const Letter& a = letters[i];
    const Letter& b = letters[i + 1];
    if (a.face.face == b.face.face && a.pixelSize == b.pixelSize && a.codepoint != '\n' && b.codepoint != '\n') {
      // Adding the kerning to the left letter lets wrapping and placement both use it without
      // looking at pairs again.
      letters[i].advance += fonts.kerning(a.face.face, a.codepoint, b.codepoint, static_cast<float>(a.pixelSize));
    }
  }

  // Break into lines of letter ranges. Widths leave out trailing spaces.
  std::vector<Line> lines;
  float limit = box.size.x;
  // A box without width (a label never sized) shows its text on one line rather than a letter per line.
  if (!(limit > 0.0f)) wrap = false;
  Line line{0, 0};
  float pen = 0.0f;       // width including trailing spaces
  float inkWidth = 0.0f;  // width up to the end of the last letter that is not a space
  bool ink = false;
  // Closes the current line before `end` and opens one at `nextBegin`. The two differ only for a
  // newline, which then belongs to neither line.
  auto finish = [&](std::size_t end, std::size_t nextBegin) {
    line.end = end;
    line.width = inkWidth;
    lines.push_back(line);
    line = Line{nextBegin, nextBegin};
    pen = 0.0f;
    inkWidth = 0.0f;
    ink = false;
  };
  std::size_t i = 0;
  while (i < letters.size()) {
    const Letter& letter = letters[i];
    if (letter.codepoint == '\n') {
      finish(i, i + 1);
      ++i;
      continue;
    }
    if (isSpace(letter.codepoint)) {
      // Spaces move the pen but not `inkWidth`; they count toward the width only once a word
      // follows and copies the pen.
      pen += letter.advance;
      ++i;
      continue;
    }
    std::size_t wordEnd = i;
    float wordWidth = 0.0f;
    while (wordEnd < letters.size() && letters[wordEnd].codepoint != '\n' && !isSpace(letters[wordEnd].codepoint)) {
      wordWidth += letters[wordEnd].advance;
      ++wordEnd;
    }
    // With a limit of 100, a pen at 70 and a word of 40, the sum of 110 breaks the line. The word
    // is then measured again with `ink` false, so it cannot break here twice in a row.
    if (wrap && ink && pen + wordWidth > limit) {
      // Trailing spaces stay on the line they ended (taking no width); the word starts the next one.
      finish(i, i);
      continue;
    }
    if (wrap && wordWidth > limit) {
      // A word wider than the box: as many letters as fit, at least one per line.
      std::size_t at = i;
      while (at < wordEnd) {
        // With a limit of 25 and letters 10 wide, the third would reach 30 and starts a new line.
        // Requiring a letter before it on the line keeps the loop moving when even one letter is
        // wider than the box.
        if (pen + letters[at].advance > limit && at > line.begin) {
          finish(at, at);
          continue;
        }
        pen += letters[at].advance;
        inkWidth = pen;
        ink = true;
        ++at;
      }
      // The last piece of the word leaves its line open, so the following words can continue on
      // it.
      i = wordEnd;
      continue;
    }
    pen += wordWidth;
    inkWidth = pen;
    ink = true;
    i = wordEnd;
  }
  // Closes the line still open; text ending in a newline gets an empty last line this way.
  finish(letters.size(), letters.size());

  // Line heights: the tallest size on the line; an empty line takes the size of the letter before it.
  int fallbackSize = std::max(1, runs.front().pixelSize);
  int fallbackFace = fonts.resolve(runs.front().bold, runs.front().italic).face;
  float totalHeight = 0.0f;
  for (Line& l : lines) {
    bool any = false;
    for (std::size_t k = l.begin; k < l.end; ++k) {
      const Letter& letter = letters[k];
      auto size = static_cast<float>(letter.pixelSize);
      l.ascent = std::max(l.ascent, fonts.ascent(letter.face.face, size));
      l.descent = std::max(l.descent, fonts.descent(letter.face.face, size));
      l.height = std::max(l.height, fonts.lineHeight(letter.face.face, size));
      // Spaces count as letters here, so a line of spaces alone has its own height and also sets
      // the size for empty lines after it.
      fallbackSize = letter.pixelSize;
      fallbackFace = letter.face.face;
      any = true;
    }
    if (!any) {
      auto size = static_cast<float>(fallbackSize);
      l.ascent = fonts.ascent(fallbackFace, size);
      l.descent = fonts.descent(fallbackFace, size);
      l.height = fonts.lineHeight(fallbackFace, size);
    }
    totalHeight += l.height;
  }

  // For a box 100 tall starting at y 0 and a block 40 tall, the top is 100 for upper, 70 for
  // middle and 40 for lower alignment.
  float top = box.min.y + box.size.y;
  switch (verticalPart(alignment)) {
    case 1:
      top = box.min.y + box.size.y * 0.5f + totalHeight * 0.5f;
      break;
    case 2:
      top = box.min.y + totalHeight;
      break;
    default:
      break;
  }
  float widest = 0.0f;
  float y = top;
  for (const Line& l : lines) {
    float x = box.min.x;
    if (horizontalPart(alignment) == 1) x = box.min.x + (box.size.x - l.width) * 0.5f;
    if (horizontalPart(alignment) == 2) x = box.min.x + box.size.x - l.width;
    float baseline = y - l.ascent;
    for (std::size_t k = l.begin; k < l.end; ++k) {
      const Letter& letter = letters[k];
      // A space produces no glyph but still moves x for the letters after it.
      if (!isSpace(letter.codepoint)) {
        const StyledRun& run = runs[letter.run];
        result.glyphs.push_back({letter.codepoint, letter.face.face, letter.pixelSize, letter.face.fakeBold,
                                 letter.face.fakeItalic, x, baseline, run.color});
      }
      x += letter.advance;
    }
    widest = std::max(widest, l.width);
    y -= l.height;
  }
  float left = box.min.x;
  if (horizontalPart(alignment) == 1) left = box.min.x + (box.size.x - widest) * 0.5f;
  if (horizontalPart(alignment) == 2) left = box.min.x + box.size.x - widest;
  // A Rect starts at its lower left corner, hence the total height taken off the top.
  result.bounds = Rect{Vec2(left, top - totalHeight), Vec2(widest, totalHeight)};
  result.lineCount = static_cast<int>(lines.size());
  return result;
}

}  // namespace platform
