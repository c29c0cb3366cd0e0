/*
 * Delivers what the window gathered between frames to the game at fixed steps, and notes it with
 * the frame number when there is a recorder.
 */
#include "render/WindowInputFeed.hpp"

#include "platform/scene/Engine.hpp"
#include "render/AdPresenter.hpp"
#include "session/TimelineRecorder.hpp"

namespace platform {

void WindowInputFeed::sampleInput() {
  if (engine_ == nullptr) return;
  std::vector<bool> changes;
  // Emptying the queue first leaves a change reported during the broadcast for the next call.
  changes.swap(focusChanges_);
  for (bool focused : changes) {
    engine_->world().objects().broadcastFocus(focused);
    if (recorder_ != nullptr) recorder_->recordFocus(engine_->world().clock().frame(), focused);
  }
}

void WindowInputFeed::standStill(double /*realSeconds*/) {
  if (engine_ == nullptr) return;
  if (std::optional<ShowResult> outcome = presenter_->takeOutcome()) {
    if (engine_->ads().completeShow(*outcome) && recorder_ != nullptr) {
      recorder_->recordAdOutcome(engine_->world().clock().frame(), *outcome);
    }
  }
}

}  // namespace platform
