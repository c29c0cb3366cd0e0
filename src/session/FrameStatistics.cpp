/*
 * Sums up a run: add() in the header stores milliseconds per frame, and summary() sorts a copy, so
 * the stored times stay in frame order.
 */
#include "session/FrameStatistics.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The nearest-rank percentile: the smallest time that at least `percent` of the frames do not exceed.
float percentile(const std::vector<float>& sorted, double percent) {
  // Over 5 frames the 50th percentile gives 2.5, rounded up to rank 3, which is index 2.
  auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
  // The lower bound of 1 keeps the subtraction from wrapping; `sorted` must not be empty, which
  // summary() checks first.
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

std::optional<std::string> FrameStatistics::summary() const {
  if (milliseconds_.empty()) return std::nullopt;
  std::vector<float> sorted = milliseconds_;
  std::sort(sorted.begin(), sorted.end());
  double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
  // A run whose times add up to 0 reports 0 fps instead of dividing by zero.
  double fps = total > 0.0 ? static_cast<double>(sorted.size()) * 1000.0 / total : 0.0;
  return fmt::format("Frame times: {} frames, {:.1f} fps, p50 {:.1f} ms, p99 {:.1f} ms, max {:.1f} ms", sorted.size(),
                     fps, percentile(sorted, 50), percentile(sorted, 99), sorted.back());
}
