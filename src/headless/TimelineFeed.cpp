/*
 * attach() takes over the timeline and keeps raw pointers to the engine's services, so the engine
 * must stay alive while the feed is driven. sampleInput() moves the cursor next_ over the events
 * that are due, and standStill() takes single outcomes from ahead of it; both do nothing before
 * attach(). Everything goes out through apply(), while appliedEarly_ marks what left ahead of the
 * cursor so that it is not applied again.
 */
#include "headless/TimelineFeed.hpp"

#include <string>

#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Engine.hpp"

void TimelineFeed::attach(platform::Engine& engine, InputTimeline timeline) {
  timeline_ = std::move(timeline);
  next_ = 0;
  applied_ = 0;
  clock_ = &engine.world().clock();
  log_ = &engine.log();
  input_ = &engine.input();
  interface_ = &engine.interface();
  ads_ = &engine.ads();
  objects_ = &engine.world().objects();
  // Kept so that an AdAutomatic event can later bring the configured outcome back.
  configuredOutcome_ = ads_->config().automaticOutcome;

  if (timeline_.scriptsAdOutcomes()) ads_->setAutomaticOutcome(std::nullopt);
  const std::vector<TimelineEvent>& events = timeline_.events();
  appliedEarly_.assign(events.size(), false);
  // Stopping at the first nonzero frame relies on the events being in frame order. Frame-0 events
  // of other kinds stay unmarked for sampleInput().
  for (std::size_t i = 0; i < events.size() && events[i].frame == 0; ++i) {
    if (!events[i].configuresAdService()) continue;
    apply(events[i]);
    appliedEarly_[i] = true;
  }
}

void TimelineFeed::standStill(double /*realSeconds*/) {
  if (ads_ == nullptr || ads_->showing() == nullptr) return;
  const std::vector<TimelineEvent>& events = timeline_.events();
  // The cursor stays put: with next_ at 3 and the outcome at position 5, events 3 and 4 still wait
  // for their frame and sampleInput() later skips 5.
  for (std::size_t i = next_; i < events.size(); ++i) {
    if (events[i].kind != TimelineEvent::Kind::AdOutcome || appliedEarly_[i]) continue;
    appliedEarly_[i] = true;
    apply(events[i]);
    return;
  }
}

void TimelineFeed::sampleInput() {
  if (clock_ == nullptr) return;
  const std::int64_t frame = clock_->frame();
  const std::vector<TimelineEvent>& events = timeline_.events();
  for (; next_ < events.size() && events[next_].frame <= frame; ++next_) {
    if (!appliedEarly_[next_]) apply(events[next_]);
  }
}

void TimelineFeed::apply(const TimelineEvent& event) {
  ++applied_;
  switch (event.kind) {
    case TimelineEvent::Kind::Input:
      input_->post(event.input);
      return;
    case TimelineEvent::Kind::Press:
      interface_->queuePress(event.text, "Input timeline event /" + std::to_string(event.index));
      return;
    case TimelineEvent::Kind::AdOutcome:
      if (ads_->showing() == nullptr) {
        ads_->setNextOutcome(event.outcome);
      } else if (!ads_->completeShow(event.outcome)) {
        log_->warning("Input timeline event /" + std::to_string(event.index) + ": the advertisement up (" +
                      ads_->showing()->placement + ") cannot be skipped; it stays up");
      }
      return;
    case TimelineEvent::Kind::AdFill:
      if (!event.text.empty()) {
        ads_->setFill(event.text, event.flag);
      } else {
        std::vector<std::string> placements;
        // The names are copied first, so setFill() is not called while the service's own map is
        // being iterated.
        for (const auto& [name, placement] : ads_->config().placements) placements.push_back(name);
        for (const std::string& name : placements) ads_->setFill(name, event.flag);
      }
      return;
    case TimelineEvent::Kind::AdInitialization:
      if (event.flag) {
        ads_->releaseInitialization();
      } else {
        ads_->holdInitialization();
      }
      return;
    case TimelineEvent::Kind::AdAutomatic:
      // Without a configured outcome, switching on falls back to Finished; switching off passes an
      // empty optional.
      ads_->setAutomaticOutcome(event.flag ? configuredOutcome_.value_or(platform::ShowResult::Finished)
                                           : std::optional<platform::ShowResult>());
      return;
    case TimelineEvent::Kind::AdError:
      ads_->injectError(event.text);
      return;
    case TimelineEvent::Kind::Focus:
      objects_->broadcastFocus(event.flag);
      return;
  }
}
