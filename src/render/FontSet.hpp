#pragma once

#include <stb_truetype.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "render/MappedFile.hpp"

namespace platform {

class Log;

// The TrueType faces the interface draws its text with: regular, bold, italic and bold italic, read with
// stb_truetype. By default they are DejaVu Sans, found at run time in the usual font folders of the system
// and of the user (the XDG data folders, then /usr/share/fonts); the environment variable LANEFIRE_FONT
// names another TrueType file to use instead. A style without a face of its own is drawn with the regular
// face and faked (a second, offset stroke for bold; a slant for italic); with no face at all, text is not
// drawn and one warning says why.
//
// Sizes are in pixels per em, as font sizes usually are. Metrics are for one face at one size.
class FontSet {
 public:
  enum Style : int { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

  // Which face draws a style, and what must be faked.
  struct Resolved {
    int face = Regular;
    bool fakeBold = false;
    bool fakeItalic = false;
  };

  FontSet() = default;
  FontSet(FontSet&&) = default;
  FontSet& operator=(FontSet&&) = default;

  // The faces found as described above: LANEFIRE_FONT's file alone when it names a usable font (with a
  // warning when it does not), else DejaVu Sans. Warnings go to `log`.
  static FontSet load(Log& log);
  // The faces in these files, by style (a missing entry or an unusable file leaves that style without a face).
  static FontSet fromFiles(const std::array<std::optional<std::string>, 4>& paths, Log& log);
  // Where the DejaVu Sans faces are, by style; nothing for a style not found.
  static std::array<std::optional<std::string>, 4> locate();

  bool empty() const { return faces_[Regular] == nullptr; }
  bool hasFace(int style) const { return faces_[static_cast<std::size_t>(style)] != nullptr; }
  const std::string& path(int style) const { return faces_[static_cast<std::size_t>(style)]->path; }
  Resolved resolve(bool bold, bool italic) const;

  const stbtt_fontinfo& info(int face) const { return faces_[static_cast<std::size_t>(face)]->info; }
  float scale(int face, float pixelSize) const;
  float ascent(int face, float pixelSize) const;
  // Below the baseline, as a positive distance.
  float descent(int face, float pixelSize) const;
  float lineHeight(int face, float pixelSize) const;
  float advance(int face, std::uint32_t codepoint, float pixelSize) const;
  float kerning(int face, std::uint32_t left, std::uint32_t right, float pixelSize) const;

 private:
  struct Face {
    std::string path;
    // Mapped rather than read: stb_truetype looks up only the tables and glyphs the game draws, so most of
    // the file (hundreds of kilobytes a face) never takes memory.
    MappedFile file;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
  };
  static std::unique_ptr<Face> read(const std::string& path, Log& log);

  // Each face keeps its file mapped, which stb_truetype reads in place: the bytes never move.
  std::array<std::unique_ptr<Face>, 4> faces_;
};

}  // namespace platform
