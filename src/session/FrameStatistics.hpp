#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The times of a run's frames, summed up in one line at its end: how many, the rate they make, the median,
// the 99th percentile and the longest. The window hands it the time from one frame's start to the next's,
// the headless runner the time a frame took to compute.
class FrameStatistics final {
 public:
  void add(double seconds) { milliseconds_.push_back(static_cast<float>(seconds * 1000.0)); }
  std::size_t count() const { return milliseconds_.size(); }

  // "Frame times: 600 frames, 60.0 fps, p50 16.7 ms, p99 17.3 ms, max 18.0 ms"; none without a frame.
  std::optional<std::string> summary() const;

 private:
  // A float a frame (under a megabyte an hour at 60 fps) keeps the percentiles exact.
  std::vector<float> milliseconds_;
};
