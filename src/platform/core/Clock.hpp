#pragma once

#include <cstdint>

namespace platform {

// The engine's clock. Scaled game time is counted in integer nanoseconds so that waits and destroy-after
// do not drift: 120 frames of 1/60 s add up to exactly 2 s. A frame's time is sampled once, at the start of
// the frame, and every step of that frame sees the same value.
class Clock {
 public:
  static constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

  // Starts frame `frame()` + 1 after `realSeconds` of unscaled time: the frame time is capped at 1/3 s,
  // multiplied by the time scale and rounded to whole nanoseconds once.
  void beginFrame(double realSeconds) {
    nextFrame();
    advance(realSeconds);
  }
  // The two halves of beginFrame, for the world's frame: the frame number moves first (callbacks and input
  // belong to the new frame), the time after input, so a pause pressed in this frame's input stops it.
  void nextFrame() { ++frame_; }
  // The frame begun did not run (the game stood still behind an advertisement): its number comes again.
  void takeBackFrame() { --frame_; }
  void advance(double realSeconds);

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  std::int64_t nowNanos() const { return nowNanos_; }
  double time() const { return static_cast<double>(nowNanos_) / kNanosPerSecond; }
  // The frame being run; -1 before the first frame.
  std::int64_t frame() const { return frame_; }

  // The global multiplier of game time. It survives scene loads because the clock is not part of a scene.
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale);

  static std::int64_t toNanos(double seconds);

 private:
  std::int64_t nowNanos_ = 0;
  // What rounding to whole nanoseconds left over, carried into the next frame so that regular frames add
  // up exactly: 120 frames of 1/60 s make 2 s, not 2.00000004 s.
  double carryNanos_ = 0.0;
  std::int64_t frame_ = -1;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
};

}  // namespace platform
