/*
 * Checks how interface elements get their rectangles, first as plain arithmetic and then in a
 * built world. The table of cases feeds anchors, pivot, offset and size straight into
 * UiRect::resolve together with a parent rect, so it needs no world. The fixture tests build a
 * canvas from JSON and ask Interface::rectOf for an object, which brings in the chain of parents
 * and the transforms. A rect is written as its lower left corner followed by its size, not as two
 * corners, and y grows upwards.
 */
#include <gtest/gtest.h>

#include "UiFixture.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"

namespace {

using platform::Rect;
using platform::UiRect;
using platform::Vec2;
using Json = nlohmann::json;

// One row of the table: the inputs of resolve and the rect it must give. The rows fill it by
// position, so the order of the fields here is the order of the braces there.
struct LayoutCase {
  const char* name;
  Rect parent;
  Vec2 anchorMin, anchorMax, pivot, offset, size;
  Rect expected;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in a
// failure message instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class UiRectLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiRectLayoutTest, ResolvesAnchorsPivotOffsetAndSizeInTheParent) {
  const LayoutCase& c = GetParam();
  UiRect rect;
  rect.anchorMin = c.anchorMin;
  rect.anchorMax = c.anchorMax;
  rect.pivot = c.pivot;
  rect.offset = c.offset;
  rect.size = c.size;
  Rect resolved = rect.resolve(c.parent);
  EXPECT_FLOAT_EQ(resolved.min.x, c.expected.min.x);
  EXPECT_FLOAT_EQ(resolved.min.y, c.expected.min.y);
  EXPECT_FLOAT_EQ(resolved.size.x, c.expected.size.x);
  EXPECT_FLOAT_EQ(resolved.size.y, c.expected.size.y);
}

const Rect kScreen{{0, 0}, {1280, 720}};

// On each axis the size is the parent's size times the distance between the anchors, plus the size
// field; the pivot lies at its own fraction of the way between the anchors, moved by the offset.
// Upper right corner in x: 1280 - 10 = 1270, less 1 * 100, gives 1170. In the last row the width
// is 0.5 * 400 = 200 and x is 100 + 10 = 110; measuring from the middle of the anchors would give
// 210, a difference no other row shows.
INSTANTIATE_TEST_SUITE_P(
    UiRectLayout, UiRectLayoutTest,
    ::testing::Values(
        LayoutCase{"defaults: centred 100 x 100",
                   kScreen,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 100},
                   {{590, 310}, {100, 100}}},
        LayoutCase{"lower left corner with an offset",
                   kScreen,
                   {0, 0},
                   {0, 0},
                   {0, 0},
                   {10, 20},
                   {200, 50},
                   {{10, 20}, {200, 50}}},
        LayoutCase{"upper right corner, pivot at its own upper right",
                   kScreen,
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 40},
                   {{1170, 670}, {100, 40}}},
        LayoutCase{"centred with an offset",
                   kScreen,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, -300},
                   {400, 60},
                   {{440, 30}, {400, 60}}},
        LayoutCase{
            "stretched over the parent", kScreen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1280, 720}}},
        LayoutCase{"stretched with a 10 pixel inset",
                   kScreen,
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-20, -20},
                   {{10, 10}, {1260, 700}}},
        LayoutCase{"a bar stretched along the bottom",
                   kScreen,
                   {0, 0},
                   {1, 0},
                   {0.5f, 0},
                   {0, 0},
                   {0, 80},
                   {{0, 0}, {1280, 80}}},
        LayoutCase{"inside a parent that is not the screen",
                   {{100, 100}, {400, 200}},
                   {1, 0.5f},
                   {1, 0.5f},
                   {0, 0.5f},
                   {5, 0},
                   {50, 20},
                   {{505, 190}, {50, 20}}},
        LayoutCase{"stretch inside a parent with a pivot off centre",
                   {{100, 100}, {400, 200}},
                   {0, 0},
                   {0.5f, 1},
                   {0, 0},
                   {10, 0},
                   {0, -20},
                   {{110, 100}, {200, 180}}}),
    [](const auto& info) {
      // GoogleTest needs unique test names without spaces or punctuation: "defaults: centred 100 x
      // 100" becomes "defaults__centred_100_x_100". Two rows that differ only in punctuation would
      // clash. The cast is needed because isalnum is undefined for a negative char.
      std::string name = info.param.name;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

class UiRectTest : public testsupport::UiFixture {};

TEST_F(UiRectTest, NestedElementsResolveThroughTheirParentsAndLabelsOutsideCanvasesAreWorldSpace) {
  Json text = {{"type", "Text"}, {"text", "+10"}};
  build(
      Json::array({canvas("Hud", 0,
                          Json::array({element("Panel", 100, 100, 400, 200, Json::array(),
                                               Json::array({element("Label", 10, 20, 50, 30, Json::array({text}))}))})),
                   {{"name", "Popup"}, {"components", Json::array({text})}}}));
  // The canvas object carries no UiRect of its own; its rect is the whole reference frame, and its
  // children resolve inside that.
  EXPECT_EQ(platform::Interface::rectOf(*named("Hud")), platform::Interface::referenceFrame());
  // The offsets add up along the parents: 100 + 10 = 110 and 100 + 20 = 120.
  EXPECT_EQ(platform::Interface::rectOf(*named("Label")), (Rect{{110, 120}, {50, 30}}));
  // Popup has neither a UiRect nor a canvas above it, so the optional comes back empty and its
  // text counts as world space.
  EXPECT_FALSE(platform::Interface::rectOf(*named("Popup")).has_value());
  EXPECT_FALSE(named("Label")->getComponent<platform::Text>()->isWorldSpace());
  EXPECT_TRUE(named("Popup")->getComponent<platform::Text>()->isWorldSpace());
}

// An animation clip moves and scales an element through its transform: the drawn rect and the rect a click
// reaches follow it, scaled about the element's pivot, and its children move with it.
TEST_F(UiRectTest, TransformOffsetsMoveAndScaleTheElementAndItsChildren) {
  build(Json::array({canvas("Hud", 0,
                            Json::array({element("Banner", 100, 100, 400, 200, Json::array(),
                                                 Json::array({element("Label", 10, 20, 50, 30)}))}))}));
  platform::GameObject& banner = *named("Banner");
  EXPECT_EQ(platform::Interface::rectOf(banner), (Rect{{100, 100}, {400, 200}})) << "a transform at rest moves nothing";

  banner.transform().setLocalPosition(platform::Vec3(0, 200, 0));
  EXPECT_EQ(platform::Interface::rectOf(banner), (Rect{{100, 300}, {400, 200}}));
  // Label's own transform is untouched; it moves because its parent's rect did: 300 + 20 = 320.
  EXPECT_EQ(platform::Interface::rectOf(*named("Label")), (Rect{{110, 320}, {50, 30}}));

  // Scaled about the pivot, which this element has at its lower left; a mirroring scale keeps a real size.
  banner.transform().setLocalPosition(platform::Vec3(0));
  banner.transform().setLocalScale(platform::Vec3(-0.5f, 2.0f, 1.0f));
  // The width is 400 * 0.5 = 200 and the height 200 * 2 = 400. The corner stays at 100 although x
  // is mirrored; flipping the rect about its pivot would have put it at -100.
  EXPECT_EQ(platform::Interface::rectOf(banner), (Rect{{100, 100}, {200, 400}}));
}

}  // namespace
