/*
 * Keeps one list of segments per owner, matched by the component's address, and joins the lists on
 * request.
 */
#include "platform/camera/DebugLines.hpp"

#include <algorithm>
#include <utility>

namespace platform {

void DebugLines::set(const Component& owner, std::vector<Line> lines) {
  auto found =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.owner == &owner; });
  if (found != entries_.end()) {
    // Replacing in place keeps the owner's turn in lines(); clearing first would move it to the
    // end.
    found->lines = std::move(lines);
  } else {
    entries_.push_back({&owner, std::move(lines)});
  }
}

void DebugLines::clear(const Component& owner) {
  std::erase_if(entries_, [&](const Entry& entry) { return entry.owner == &owner; });
}

std::vector<DebugLines::Line> DebugLines::lines() const {
  std::vector<Line> all;
  for (const Entry& entry : entries_) all.insert(all.end(), entry.lines.begin(), entry.lines.end());
  return all;
}

}  // namespace platform
