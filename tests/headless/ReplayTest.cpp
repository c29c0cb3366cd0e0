/*
 * Checks that a headless run is repeatable and that a recorded run can be played back. The tests
 * on whole runs build a data folder, run the game in this process from command-line arguments and
 * compare the state dumps as whole texts. For a replay, a TimelineRecorder is fed from the
 * runner's afterFrame hook, and the file it writes becomes the --input of a second run. Both runs
 * need the same data, seed and frame count, since the recorder is not given them.
 */
#include <gtest/gtest.h>

#include <map>

#include "headless/HeadlessFixture.hpp"
#include "session/TimelineRecorder.hpp"

namespace {

using headlesstest::DataFolder;
using headlesstest::InProcessRun;
using headlesstest::Json;

// Input of every device kind, a named button, an axis, a click on the button, and an advertisement that the
// timeline skips.
constexpr const char* kScript = R"([
  {"frame": 0, "pointer": [100, 100]},
  {"frame": 3, "key": "Right", "down": true},
  {"frame": 9, "key": "Right", "down": false},
  {"frame": 10, "button": "Fire1", "down": true},
  {"frame": 11, "axis": "Horizontal", "value": -0.25},
  {"frame": 14, "button": "Fire1", "down": false},
  {"frame": 15, "gamepadAxis": "LeftX", "value": 0.75},
  {"frame": 16, "gamepad": "X", "down": true},
  {"frame": 17, "gamepad": "X", "down": false},
  {"frame": 20, "pointer": [640, 360]},
  {"frame": 21, "mouse": "Left", "down": true},
  {"frame": 22, "mouse": "Left", "down": false},
  {"frame": 24, "key": "Back", "down": true},
  {"frame": 25, "key": "Back", "down": false},
  {"frame": 27, "pointer": null},
  {"frame": 29, "releaseAll": true},
  {"frame": 29, "focus": false},
  {"frame": 31, "focus": true},
  {"frame": 38, "ad": "Skipped"}
])";

// The advertisement is asked for at frame 33, so the script's "ad" entry at 38 finds one to skip.
// quitAt keeps its -1, so the Probe does not end the run early.
Json probeObject() {
  return {{"name", "Probe"}, {"components", {{{"type", "Probe"}, {"initializeAds", true}, {"showAdAt", 33}}}}};
}

TEST(HeadlessDump, TwoRunsWithTheSameDataSeedAndInputWriteTheSameBytes) {
  DataFolder data;
  // Naming the Probe as target makes the button send it "Play". The script's click at (640, 360)
  // falls within the button's 540..740 by 310..410.
  data.scene("Field", headlesstest::playfield("Probe", Json::array({probeObject()})));
  data.write("script.json", kScript);
  auto dumpOf = [&](const std::string& seed, const std::string& name) {
    // Each call makes a new run, so two dumps differ in nothing but the seed and the file they go
    // to.
    InProcessRun run({"--headless", "--frames", "60", "--seed", seed, "--data", data.path(), "--input",
                      data.path("script.json"), "--dump-state", data.path(name)});
    EXPECT_EQ(run.go(), 0) << run.runner.error();
    return DataFolder::read(data.path(name));
  };
  const std::string first = dumpOf("7", "first.json");
  const std::string second = dumpOf("7", "second.json");
  const std::string otherSeed = dumpOf("8", "other.json");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // The Probe's random draws make the seed show: a dump that ignored the run would pass the test above.
  EXPECT_NE(first, otherSeed);

  Json dump = Json::parse(first);
  EXPECT_EQ(dump["scene"], "Field");
  EXPECT_EQ(dump["frame"], 60);
  EXPECT_EQ(dump["time"], 1.0);
  // A child is listed straight after its parent, so the Canvas's button comes second.
  EXPECT_EQ(dump["objects"][0]["name"], "Canvas");
  EXPECT_EQ(dump["objects"][1]["name"], "ButtonPlay");
  // One sound for each of the three Balls, which play on awake.
  EXPECT_EQ(dump["sounds"]["count"], 3);
  EXPECT_EQ(dump["ads"]["requests"].back()["detail"], "Skipped");
}

