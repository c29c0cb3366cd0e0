/*
 * Gathers what happens during a played game into one list of entries and turns that list into the
 * JSON text of an input timeline. The record calls append in the order they are made and nothing
 * is sorted later, so the caller's order is the file's order. text() builds the whole file from
 * the list without changing it, and write() hands that text to writeTextFile.
 */
#include "session/TimelineRecorder.hpp"

#include <cmath>

#include "session/InputTimeline.hpp"
#include "session/TextFile.hpp"

TimelineRecorder::TimelineRecorder(std::string path) : path_(std::move(path)) {}

void TimelineRecorder::recordFrameTime(std::int64_t frame, double realSeconds) {
  // A clock that misbehaves gives nothing a replay could take; the runner's 1/fps stands in for it.
  if (!std::isfinite(realSeconds) || realSeconds < 0.0 || lastFrameTime_ == realSeconds) return;
  // An empty lastFrameTime_ equals no number, so the first usable time is stored: 0.016, 0.016,
  // 0.033 at frames 0 to 2 leave entries for frames 0 and 2.
  lastFrameTime_ = realSeconds;
  entries_.push_back(Entry{frame, Entry::Kind::FrameTime, platform::ShowResult::Finished, realSeconds, false, {}});
}

void TimelineRecorder::recordInput(std::int64_t frame, const std::vector<platform::InputEvent>& applied) {
  for (const platform::InputEvent& event : applied) {
    entries_.push_back(Entry{frame, Entry::Kind::Input, platform::ShowResult::Finished, 0.0, false, event});
  }
}

void TimelineRecorder::recordAdOutcome(std::int64_t frame, platform::ShowResult result) {
  entries_.push_back(Entry{frame, Entry::Kind::AdOutcome, result, 0.0, false, {}});
}

void TimelineRecorder::recordFocus(std::int64_t frame, bool focused) {
  entries_.push_back(Entry{frame, Entry::Kind::Focus, platform::ShowResult::Finished, 0.0, focused, {}});
}

std::string TimelineRecorder::text() const {
  // One event per line: a recording stays readable and a diff of two shows where they part.
  std::string text = "[\n  " + InputTimeline::adAutomaticJson(0, false).dump();
  for (const Entry& entry : entries_) {
    switch (entry.kind) {
      case Entry::Kind::FrameTime:
        text += ",\n  " + InputTimeline::frameTimeJson(entry.frame, entry.seconds).dump();
        break;
      case Entry::Kind::Focus:
        text += ",\n  " + InputTimeline::focusJson(entry.frame, entry.focused).dump();
        break;
      case Entry::Kind::AdOutcome:
        text += ",\n  " + InputTimeline::adOutcomeJson(entry.frame, entry.result).dump();
        break;
      case Entry::Kind::Input:
        // An event for which toJson gives nothing is left out, though eventCount() still counts
        // it. Bytes that are not valid UTF-8 are replaced, where dump's default would throw.
        if (auto event = InputTimeline::toJson(entry.frame, entry.input))
          text += ",\n  " + event->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        break;
    }
  }
  text += "\n]\n";
  return text;
}

bool TimelineRecorder::write(std::string& error) const { return writeTextFile(path_, text(), error); }
