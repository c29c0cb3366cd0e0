#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.hpp"

namespace platform {
class Clock;
class Engine;
class Input;
class Interface;
class ObjectRegistry;
class SimulatedAdService;
}  // namespace platform

struct PlayField;

// The bot of `lanefire --autoplay`: a player made of code that plays through the input layer, as a person at
// the keyboard would. It is an input feed (EngineOptions::inputFeed, or one link of an InputFeedChain): in
// each frame's input phase, before Input samples, it looks at the world as the last frame left it (what the
// screen shows) and posts input for this frame.
//
// - In a run it changes lanes with the controller's move axis ("Horizontal") and fires with the shoot
//   buttons ("Fire1", "Fire2", one per shot type), as LanePlanner decides; on a phone, where the on-screen
//   shoot buttons stand in for the shoot buttons, it presses those. A shoot button is held for one frame and
//   let go the next, so each shot is one press, as the game wants.
// - On the main menu, the level-won and the game-over screens (and the rate-us screen) it presses the
//   control that goes on (ScreenButtons) by its object, as a click would, after looking at the screen for a
//   moment (kLookSeconds of real time), and again every kRetrySeconds while the screen stays.
// - It does nothing during the start delay, while the game is paused (a pause is the person's: the bot
//   waits for them to resume) or while a full-screen advertisement is up. The game stands still behind an
//   advertisement, so the bot counts the front end's real seconds in the stand-still steps: after
//   kAdPatienceSeconds it asks the front end to close it as a player would (`dismissAdvertisement`, again
//   every kAdPatienceSeconds while it stays up; the headless runner's simulated service ends its
//   advertisements by itself and gives none).
//
// Contract: it changes the game only through Input (named axis and button events, posted when what it holds
// changes) and Interface::queuePress, the paths the scripted timeline and the window's devices use: the
// input events it posts, replayed at the same frames, play the same run. (Its presses are presses by name,
// which a timeline can hold but the window's recorder does not write, so the window refuses --record with
// --autoplay.) It draws no random numbers and reads no clock but the game's (and, behind an advertisement,
// the front end's frame times, which change nothing of the game), so the same seed gives the same game.
// When the window lets go of everything (InputEvent::ReleaseAll, on a focus loss) it notices and posts what
// it holds again.
class AutoPilot final : public platform::WorldSystem {
 public:
  static constexpr float kLookSeconds = 1.0f;
  static constexpr float kRetrySeconds = 2.0f;
  static constexpr float kAdPatienceSeconds = 1.0f;

  struct Options {
    // Closes the full-screen advertisement up, as the player would on the front end's overlay.
    std::function<void()> dismissAdvertisement;
  };

  explicit AutoPilot(Options options = {});
  AutoPilot(const AutoPilot&) = delete;
  AutoPilot& operator=(const AutoPilot&) = delete;

  // Binds the bot to the engine built with it as (part of) its input feed. Call before the first frame.
  void attach(platform::Engine& engine);

  void standStill(double realSeconds) override;
  void sampleInput() override;

 private:
  void play(const PlayField& field, float frameSeconds);
  void pressScreenControl(float seconds);
  void waitForAdvertisement(float seconds);
  void setAxis(const std::string& name, float value);
  void setButton(const std::string& name, bool down);
  void releaseAll();
  void noticeReleases();

  Options options_;
  platform::Input* input_ = nullptr;
  platform::Interface* interface_ = nullptr;
  platform::SimulatedAdService* ads_ = nullptr;
  platform::ObjectRegistry* objects_ = nullptr;
  const platform::Clock* clock_ = nullptr;

  // What the bot holds: the axis it set (and its name) and the buttons held down.
  std::string axis_;
  float axisValue_ = 0.0f;
  std::vector<std::string> held_;
  // On-screen shoot controls are pressed every other frame, like a held button.
  bool pressedControlLastFrame_ = false;

  std::optional<std::string> screenControl_;
  float lookedFor_ = 0.0f;
  float adUpFor_ = 0.0f;
};