TEST(HeadlessReplay, ARecordedTimelineReplaysToTheSameDump) {
  DataFolder data;
  data.scene("Field", headlesstest::playfield("Probe", Json::array({probeObject()})));
  data.write("script.json", kScript);
  // These repeat the "ad" and "focus" entries of kScript and must change along with it: the
  // recorder takes them through calls of their own, not from the applied input.
  const std::map<std::int64_t, platform::ShowResult> outcomes{{38, platform::ShowResult::Skipped}};
  const std::map<std::int64_t, bool> focus{{29, false}, {31, true}};

  // The recorder hears what the desktop would give it: the frame time, the input each frame applied, the
  // window's focus, and the player's choice on the advertisement overlay.
  TimelineRecorder recorder(data.path("recorded.json"));
  InProcessRun played({"--headless", "--frames", "60", "--fps", "50", "--seed", "3", "--data", data.path(), "--input",
                       data.path("script.json"), "--dump-state", data.path("played.json")});
  played.runner.afterFrame = [&](platform::Engine& engine, std::int64_t frame) {
    recorder.recordFrameTime(frame, 1.0 / 50);
    recorder.recordInput(frame, engine.input().appliedEvents());
    if (auto change = focus.find(frame); change != focus.end()) recorder.recordFocus(frame, change->second);
    if (auto outcome = outcomes.find(frame); outcome != outcomes.end())
      recorder.recordAdOutcome(frame, outcome->second);
  };
  ASSERT_EQ(played.go(), 0) << played.runner.error();
  std::string error;
  ASSERT_TRUE(recorder.write(error)) << error;

  // The replay runs at the default 60 fps: the recorded frame time must win.
  InProcessRun replayed({"--headless", "--frames", "60", "--seed", "3", "--data", data.path(), "--input",
                         data.path("recorded.json"), "--dump-state", data.path("replayed.json")});
  ASSERT_EQ(replayed.go(), 0) << replayed.runner.error();

  const std::string original = DataFolder::read(data.path("played.json"));
  EXPECT_EQ(original, DataFolder::read(data.path("replayed.json")));
  // The run did what the script says, so the comparison above compares something.
  Json dump = Json::parse(original);
  // 60 frames of 1/50 s. At the default rate it would be 1.0, so a replay that ignored the
  // recorded frame time would fail the comparison.
  EXPECT_EQ(dump["time"], 1.2);
  for (const Json& object : dump["objects"]) {
    if (object["name"] == "Probe") {
      EXPECT_EQ(object["components"][0]["plays"], 1);
      EXPECT_EQ(object["components"][0]["results"], Json::array({"Skipped"}));
    }
  }
}

TEST(HeadlessReplay, AnAdvertisementThePlayerLeftUpStaysUpInTheReplay) {
  DataFolder data;
  data.scene("Field", headlesstest::playfield("Probe", Json::array({probeObject()})));
  // As on the desktop, nothing ends an advertisement but the player, who never does here.
  data.write("script.json", R"([{"frame": 0, "adsAutomatic": false}, {"frame": 2, "key": "A", "down": true}])");
  TimelineRecorder recorder(data.path("recorded.json"));
  InProcessRun played({"--headless", "--frames", "50", "--data", data.path(), "--input", data.path("script.json"),
                       "--dump-state", data.path("played.json")});
  // Recording the input is enough here. The script's adsAutomatic entry needs no call, as the
  // recorder puts one into its text by itself; without it the advertisement could end on its own
  // in the replay.
  played.runner.afterFrame = [&](platform::Engine& engine, std::int64_t frame) {
    recorder.recordInput(frame, engine.input().appliedEvents());
  };
  ASSERT_EQ(played.go(), 0) << played.runner.error();
  std::string error;
  ASSERT_TRUE(recorder.write(error)) << error;
  InProcessRun replayed({"--headless", "--frames", "50", "--data", data.path(), "--input", data.path("recorded.json"),
                         "--dump-state", data.path("replayed.json")});
  ASSERT_EQ(replayed.go(), 0) << replayed.runner.error();
  const std::string original = DataFolder::read(data.path("played.json"));
  EXPECT_EQ(original, DataFolder::read(data.path("replayed.json")));
  // Asked for at frame 33 with the Probe's default placement, and still up when the run ends after
  // 50 frames.
  EXPECT_EQ(Json::parse(original)["ads"]["showing"]["placement"], "video");
}

TEST(HeadlessReplay, TheRecorderWritesOnlyChangesOfTheFrameTime) {
  DataFolder data;
  TimelineRecorder recorder(data.path("steady.json"));
  // Frames 0 to 2 take 0.016 and frames 3 and 4 take 0.02, so entries are expected at frames 0 and
  // 3.
  for (std::int64_t frame = 0; frame < 5; ++frame) recorder.recordFrameTime(frame, frame < 3 ? 0.016 : 0.02);
  // A NaN frame time must leave no entry, as JSON has no number for it.
  recorder.recordFrameTime(5, std::nan(""));
  Json written = Json::parse(recorder.text());
  EXPECT_EQ(written, Json::parse(R"([{"frame": 0, "adsAutomatic": false}, {"frame": 0, "frameTime": 0.016},
                                     {"frame": 3, "frameTime": 0.02}])"));
}

TEST(HeadlessReplay, AFileThatCannotBeWrittenIsReportedWithItsPath) {
  // The constructor accepts a path in a folder that does not exist; the failure shows when write()
  // returns false and fills in the error text.
  TimelineRecorder recorder("/nonexistent-folder/recorded.json");
  std::string error;
  EXPECT_FALSE(recorder.write(error));
  EXPECT_NE(error.find("/nonexistent-folder/recorded.json"), std::string::npos) << error;
}

}  // namespace
