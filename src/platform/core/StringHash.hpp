#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Transparent hash, so maps keyed by std::string can be searched with a string_view without allocating.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  std::size_t operator()(const std::string& text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace platform
