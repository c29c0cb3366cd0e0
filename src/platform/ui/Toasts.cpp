/*
 * Keeps one current toast and a bounded history. show sets the text and refills the countdown, and
 * advance runs it down and clears the text at zero; the history is unaffected by the countdown.
 */
#include "platform/ui/Toasts.hpp"

#include <algorithm>

#include "platform/core/Clock.hpp"

namespace platform {

void Toasts::show(std::string text) {
  std::int64_t frame = clock_->frame();
  if (!history_.empty() && history_.back().text == text) {
    Entry& last = history_.back();
    last.lastFrame = frame;
    ++last.count;
  } else {
    // The text is copied here because it is still needed for text_ below.
    history_.push_back(Entry{text, frame, frame, 1});
    if (history_.size() > kHistoryLimit) {
      history_.pop_front();
      ++dropped_;
    }
  }
  text_ = std::move(text);
  remainingNanos_ = Clock::toNanos(kDuration);
  fresh_ = true;
}

void Toasts::advance(float unscaledSeconds) {
  if (fresh_) {
    fresh_ = false;
    return;
  }
  if (remainingNanos_ <= 0) return;
  // A negative step counts as zero, and the outer clamp makes an overshoot land exactly on 0,
  // which the next test relies on.
  remainingNanos_ =
      std::max<std::int64_t>(0, remainingNanos_ - std::max<std::int64_t>(0, Clock::toNanos(unscaledSeconds)));
  if (remainingNanos_ == 0) text_.clear();
}

const std::string& Toasts::text() const { return text_; }

float Toasts::remaining() const {
  return static_cast<float>(static_cast<double>(remainingNanos_) / Clock::kNanosPerSecond);
}

float Toasts::opacity() const { return std::min(1.0f, remaining() / kFadeSeconds); }

}  // namespace platform
