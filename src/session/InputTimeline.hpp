#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.hpp"
#include "platform/input/InputEvent.hpp"
#include "session/TimelineEvent.hpp"

namespace platform {
class InputMap;
}

// A scripted input timeline (--input FILE): a JSON array of events, each with the frame (counted from 0) in
// whose input phase it applies. The forms:
//
//   {"frame": 12, "button": "Fire1", "down": true}      a named button of data/input.json, held until its up
//   {"frame": 20, "axis": "Horizontal", "value": 1.0}   a named axis, kept at the value until set again
//   {"frame": 30, "key": "Back", "down": true}          a key by the engine's key names; "Back" is the back key
//   {"frame": 5, "mouse": "Left", "down": true}         a mouse button (a left press clicks at the pointer)
//   {"frame": 41, "pointer": [640, 360]}                the pointer in the 1280 × 720 reference frame (origin
//   {"frame": 42, "pointer": null}                      bottom left); null: the pointer left the window
//   {"frame": 5, "gamepad": "A", "down": true}          a gamepad button
//   {"frame": 5, "gamepadAxis": "LeftX", "value": 0.5}  a gamepad axis in [-1, 1]
//   {"frame": 9, "releaseAll": true}                    everything held goes up (the window lost the focus)
//   {"frame": 40, "press": "ButtonPlay"}                the interface control on the object of that name,
//                                                       pressed as a click would
//   {"frame": 50, "ad": "Finished"}                     the outcome of the advertisement up (or else of the
//                                                       next one shown): Finished, Skipped or Failed
//   {"frame": 0, "adsReady": false}                     fill of every placement the service lists, or
//   {"frame": 0, "adsReady": {"rewardedVideo": false}}  of the placements named
//   {"frame": 0, "adsInitialized": false}               advertising set-up held back until a later true
//   {"frame": 0, "adsAutomatic": false}                 the simulated service's automatic outcome off (true:
//                                                       on again), for advertisements shown from then on
//   {"frame": 70, "adError": "text"}                    the service reports an error
//   {"frame": 80, "focus": false}                       the application lost the player's focus (true: got it
//                                                       back); started behaviours hear onApplicationFocus
//   {"frame": 3, "frameTime": 0.0171}                   the real seconds before this frame and the ones after
//                                                       it until the next frameTime (the front end's 1/fps
//                                                       before the first): a game played in the window runs
//                                                       at its display's pace, and a replay needs the same
//                                                       frame times to take the same physics steps
//
// Contract:
// - Every problem is a platform::LoadError naming the file and, for an event, its JSON path (/3/down):
//   JSON syntax (line and column), an entry that is not an event, a missing or unknown key, a frame that is
//   negative or not a whole number, a name that the input map or the engine's lists do not have, an
//   unknown outcome, a value out of range. Nothing of a bad file is applied.
// - events() are in frame order; events of one frame keep their file order.
// - A timeline that gives any advertisement outcome ("ad") gives them all: scriptsAdOutcomes() tells the
//   runner to turn the service's automatic outcome off from the start, so each advertisement stays up until
//   the timeline's outcome for it, as it does on the desktop until the player closes it.
// - toJson() writes an event in the form load() reads, so a recorded timeline replays.
class InputTimeline {
 public:
  InputTimeline() = default;

  // Reads and checks the file; button and axis names are checked against `map`.
  static InputTimeline load(const std::string& path, const platform::InputMap& map);
  static InputTimeline fromJson(const platform::Json& document, const std::string& file, const platform::InputMap& map);

  const std::vector<TimelineEvent>& events() const { return events_; }
  bool empty() const { return events_.empty(); }
  bool scriptsAdOutcomes() const { return scriptsAdOutcomes_; }
  struct FrameTime {
    std::int64_t frame;
    double seconds;
  };
  // In frame order; of two for one frame the later in the file wins.
  const std::vector<FrameTime>& frameTimes() const { return frameTimes_; }

  // The file form of an input event at a frame; nothing for an event with a code outside the engine's
  // lists (Input ignores those too). Axis values are clamped to [-1, 1] as Input would read them.
  static std::optional<nlohmann::ordered_json> toJson(std::int64_t frame, const platform::InputEvent& event);
  static nlohmann::ordered_json adOutcomeJson(std::int64_t frame, platform::ShowResult result);
  static nlohmann::ordered_json adAutomaticJson(std::int64_t frame, bool automatic);
  static nlohmann::ordered_json frameTimeJson(std::int64_t frame, double seconds);
  static nlohmann::ordered_json focusJson(std::int64_t frame, bool focused);

 private:
  std::vector<TimelineEvent> events_;
  std::vector<FrameTime> frameTimes_;
  bool scriptsAdOutcomes_ = false;
};
