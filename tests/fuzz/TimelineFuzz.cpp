// Fuzzes the timeline reader (--input, and the recordings the window writes), against the shipped input map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFolder.hpp"
#include "platform/input/InputMap.hpp"
#include "session/InputTimeline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::FuzzFolder folder("timeline");
  static const platform::InputMap map = platform::InputMap::load(std::string(LANEFIRE_DATA_DIR) + "/input.json");
  const std::string file = folder.write("timeline.json", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the timeline reader", [&] {
    const InputTimeline timeline = InputTimeline::load(file, map);
    // What a replay does with each event next: it must be writable back in the recording's form.
    for (const TimelineEvent& event : timeline.events()) {
      if (event.kind == TimelineEvent::Kind::Input) InputTimeline::toJson(event.frame, event.input);
    }
  });
  return 0;
}
