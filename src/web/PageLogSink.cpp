/*
 * Passes log lines to the browser's console through a small script function, whose level numbers
 * must match LogLevel's values.
 */
#include "web/PageLogSink.hpp"

#include <emscripten/emscripten.h>

#include <string>

namespace platform {

namespace {

// clang-format off
EM_JS(void, pageLogLine, (int level, const char* text), {
  const line = "lanefire: " + UTF8ToString(text);
  if (level === 2) {
    console.error(line);
    if (typeof window !== "undefined" && window.lanefire && window.lanefire.showNotice) {
      window.lanefire.showNotice(UTF8ToString(text));
    }
  } else if (level === 1) {
    console.warn(line);
  } else {
    console.log(line);
  }
});
// clang-format on

}  // namespace

void PageLogSink::write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Info && !verbose_) return;
  // A string_view need not end in a zero, which UTF8ToString reads up to, so the text is copied
  // first.
  const std::string line(text);
  pageLogLine(static_cast<int>(level), line.c_str());
}

}  // namespace platform
