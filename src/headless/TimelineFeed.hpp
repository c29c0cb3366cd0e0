#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/WorldSystem.hpp"
#include "platform/services/ShowResult.hpp"
#include "session/InputTimeline.hpp"

namespace platform {
class Clock;
class Engine;
class Input;
class Interface;
class Log;
class ObjectRegistry;
class SimulatedAdService;
}  // namespace platform

// Plays an input timeline into the engine, frame by frame. It is the engine's input feed
// (EngineOptions::inputFeed), so it runs right after the advertising callbacks and before Input samples:
// in each frame's input phase it hands that frame's events on in file order — input events to Input
// (applied in the same phase, right after), presses to Interface::queuePress (carried out in the same
// phase, after the clicks of the frame), advertising events to the simulated service, focus changes to the
// behaviours (at once, as the desktop's feed tells them).
//
// Advertising set-up given at frame 0 (adsReady, adsInitialized, adsAutomatic) is applied by attach(),
// before the first scene loads: the game may initialise the service, or show an advertisement, while the
// scene wakes, and a hold or a fill given at frame 0 must already be in force then. When the timeline gives
// advertisement outcomes, the automatic outcome is off from then on too (see InputTimeline).
//
// An outcome ("ad") ends the advertisement up now; with none up it becomes the outcome of the next one
// shown. A skip of an advertisement that cannot be skipped is refused by the service and noted in the log
// as a warning; that advertisement stays up.
//
// No frame passes while the game stands still behind an advertisement, so an outcome is not waited for:
// in each stand-still step the timeline's next outcome not yet handed on (whatever frame it is written
// for) ends the advertisement. A recording writes it for the frame the game went on with.
class TimelineFeed final : public platform::WorldSystem {
 public:
  TimelineFeed() = default;
  TimelineFeed(const TimelineFeed&) = delete;
  TimelineFeed& operator=(const TimelineFeed&) = delete;

  // Binds the feed to the engine built with it as its input feed. Call after the engine is built and
  // before its first scene starts.
  void attach(platform::Engine& engine, InputTimeline timeline);

  void standStill(double realSeconds) override;
  void sampleInput() override;

  const InputTimeline& timeline() const { return timeline_; }
  // Events handed on so far (the frame-0 advertising set-up included).
  std::size_t appliedCount() const { return applied_; }

 private:
  void apply(const TimelineEvent& event);

  InputTimeline timeline_;
  std::size_t next_ = 0;
  std::size_t applied_ = 0;
  // Events already handed on ahead of their frame, by position in the timeline: the frame-0 advertising
  // set-up (by attach()) and outcomes taken while the game stood still.
  std::vector<bool> appliedEarly_;
  std::optional<platform::ShowResult> configuredOutcome_;
  const platform::Clock* clock_ = nullptr;
  platform::Log* log_ = nullptr;
  platform::Input* input_ = nullptr;
  platform::Interface* interface_ = nullptr;
  platform::SimulatedAdService* ads_ = nullptr;
  platform::ObjectRegistry* objects_ = nullptr;
};
