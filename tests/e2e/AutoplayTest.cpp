// `lanefire --autoplay` on the shipped game: from a fresh store the bot wins level 1 of the game scene within
// ten minutes of game time whatever the seed; started at the menu it presses play and wins too; and it
// refuses to be combined with a scripted timeline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actors/ZibEnemy.hpp"
#include "headless/HeadlessFixture.hpp"
#include "headless/HeadlessRunner.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SettingsStore.hpp"
#include "support/RunProgram.hpp"

namespace {

using headlesstest::Json;

constexpr int kFps = 30;
constexpr int kTenMinutes = 600 * kFps;

std::string dumpPath(const std::string& what) {
  return (std::filesystem::path(::testing::TempDir()) /
          ("lanefire-autoplay-" + std::to_string(::getpid()) + "-" + what + ".json"))
      .string();
}

Json readDump(const std::string& path) {
  std::string text = headlesstest::DataFolder::read(path);
  std::filesystem::remove(path);
  return Json::parse(text, nullptr, false);
}

// The stored level as the dump's settings show it; a fresh store has none, which the game reads as 1.
std::int64_t storedLevel(const Json& dump) {
  const Json& settings = dump.at("settings");
  return settings.contains("usr_curr_level") ? settings["usr_curr_level"].at("value").get<std::int64_t>() : 1;
}

// Whether an active object of the dump carries the level-won screen.
bool levelWonScreenUp(const Json& dump) {
  for (const Json& object : dump.at("objects")) {
    if (!object.value("active", false)) continue;
    for (const Json& component : object.at("components")) {
      if (component.value("type", "") == "GameWonScript") return true;
    }
  }
  return false;
}

class AutoplayWinsLevelOne : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(AutoplayWinsLevelOne, FromAFreshStoreWithinTenMinutesOfGameTime) {
  const std::uint64_t seed = GetParam();
  const std::string path = dumpPath("seed" + std::to_string(seed));
  // The headless run keeps its settings in memory: every run starts from a fresh installation.
  headlesstest::InProcessRun run({"--headless", "--autoplay", "--scene", "GameScreen", "--fps", std::to_string(kFps),
                                  "--frames", std::to_string(kTenMinutes), "--seed", std::to_string(seed),
                                  "--dump-state", path});
  // The run ends once the stored level moves on, which the level-won screen does as it opens; the bot would
  // play on, and the dump would show a later level.
  // As in a program just started: the enemies' shared speed multiplier outlives scenes, and a run stopped
  // during a freeze would leave it slow for the next run in this process.
  Quorrel::ZibEnemy::speedMultiplier = 1.0f;
  run.runner.afterFrame = [](platform::Engine& engine, std::int64_t) {
    if (engine.settings().getInt("usr_curr_level", 1) != 1) HeadlessRunner::stop();
  };
  ASSERT_EQ(run.go(), 0) << run.runner.error();

  Json dump = readDump(path);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump.at("scene"), "GameScreen");
  EXPECT_EQ(storedLevel(dump), 2);
  EXPECT_TRUE(levelWonScreenUp(dump));
  EXPECT_LT(dump.at("frame").get<std::int64_t>(), kTenMinutes);
  EXPECT_LE(dump.at("time").get<double>(), 600.0);
}

INSTANTIATE_TEST_SUITE_P(TwentySeeds, AutoplayWinsLevelOne, ::testing::Range<std::uint64_t>(1, 21),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

TEST(AutoplayProgram, StartedAtTheMenuPressesPlayAndWinsTheFirstLevel) {
  const std::string path = dumpPath("menu");
  testsupport::ProgramResult result =
      testsupport::runProgram({"--headless", "--autoplay", "--fps", std::to_string(kFps), "--frames",
                               std::to_string(kTenMinutes), "--seed", "11", "--dump-state", path});
  ASSERT_EQ(result.status, 0) << result.output;
  Json dump = readDump(path);
  ASSERT_FALSE(dump.is_discarded());
  // It went on playing after the first win, so the stored level may be further on still.
  EXPECT_GE(storedLevel(dump), 2);
}

TEST(AutoplayProgram, TheSameSeedPlaysTheSameGame) {
  std::vector<std::string> texts;
  for (const char* seed : {"5", "5", "6"}) {
    const std::string path = dumpPath(std::string("same") + seed + std::to_string(texts.size()));
    testsupport::ProgramResult result =
        testsupport::runProgram({"--headless", "--autoplay", "--scene", "GameScreen", "--fps", std::to_string(kFps),
                                 "--frames", "1500", "--seed", seed, "--dump-state", path});
    ASSERT_EQ(result.status, 0) << result.output;
    texts.push_back(headlesstest::DataFolder::read(path));
    std::filesystem::remove(path);
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[0], texts[2]);
}

TEST(AutoplayProgram, RefusesAScriptedTimelineToo) {
  testsupport::ProgramResult result =
      testsupport::runProgram({"--headless", "--autoplay", "--frames", "3", "--input", "timeline.json"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(
      result.output.find("lanefire: --autoplay plays the game itself; it cannot also replay --input timeline.json"),
      std::string::npos)
      << result.output;
}

}  // namespace
