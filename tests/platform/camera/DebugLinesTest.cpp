/*
 * Checks that lines are kept per owner: setting them again replaces that owner's lines without
 * moving it behind owners added later, and clearing takes down its own lines alone. The x of a
 * line's start serves as its label, so one list of floats shows both content and order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/DebugLines.hpp"
#include "platform/camera/MeshRenderer.hpp"

namespace {

using platform::DebugLines;
using platform::Vec3;

std::vector<float> startsX(const DebugLines& lines) {
  std::vector<float> xs;
  for (const DebugLines::Line& line : lines.lines()) xs.push_back(line.from.x);
  return xs;
}

DebugLines::Line at(float x) { return {Vec3(x, 0, 0), Vec3(x, 0, 1)}; }

TEST(DebugLines, EachOwnerKeepsItsPlaceAndItsLatestLinesUntilItTakesThemDown) {
  platform::MeshRenderer first;
  platform::MeshRenderer second;
  DebugLines lines;
  lines.set(first, {at(1), at(2)});
  lines.set(second, {at(3)});
  EXPECT_EQ(startsX(lines), (std::vector<float>{1, 2, 3}));

  lines.set(first, {at(4)});  // replaces, where the owner first stood
  EXPECT_EQ(startsX(lines), (std::vector<float>{4, 3}));

  lines.clear(second);
  lines.clear(second);  // taking down twice is harmless
  EXPECT_EQ(startsX(lines), (std::vector<float>{4}));
  lines.clear(first);
  EXPECT_TRUE(lines.lines().empty());
}

}  // namespace
