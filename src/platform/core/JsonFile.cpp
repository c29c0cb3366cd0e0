#include "platform/core/JsonFile.hpp"

#include <algorithm>
#include <optional>

#include "platform/core/LoadContext.hpp"
#include "platform/core/RegularFile.hpp"

namespace platform {

namespace {

std::string lineAndColumn(std::string_view text, std::size_t offset) {
  // nlohmann reports a byte offset; a designer wants a line and column.
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i + 1 < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's parser does not recurse (it keeps its nesting in a vector), but a copy, a comparison, a dump and
// the loaders' walks recurse once per level; a scan of the brackets outside strings stops a deep file first.
void checkDepth(std::string_view text, const std::string& file) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > JsonFile::kMaxDepth) {
        throw LoadError(
            file, "",
            "nested deeper than " + std::to_string(JsonFile::kMaxDepth) + " levels at " + lineAndColumn(text, i + 1));
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

// Builds the document as nlohmann's own builder does, and refuses a key an object already holds.
class DocumentBuilder {
 public:
  DocumentBuilder(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  // The parser's events; each returns whether parsing goes on.
  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(Json::number_integer_t value) { return place(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value); }
  bool string(Json::string_t& value) { return place(std::move(value)); }
  bool binary(Json::binary_t& value) { return place(std::move(value)); }
  bool start_object(std::size_t) { return place(Json::value_t::object, true); }
  bool start_array(std::size_t) { return place(Json::value_t::array, true); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& key) {
    auto [slot, added] = open_.back()->get_ref<Json::object_t&>().try_emplace(std::move(key));
    if (!added) {
      error_ = LoadError(file_, pathOf(open_.size()) + "/" + slot->first,
                         "the key \"" + slot->first + "\" appears twice in this object");
      return false;
    }
    slot_ = &slot->second;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) {
    if (error.id == 406) {
      // A number beyond a double: the position is past its last character.
      const std::size_t start = position >= token.size() ? position - token.size() + 1 : position;
      error_ = LoadError(file_, valuePath(), "number out of range at " + lineAndColumn(text_, start) + ": " + token);
      return false;
    }
    const std::string what = error.what();
    const std::size_t detail = what.find("syntax error");
    error_ = LoadError(file_, "",
                       "invalid JSON at " + lineAndColumn(text_, position) +
                           (detail != std::string::npos ? ": " + what.substr(detail) : std::string()));
    return false;
  }

  Json take() { return std::move(root_); }
  const std::optional<LoadError>& error() const { return error_; }

 private:
  // Puts a value where the document is at: the root, the end of the open array, or the key just read. A
  // container put there is open until its end.
  template <class Value>
  bool place(Value&& value, bool opens = false) {
    Json* placed = slot_;
    if (open_.empty()) {
      root_ = Json(std::forward<Value>(value));
      placed = &root_;
    } else if (Json& container = *open_.back(); container.is_array()) {
      // Only the innermost open container grows, so the pointers held in open_ stay valid.
      auto& items = container.get_ref<Json::array_t&>();
      items.emplace_back(std::forward<Value>(value));
      placed = &items.back();
    } else {
      *slot_ = Json(std::forward<Value>(value));
    }
    if (opens) open_.push_back(placed);
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  // The JSON path of the first `levels` open containers' innermost, found only when an error is reported.
  std::string pathOf(std::size_t levels) const {
    std::string path;
    for (std::size_t i = 1; i < levels; ++i) path += "/" + segmentTo(*open_[i - 1], open_[i]);
    return path;
  }
  // The path of the value being read when the error came.
  std::string valuePath() const {
    if (open_.empty()) return "";
    const Json& container = *open_.back();
    if (container.is_array()) return pathOf(open_.size()) + "/" + std::to_string(container.size());
    return pathOf(open_.size()) + (slot_ != nullptr ? "/" + segmentTo(container, slot_) : std::string());
  }
  static std::string segmentTo(const Json& container, const Json* child) {
    if (container.is_array()) {
      const auto& items = container.get_ref<const Json::array_t&>();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (&items[i] == child) return std::to_string(i);
      }
    } else {
      for (const auto& [key, value] : container.get_ref<const Json::object_t&>()) {
        if (&value == child) return key;
      }
    }
    return "?";
  }

  std::string_view text_;
  const std::string& file_;
  Json root_;
  std::vector<Json*> open_;
  Json* slot_ = nullptr;
  std::optional<LoadError> error_;
};

}  // namespace

Json JsonFile::read(const std::string& path, std::size_t maxBytes) {
  return parse(RegularFile::read(path, maxBytes), path);
}

Json JsonFile::parse(std::string_view text, const std::string& file) {
  checkDepth(text, file);
  DocumentBuilder builder(text, file);
  if (!Json::sax_parse(text, &builder) || builder.error()) {
    if (builder.error()) throw *builder.error();
    throw LoadError(file, "", "invalid JSON");
  }
  return builder.take();
}

std::vector<std::filesystem::path> JsonFile::allIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace platform
