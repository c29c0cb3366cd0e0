/*
 * Finds, maps and measures the font faces. load() tries the file from the environment first and
 * otherwise passes the paths from locate() to fromFiles(), which has read() build one face per
 * style. Text code then asks resolve() for a face and passes its index to the metric methods,
 * which turn font units into pixels through scale(). Those methods dereference the face unchecked,
 * so an index must come from a set that is not empty.
 */
#include "render/FontSet.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/core/Log.hpp"

namespace platform {

namespace {

constexpr std::array<const char*, 4> kDejaVuFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                                     "DejaVuSans-BoldOblique.ttf"};
// Where distributions put DejaVu below a fonts folder (Debian, Fedora, Arch, a user's own copy).
constexpr std::array<const char*, 5> kFontSubfolders = {"truetype/dejavu", "dejavu", "dejavu-sans-fonts", "TTF", ""};

// An unset variable and an empty one look the same to the callers.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The order is the order of preference, with the user's folder first. Relative paths are passed
// over, as the XDG rules ask: a relative XDG_DATA_HOME falls back to HOME, so /home/user gives
// /home/user/.local/share/fonts.
std::vector<std::filesystem::path> fontFolders() {
  std::vector<std::filesystem::path> folders;
  std::string dataHome = environment("XDG_DATA_HOME");
  if (dataHome.empty() || dataHome.front() != '/') {
    std::string home = environment("HOME");
    if (!home.empty()) dataHome = home + "/.local/share";
  }
  if (!dataHome.empty()) folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
  std::string dataDirs = environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::stringstream list(dataDirs);
  for (std::string dir; std::getline(list, dir, ':');) {
    if (!dir.empty() && dir.front() == '/') folders.emplace_back(std::filesystem::path(dir) / "fonts");
  }
  folders.emplace_back("/usr/share/fonts");
  return folders;
}

}  // namespace

// Each style is searched for on its own, so the four faces may come from different folders and one
// can be missing without the others.
std::array<std::optional<std::string>, 4> FontSet::locate() {
  std::array<std::optional<std::string>, 4> paths;
  std::vector<std::filesystem::path> folders = fontFolders();
  for (std::size_t style = 0; style < kDejaVuFiles.size(); ++style) {
    for (const auto& folder : folders) {
      for (const char* subfolder : kFontSubfolders) {
        std::filesystem::path candidate = folder / subfolder / kDejaVuFiles[style];
        // With an error code passed, a folder that cannot be looked into counts as not found
        // instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
          paths[style] = candidate.string();
          break;
        }
      }
      // The break above leaves only the subfolder loop; this one stops a later folder from
      // replacing the find.
      if (paths[style]) break;
    }
  }
  return paths;
}

std::unique_ptr<FontSet::Face> FontSet::read(const std::string& path, Log& log) {
  std::string error;
  MappedFile file = MappedFile::open(path, error);
  if (!error.empty()) {
    log.warning("Font " + path + " cannot be read: " + error);
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  face->path = path;
  face->file = std::move(file);
  // Taken after the move, from the mapping the face owns: stb_truetype keeps this pointer in info
  // and reads through it for as long as the face is used.
  const unsigned char* bytes = face->file.data();
  // The offset table alone is 12 bytes: anything shorter is no font, and too short to look into.
  int offset = face->file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0 || stbtt_InitFont(&face->info, bytes, offset) == 0) {
    log.warning("Font " + path + " is not a TrueType font");
    return nullptr;
  }
  // Kept in unscaled font units, so one face serves every pixel size.
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  return face;
}

FontSet FontSet::fromFiles(const std::array<std::optional<std::string>, 4>& paths, Log& log) {
  FontSet fonts;
  for (std::size_t style = 0; style < paths.size(); ++style) {
    if (paths[style]) fonts.faces_[style] = read(*paths[style], log);
  }
  if (fonts.empty()) {
    // Without a regular face nothing can stand in for the others: every style resolves to it.
    for (auto& face : fonts.faces_) face.reset();
  }
  return fonts;
}

FontSet FontSet::load(Log& log) {
  std::string chosen = environment("LANEFIRE_FONT");
  if (!chosen.empty()) {
    FontSet fonts = fromFiles({chosen, std::nullopt, std::nullopt, std::nullopt}, log);
    if (!fonts.empty()) return fonts;
    log.warning("LANEFIRE_FONT names no usable font; using DejaVu Sans");
  }
  FontSet fonts = fromFiles(locate(), log);
  if (fonts.empty()) {
    log.warning(
        "No font found for the interface's text (DejaVu Sans from the fonts-dejavu-core package, or a TrueType "
        "file named by LANEFIRE_FONT): text is not drawn");
  }
  return fonts;
}

// The style bits combine, Bold | Italic being BoldItalic (3). With only regular and italic faces,
// bold italic gives the italic face with a faked bold. An empty set still answers Regular, so
// check empty() first.
FontSet::Resolved FontSet::resolve(bool bold, bool italic) const {
  int wanted = (bold ? Bold : Regular) | (italic ? Italic : Regular);
  if (hasFace(wanted)) return {wanted, false, false};
  // Keep what a face of its own gives and fake the rest: bold italic without its face is slanted bold.
  if (bold && italic && hasFace(Bold)) return {Bold, false, true};
  if (bold && italic && hasFace(Italic)) return {Italic, true, false};
  return {Regular, bold, italic};
}

// Maps the em square, not the height from ascent to descent, to pixelSize: with 2048 units per em,
// 16 pixels give 1/128 pixel per unit.
float FontSet::scale(int face, float pixelSize) const {
  return stbtt_ScaleForMappingEmToPixels(&info(face), pixelSize);
}

float FontSet::ascent(int face, float pixelSize) const {
  return static_cast<float>(faces_[static_cast<std::size_t>(face)]->ascent) * scale(face, pixelSize);
}

// The font stores the descent as a negative number below the baseline, hence the sign change.
float FontSet::descent(int face, float pixelSize) const {
  return -static_cast<float>(faces_[static_cast<std::size_t>(face)]->descent) * scale(face, pixelSize);
}

float FontSet::lineHeight(int face, float pixelSize) const {
  const Face& f = *faces_[static_cast<std::size_t>(face)];
  // Subtracting the negative descent adds it: 1900 + 500 + 160 = 2560 units, which at 1/128 pixel
  // per unit is 20 pixels.
  return static_cast<float>(f.ascent - f.descent + f.lineGap) * scale(face, pixelSize);
}

// A character the font lacks gets the width of its missing-glyph shape, glyph 0.
float FontSet::advance(int face, std::uint32_t codepoint, float pixelSize) const {
  int advanceWidth = 0;
  int leftBearing = 0;
  stbtt_GetCodepointHMetrics(&info(face), static_cast<int>(codepoint), &advanceWidth, &leftBearing);
  return static_cast<float>(advanceWidth) * scale(face, pixelSize);
}

// An adjustment to add to the left character's advance; it is negative where the pair moves
// closer.
float FontSet::kerning(int face, std::uint32_t left, std::uint32_t right, float pixelSize) const {
  int units = stbtt_GetCodepointKernAdvance(&info(face), static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(units) * scale(face, pixelSize);
}

}  // namespace platform
