#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace testsupport {

// One object registry with its log captured, driven frame by frame by hand. A frame runs the object side
// in the engine's order: the clock, the start phase, the update phase, the routine phase and the
// end-of-frame removal. Errors the code under test writes land in `capture()` instead of the terminal, so
// a test can assert on them.
class CoreFrame {
 public:
  explicit CoreFrame(std::uint64_t seed = 1) : registry_(log_, seed) { log_.addSink(capture_); }
  CoreFrame(const CoreFrame&) = delete;
  CoreFrame& operator=(const CoreFrame&) = delete;

  // One frame of `seconds` of real time.
  void frame(double seconds = 0.25) {
    registry_.clock().beginFrame(seconds);
    registry_.runStart();
    registry_.runUpdate();
    registry_.routines().resumeDue();
    registry_.endFrame();
  }
  void frames(int count, double seconds = 0.25) {
    for (int i = 0; i < count; ++i) frame(seconds);
  }

  platform::ObjectRegistry& registry() { return registry_; }
  platform::Log& log() { return log_; }
  platform::LogCapture& capture() { return capture_; }
  std::size_t errorCount() const { return capture_.count(platform::LogLevel::Error); }
  // Every error line, one per line, for failure messages.
  std::string errors() const {
    std::string all;
    for (const auto& line : capture_.lines()) {
      if (line.level == platform::LogLevel::Error) all += line.text + "\n";
    }
    return all;
  }

 private:
  // Declared before the registry: the registry writes to the log until it is gone.
  platform::Log log_;
  platform::LogCapture capture_;
  platform::ObjectRegistry registry_;
};

}  // namespace testsupport
