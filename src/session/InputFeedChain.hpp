#pragma once

#include <vector>

#include "platform/core/WorldSystem.hpp"

// Several input feeds in the one place of the frame the engine keeps for its input feed
// (EngineOptions::inputFeed): right after the advertising callbacks and before Input samples. The desktop
// game with --autoplay runs the window's feed (focus changes, the advertisement overlay's choice) and then
// the bot, so what the person does still reaches the game alongside what the bot does.
//
// Feeds take every step of the frame in the order they were added, as if each stood there alone; the chain
// owns none of them.
class InputFeedChain final : public platform::WorldSystem {
 public:
  InputFeedChain() = default;
  InputFeedChain(const InputFeedChain&) = delete;
  InputFeedChain& operator=(const InputFeedChain&) = delete;

  void add(platform::WorldSystem& feed) { feeds_.push_back(&feed); }

  void standStill(double realSeconds) override;
  void deliverCallbacks() override;
  void sampleInput() override;
  void fixedSteps() override;
  void afterRoutines() override;
  void sceneLoaded() override;

 private:
  std::vector<platform::WorldSystem*> feeds_;
};
