#pragma once

#include <cstdint>
#include <string>

#include "platform/core/FieldCodec.hpp"

namespace platform {
class Engine;
}
class LogTail;

// The state dump (--dump-state FILE): one JSON document of the game's final state, for tests and for
// checking a run from its dump alone. docs/ARCHITECTURE.md describes every key:
//
//   scene, sceneLoads ([{"frame", "scene"}], the start's at frame -1), frame (frames run), time (scaled
//   game seconds), timeScale,
//   objects    every object in creation order, placed in the world (see ObjectDump),
//   enemySpeedMultiplier  the walk multiplier the enemies share,
//   selected   the name of the event system's selected element, or null,
//   settings   {key: {"type": "int" | "float", "value": …}} for every stored key,
//   log        {"info", "warning", "error": line counts over the whole run, "lines": the lines the tail
//              kept (--log-tail) [{"frame", "level", "text"}]},
//   toasts     every toast posted, in order, repeats in a row folded: [{"text", "frame", "lastFrame",
//              "count"}], and toastsDropped (the oldest entries let go past the history's limit),
//   sounds     {"count", "plays": the last 200 [{"frame", "clip", "object", "pitch", "volume", "loop"}]},
//   ads        the simulated service's set-up, banner, advertisement up and every request and result,
//   platform, opened and refused addresses, quit.
//
// Same data, seed and input give the same bytes: nothing comes from the wall clock, from addresses in
// memory or from the order of a hash table; objects' keys are sorted, floats are written in their shortest
// round-trip form, and text that is not valid UTF-8 is written with replacement characters rather than
// failing the dump.
class StateDump {
 public:
  static constexpr std::size_t kSoundsKept = 200;

  static platform::Json build(platform::Engine& engine, std::int64_t framesRun, const LogTail& log);
  // Two-space indented, ending with a newline.
  static std::string text(const platform::Json& dump);
  // False with `error` naming the file when it cannot be written.
  static bool write(const std::string& path, const platform::Json& dump, std::string& error);
};
