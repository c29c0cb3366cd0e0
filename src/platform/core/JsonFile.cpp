#include "platform/core/JsonFile.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/LoadContext.hpp"

namespace platform {

Json JsonFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path, "", "cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  try {
    return Json::parse(content);
  } catch (const Json::parse_error& error) {
    // nlohmann reports a byte offset; a designer wants a line and column.
    const std::size_t offset = std::min(error.byte, content.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < offset; ++i) {
      if (content[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const std::string what = error.what();
    const std::size_t detail = what.find("syntax error");
    throw LoadError(path, "",
                    "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                        (detail != std::string::npos ? ": " + what.substr(detail) : std::string()));
  }
}

std::vector<std::filesystem::path> JsonFile::allIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace platform
