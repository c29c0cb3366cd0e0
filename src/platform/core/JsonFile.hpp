#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;

// The designer's JSON files, read the one way every data reader shares: the scene list, templates, scenes,
// physics settings, input map, advertising set-up, clips, sounds, timelines and app settings.
//
// Contract: read() returns the document or throws a LoadError naming the file, and where it can the JSON
// path or the line and column:
// - the path must be a regular file (a symbolic link to one is fine), of at most `maxBytes`; see
//   RegularFile for the texts;
// - brackets nested deeper than kMaxDepth are refused before any document is built, so nothing that walks
//   a document (the loaders, a copy, a dump) recurses deeper than that;
// - a syntax error reads "invalid JSON at line L, column C: syntax error while parsing …";
// - a number beyond a double's range (1e309) is refused at its JSON path with its line and column;
// - a key given twice in one object is refused at its JSON path (JSON leaves that case open; the last one
//   silently winning would hide the designer's mistake).
class JsonFile {
 public:
  static constexpr std::size_t kMaxDepth = 256;
  // A data file: the largest shipped one is some 55 KB.
  static constexpr std::size_t kDataFileBytes = std::size_t{8} << 20;
  // An input timeline: a recording in the window writes a frame time for nearly every frame, some 11 MB an
  // hour at 60 frames a second, so this holds a session of five to six hours.
  static constexpr std::size_t kTimelineBytes = std::size_t{64} << 20;

  static Json read(const std::string& path, std::size_t maxBytes = kDataFileBytes);
  // The same rules for text already in memory; `file` names it in the errors.
  static Json parse(std::string_view text, const std::string& file);
  // The ".json" entries directly in a data folder, sorted by name, so every loader and check walks a folder
  // in the same order; none when the folder is missing or cannot be read. An entry of that name that is not
  // a regular file (a folder, a FIFO, a dangling link) is listed too, so its reader refuses it by name
  // rather than the folder silently going without it.
  static std::vector<std::filesystem::path> allIn(const std::string& folder);
};

}  // namespace platform
