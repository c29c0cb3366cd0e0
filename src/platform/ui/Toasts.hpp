#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace platform {

class Clock;

// The toast component: a short message at the bottom centre of the screen that shows for 2 seconds and
// fades by itself (the plain form: the text alone, in the renderer's default toast colour).
//
// Contract:
// - show(text) puts the toast up for 2 s. A toast posted while one shows replaces it and restarts its 2 s,
//   so a toast posted every frame stays one toast on screen.
// - It counts down in the interface's after-routines step (frame step 8) by *unscaled* frame time: toasts are
//   an overlay of the application, not of the game world, and must go away while the game is paused at time
//   scale 0. The frame a toast is posted in does not count, so it is drawn for 2 s worth of frames. Time
//   is counted in whole nanoseconds, so 120 frames of 1/60 s end it exactly, without float drift.
// - The history keeps what was posted for the state dump: consecutive posts of the same text fold into one
//   entry with a count. It keeps the latest kHistoryLimit entries and counts the ones it let go, so a long
//   session cannot grow it without bound.
class Toasts {
 public:
  static constexpr float kDuration = 2.0f;
  // The last part of the duration over which the renderer fades the toast out.
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr std::size_t kHistoryLimit = 1000;

  struct Entry {
    std::string text;
    std::int64_t frame;      // the frame of the first post
    std::int64_t lastFrame;  // the frame of the latest post folded into this entry
    std::int64_t count;      // posts folded into this entry
  };

  explicit Toasts(const Clock& clock) : clock_(&clock) {}

  void show(std::string text);
  // Counts the shown toast down by `unscaledSeconds`.
  void advance(float unscaledSeconds);

  bool showing() const { return remainingNanos_ > 0; }
  // The current toast's text; empty when none shows.
  const std::string& text() const;
  // Seconds until the current toast is gone; 0 when none shows.
  float remaining() const;
  // 1 while fully shown, falling to 0 over the last kFadeSeconds.
  float opacity() const;

  const std::deque<Entry>& history() const { return history_; }
  std::size_t droppedHistory() const { return dropped_; }

 private:
  const Clock* clock_;
  std::string text_;
  std::int64_t remainingNanos_ = 0;
  bool fresh_ = false;
  std::deque<Entry> history_;
  std::size_t dropped_ = 0;
};

}  // namespace platform
