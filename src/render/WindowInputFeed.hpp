#pragma once

#include <vector>

#include "platform/core/WorldSystem.hpp"

class TimelineRecorder;

namespace platform {

class AdPresenter;
class Engine;

// The input feed (EngineOptions::inputFeed) of a game in a window, the desktop's or the browser page's:
// what the window learns between frames and must reach the game at a fixed point of the frame, right after
// the advertising callbacks and before Input samples, so it happens at the same point in every run:
// - focus changes of the window, told to every started behaviour (ObjectRegistry::broadcastFocus), in the
//   order they happened, and written to the timeline when the game is being recorded;
// - the player's choice on the advertisement overlay (AdPresenter::takeOutcome), handed to the simulated
//   service with completeShow() in the stand-still step (the overlay is up only while the game stands
//   still behind it) and, when the game is being recorded, written to the timeline at the frame the game
//   goes on with.
// Device input itself goes to Input's queue directly; Input applies it right after this step. The page's
// feed builds on this one with the browser's events (WebInputFeed).
class WindowInputFeed : public WorldSystem {
 public:
  explicit WindowInputFeed(TimelineRecorder* recorder = nullptr) : recorder_(recorder) {}

  // Binds the feed to the engine built with it and to the overlay the player chooses on. Call before the
  // first frame.
  void attach(Engine& engine, AdPresenter& presenter) {
    engine_ = &engine;
    presenter_ = &presenter;
  }
  void focusChanged(bool focused) { focusChanges_.push_back(focused); }

  void standStill(double realSeconds) override;
  void sampleInput() override;

 protected:
  Engine* engine() const { return engine_; }
  AdPresenter* presenter() const { return presenter_; }

 private:
  TimelineRecorder* recorder_;
  AdPresenter* presenter_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<bool> focusChanges_;
};

}  // namespace platform
