#pragma once

#include <cstdint>
#include <string>

#include "platform/input/InputEvent.hpp"
#include "platform/services/ShowResult.hpp"

// One entry of an input timeline, read and checked: what happens and the frame in whose input phase it
// happens. Events carry everything they need, so applying one does no parsing and no lookups by name
// beyond what Input and Interface do themselves.
struct TimelineEvent {
  enum class Kind {
    // A raw or named input event for Input (`input`).
    Input,
    // A press of the interface control on the object named `text`, as a click would.
    Press,
    // The outcome of the full-screen advertisement up now, or else of the next one shown (`outcome`).
    AdOutcome,
    // Fill of the placement `text` (empty: every placement the service lists) set to `flag`.
    AdFill,
    // `flag` false holds the advertising set-up back, true lets it complete.
    AdInitialization,
    // `flag` false turns the simulated service's automatic outcome off, true back on.
    AdAutomatic,
    // The service reports the error `text`.
    AdError,
    // The application lost (`flag` false) or regained the player's focus: behaviours hear it.
    Focus,
  };

  std::int64_t frame = 0;
  Kind kind = Kind::Input;
  platform::InputEvent input;
  std::string text;
  platform::ShowResult outcome = platform::ShowResult::Finished;
  bool flag = false;
  // Where the event stands in its file (its index in the array), for messages.
  std::size_t index = 0;

  // Advertising set-up that a frame-0 event gives the service before the first scene loads: the game may
  // initialise the service, or show an advertisement, while the scene wakes, before frame 0's input phase.
  bool configuresAdService() const {
    return kind == Kind::AdFill || kind == Kind::AdInitialization || kind == Kind::AdAutomatic;
  }
};
