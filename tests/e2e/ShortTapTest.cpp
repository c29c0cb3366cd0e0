// A key or gamepad button pressed and released between two frames counts as pressed in the next frame: the
// move axis reads it (the lane changes, the menu's focus moves) and a button goes down (a shot, a press).
// The timeline gives the press and the release in the same frame, as a recording of a short tap does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "actors/ZibShot.hpp"
#include "gameplay/ZibGameController.hpp"
#include "headless/HeadlessFixture.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Interface.hpp"
#include "support/TestFolder.hpp"

namespace {

using headlesstest::DataFolder;
using headlesstest::InProcessRun;
using headlesstest::Json;
using headlesstest::Probe;
using platform::Engine;

// Both halves of a tap, in one frame.
Json tap(int frame, const std::string& device, const std::string& name) {
  return Json::array(
      {{{"frame", frame}, {device, name}, {"down", true}}, {{"frame", frame}, {device, name}, {"down", false}}});
}

Json timelineOf(std::initializer_list<Json> taps) {
  Json events = Json::array();
  for (const Json& pair : taps) events.insert(events.end(), pair.begin(), pair.end());
  return events;
}

struct PlayTapCase {
  const char* name;
  const char* device;
  const char* control;
  int lanes;
  int shots;
};

void PrintTo(const PlayTapCase& c, std::ostream* out) { *out << c.name; }

class ShortTapInPlayTest : public ::testing::TestWithParam<PlayTapCase> {};

// The shipped game scene once its start delay is over: one tap, and what the frame of the tap did.
TEST_P(ShortTapInPlayTest, ChangesTheLaneOrShootsInTheFrameAfterIt) {
  const PlayTapCase& c = GetParam();
  constexpr int kTapAt = 200;
  testsupport::TestFolder folder("shorttap");
  folder.write("timeline.json", timelineOf({tap(kTapAt, c.device, c.control)}).dump());
  InProcessRun run({"--headless", "--data", LANEFIRE_DATA_DIR, "--scene", "GameScreen", "--seed", "2", "--frames",
                    std::to_string(kTapAt + 1), "--input", folder.file("timeline.json")});
  int laneBefore = 0;
  std::size_t shotsBefore = 0;
  int laneAfter = 0;
  std::size_t shotsAfter = 0;
  run.runner.afterFrame = [&](Engine& engine, std::int64_t frame) {
    const auto* controller = engine.world().objects().findObjectOfType<Quorrel::ZibGameController>();
    const std::size_t shots = engine.world().objects().findObjectsOfType<Quorrel::ZibShot>().size();
    if (frame == kTapAt - 1) {
      laneBefore = controller->currentLane;
      shotsBefore = shots;
    }
    if (frame == kTapAt) {
      laneAfter = controller->currentLane;
      shotsAfter = shots;
    }
  };
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  EXPECT_EQ(laneAfter - laneBefore, c.lanes);
  EXPECT_EQ(shotsAfter - shotsBefore, static_cast<std::size_t>(c.shots));
}

INSTANTIATE_TEST_SUITE_P(Taps, ShortTapInPlayTest,
                         ::testing::Values(PlayTapCase{"RightArrow", "key", "Right", 1, 0},
                                           PlayTapCase{"LetterA", "key", "A", -1, 0},
                                           PlayTapCase{"DPadLeft", "gamepad", "DPadLeft", -1, 0},
                                           PlayTapCase{"DPadRight", "gamepad", "DPadRight", 1, 0},
                                           PlayTapCase{"Space", "key", "Space", 0, 1},
                                           PlayTapCase{"GamepadX", "gamepad", "X", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A column of four buttons, each sending "Play" to the Probe: taps move the focus down and up, with keys and
// with the d-pad, and a tap of Return presses the focused one.
TEST(ShortTapInAMenu, MovesTheFocusAndPressesTheFocusedButton) {
  DataFolder data;
  Json buttons = Json::array();
  for (int i = 0; i < 4; ++i) {
    Json button = {{"type", "Button"}, {"message", "Play"}, {"target", {{"ref", "Probe"}}}};
    buttons.push_back(headlesstest::element("Button" + std::to_string(i), 540, 500 - 110 * i, 200, 80,
                                            Json::array({{{"type", "Image"}}, button})));
  }
  data.scene(
      "Menu",
      Json::array({{{"name", "Canvas"}, {"components", Json::array({{{"type", "Canvas"}}})}, {"children", buttons}},
                   {{"name", "Probe"}, {"components", Json::array({{{"type", "Probe"}}})}}}));
  data.write("timeline.json", timelineOf({tap(5, "key", "Tab"), tap(10, "key", "Down"), tap(20, "gamepad", "DPadDown"),
                                          tap(30, "key", "S"), tap(40, "key", "Up"), tap(50, "key", "Return")})
                                  .dump());
  InProcessRun run({"--headless", "--frames", "60", "--data", data.path(), "--input", data.path("timeline.json")});
  std::map<std::int64_t, std::string> selected;
  run.runner.afterFrame = [&](Engine& engine, std::int64_t frame) {
    const platform::GameObject* focus = engine.interface().selected();
    selected[frame] = focus != nullptr ? focus->name() : "";
  };
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  EXPECT_EQ(selected[5], "Button0");
  EXPECT_EQ(selected[10], "Button1");
  EXPECT_EQ(selected[20], "Button2");
  EXPECT_EQ(selected[30], "Button3");
  EXPECT_EQ(selected[40], "Button2");
  EXPECT_EQ(selected[59], "Button2");
  // One press of the focused button; Submit is down in the frame after the tap and up in the next.
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"50 Play", "50 Submit down", "51 Submit up"}));
}

}  // namespace
