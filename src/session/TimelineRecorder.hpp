#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.hpp"
#include "platform/services/ShowResult.hpp"

// Records the input timeline of a game played in the window (--record FILE), in the form the headless
// runner reads with --input, so that a headless run with the same data and seed replays the game.
//
// The front end calls, for each game frame F it runs (none runs while the game stands still behind an
// advertisement):
// - recordFrameTime(F, seconds) with the real seconds it passed to the engine for F: the window runs at the
//   display's pace, and the replay must take the same frame times to take the same physics steps and end
//   the same waits (only changes are written, so a steady pace costs one line);
// - recordInput(F, input.appliedEvents()) after the frame, with what Input applied in F's input phase;
// - recordFocus(F, focused) when the front end tells the behaviours, in F's input phase, that the window
//   lost or regained the focus;
// - recordAdOutcome(F, result) when the player closes (Finished) or skips (Skipped) the advertisement
//   overlay and the front end reports it to the simulated service (completeShow) from its input feed's
//   stand-still step. F is the frame the game goes on with: the replay hands the outcome on while the game
//   stands still before it.
// write() puts the timeline in the file: an array of events in the order recorded. It starts with the
// automatic advertisement outcome turned off ({"frame": 0, "adsAutomatic": false}), as on the desktop
// every advertisement stays up until the player closes it; the recorded outcomes then end them at the same
// frames. Presses by name are not recorded: in the window every press is a click or Submit, which are input
// events.
class TimelineRecorder {
 public:
  explicit TimelineRecorder(std::string path);

  void recordFrameTime(std::int64_t frame, double realSeconds);
  void recordInput(std::int64_t frame, const std::vector<platform::InputEvent>& applied);
  void recordAdOutcome(std::int64_t frame, platform::ShowResult result);
  void recordFocus(std::int64_t frame, bool focused);

  // False, with `error` naming the file and the reason, when the file cannot be written.
  bool write(std::string& error) const;
  // The file's text, as write() puts it there.
  std::string text() const;

  const std::string& path() const { return path_; }
  std::size_t eventCount() const { return entries_.size(); }

 private:
  struct Entry {
    enum class Kind { Input, AdOutcome, FrameTime, Focus };
    std::int64_t frame;
    Kind kind;
    platform::ShowResult result;
    double seconds;
    bool focused;
    platform::InputEvent input;
  };

  std::string path_;
  std::vector<Entry> entries_;
  std::optional<double> lastFrameTime_;
};
