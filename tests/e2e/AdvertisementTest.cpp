// The shipped game behind its interstitial: a level won, NEXT LEVEL pressed, the advertisement left up for
// half a minute of the runner's frames and then skipped. Behind it the next stage stands where it was
// loaded, start delay and all; after the skip the stage plays from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "autopilot/ScreenButtons.hpp"
#include "gameplay/ZibGameController.hpp"
#include "headless/HeadlessFixture.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "platform/ui/Interface.hpp"
#include "session/ObjectDump.hpp"
#include "support/TestFolder.hpp"

namespace {

using headlesstest::InProcessRun;
using headlesstest::Json;
using platform::Engine;

constexpr int kFps = 60;
// The game's start delay of two seconds is over.
constexpr int kWinAt = 2 * kFps + 30;
constexpr int kStandFrames = 30 * kFps;

Quorrel::ZibGameController* controller(Engine& engine) {
  platform::GameObject* found = engine.world().objects().findWithTag("GameController");
  return found != nullptr ? found->getComponent<Quorrel::ZibGameController>() : nullptr;
}

// What a frame of the game could change: every object with its fields, the clock, the toasts.
Json gameState(Engine& engine) {
  return Json{{"objects", dumpObjects(engine.world().objects())},
              {"frame", engine.world().clock().frame()},
              {"time", engine.world().clock().time()},
              {"toast", engine.toasts().remaining()}};
}

TEST(BehindAnAdvertisement, TheNextStageStandsStillUntilTheInterstitialIsSkipped) {
  testsupport::TestFolder folder("advertisement");
  // On the desktop every advertisement waits for the player; so it does here.
  folder.write("timeline.json", R"([{"frame": 0, "adsAutomatic": false}])");
  InProcessRun run({"--headless", "--data", LANEFIRE_DATA_DIR, "--scene", "GameScreen", "--seed", "3", "--frames",
                    std::to_string(kWinAt + kStandFrames + 4 * kFps), "--input", folder.file("timeline.json")});

  std::optional<std::int64_t> shownAfter;  // the runner's frame after which the advertisement came up
  Json behind;
  bool stoodStill = true;
  std::optional<std::int64_t> skippedAfter;  // the game's frame the skip was given after
  std::optional<std::int64_t> wentOnWith;
  bool overAfter = false;
  float startDelayAfter = 0.0f;
  run.runner.afterFrame = [&](Engine& engine, std::int64_t frame) {
    const platform::SimulatedAdService& ads = engine.ads();
    if (frame == kWinAt) controller(engine)->ChangeKillCount(1000);
    if (!shownAfter && frame > kWinAt) {
      if (std::optional<std::string> next = ScreenButtons::choose(engine.world().objects())) {
        engine.interface().queuePress(*next);
      }
      if (ads.showing() != nullptr) {
        shownAfter = frame;
        behind = gameState(engine);
      }
      return;
    }
    if (!shownAfter) return;
    if (!skippedAfter) {
      // A second of the runner's frames between looks: a dump of the whole scene is not cheap.
      if ((frame - *shownAfter) % kFps == 0) stoodStill = stoodStill && gameState(engine) == behind;
      if (frame == *shownAfter + kStandFrames) {
        skippedAfter = engine.world().clock().frame();
        engine.ads().completeShow(platform::ShowResult::Skipped);
      }
      return;
    }
    if (!wentOnWith) wentOnWith = engine.world().clock().frame();
    overAfter = overAfter || controller(engine)->isGameOver;
    startDelayAfter = controller(engine)->startDelay;
  };
  ASSERT_EQ(run.go(), 0) << run.runner.error();

  ASSERT_TRUE(shownAfter) << "NEXT LEVEL brought no advertisement up";
  EXPECT_TRUE(stoodStill) << "something of the game moved behind the advertisement";
  ASSERT_TRUE(skippedAfter);
  // The game goes on with its next frame at once.
  EXPECT_EQ(wentOnWith, *skippedAfter + 1);
  const auto& requests = run.runner.engine()->ads().requests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto& request) {
    return request.operation == "result" && request.detail == "Skipped" && request.frame == *skippedAfter;
  }));
  EXPECT_FALSE(overAfter) << "the stage played on behind the advertisement";
  // Four seconds after the skip the start delay of two is over, and the player is still in the game.
  EXPECT_LE(startDelayAfter, 0.0f);
  EXPECT_FALSE(controller(*run.runner.engine())->isGameOver);
}

}  // namespace
