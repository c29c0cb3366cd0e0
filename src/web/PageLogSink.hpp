#pragma once

#include "platform/core/Log.hpp"

namespace platform {

// The page's log: lines go to the browser's console (info only when `verbose`, warnings as warnings, errors
// as errors), and every error is also shown to the player on the page (web/index.html's notice, which
// stays until clicked), since nobody playing in a browser reads its console: a damaged settings store that
// was moved aside says so there.
class PageLogSink final : public LogSink {
 public:
  explicit PageLogSink(bool verbose) : verbose_(verbose) {}

  void write(LogLevel level, std::string_view text) override;

 private:
  bool verbose_;
};

}  // namespace platform
