/*
 * Compares each entry with the last one passed on, counts the matches and writes that count before
 * the next different line.
 */
#include "platform/core/FoldingLogSink.hpp"

namespace platform {

// Writes to the target, which must therefore outlive this sink.
FoldingLogSink::~FoldingLogSink() { flushRepeats(); }

void FoldingLogSink::write(LogLevel level, std::string_view text) { write(LogEntry{level, -1, text, false}); }

void FoldingLogSink::write(const LogEntry& entry) {
  if (entry.everyFrame && !verbose_) return;
  // Without anyLine_, an empty first Info line would match the initial state.
  if (anyLine_ && entry.level == lastLevel_ && entry.text == lastText_) {
    ++repeats_;
    lastFrame_ = entry.frame;
    return;
  }
  flushRepeats();
  anyLine_ = true;
  lastLevel_ = entry.level;
  lastText_.assign(entry.text);
  target_->write(entry);
}

void FoldingLogSink::flushRepeats() {
  if (repeats_ == 0) return;
  const std::string folded = repeats_ == 1 ? "… repeated once" : "… repeated " + std::to_string(repeats_) + " times";
  repeats_ = 0;
  target_->write(LogEntry{lastLevel_, lastFrame_, folded, false});
}

}  // namespace platform
