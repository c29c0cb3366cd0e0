/*
 * Runs the headless runner inside the test process and checks when things happen, frame by frame.
 * The parameterised part feeds one input timeline per case to a scene with a Probe, which journals
 * what the game sees as "frame event" lines, and then looks for lines that must and must not be
 * there. The later tests cover how a run ends, how long its frames are, what it warns about and
 * which settings it starts with, using the runner's hook, its clock, its log or the state dump.
 * Each test writes its data folder before it starts the run, since the run takes its scene and
 * timeline from there.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessFixture.hpp"
#include "session/StateDump.hpp"

namespace {

using headlesstest::DataFolder;
using headlesstest::InProcessRun;
using headlesstest::Json;
using headlesstest::Probe;

// One kind of timeline event and what the game sees of it: entries the Probe's journal must hold (frame
// first) and entries it must not, which catch an event applied a frame early or late.
struct EffectCase {
  // Also becomes the suffix of the generated test's name, so it has to be unique among the cases
  // and made of letters, digits or underscores.
  const char* what;
  // JSON text written as it stands to the timeline file of the case's data folder.
  const char* timeline;
  // Entries are looked up by their text, so the frame number and the value's formatting must match
  // what the Probe writes, as in "25 Horizontal -0.5".
  std::vector<std::string> seen;
  std::vector<std::string> notSeen;
  // Probe fields for the scene.
  const char* probe = "{}";
  // Replaces the folder's advertising set-up.
  const char* ads = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EffectCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.what; }

class TimelineEffectTest : public ::testing::TestWithParam<EffectCase> {};

// One body serves all the cases. A case passes when every line in seen is in the journal and none
// in notSeen is; lines in neither list are ignored.
TEST_P(TimelineEffectTest, ActsInTheInputPhaseOfItsFrame) {
  const EffectCase& c = GetParam();
  DataFolder data;
  Json probe = Json::parse(c.probe);
  // Added here so that the cases list just the fields they change; the default "{}" gives a plain
  // Probe.
  probe["type"] = "Probe";
  data.scene("Field", headlesstest::playfield("Probe", Json::array({{{"name", "Probe"}, {"components", {probe}}}})));
  data.write("timeline.json", c.timeline);
  // With no text given, the advertising set-up that the folder already has stays in use. Cases
  // that need set-up to finish at once pass their own.
  if (c.ads != nullptr) data.write("ads.json", c.ads);
  // 90 frames reach well past the latest frame the cases look at, which is 71: an event at frame
  // 70 whose report arrives one frame later.
  InProcessRun run({"--headless", "--frames", "90", "--data", data.path(), "--input", data.path("timeline.json")});
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  // Joined into one text for the failure messages, so a missing entry is shown next to what was
  // recorded instead.
  std::string journal;
  for (const std::string& entry : Probe::journal()) journal += entry + "\n";
  for (const std::string& entry : c.seen) EXPECT_TRUE(run.journalHas(entry)) << entry << " not in\n" << journal;
  for (const std::string& entry : c.notSeen) EXPECT_FALSE(run.journalHas(entry)) << entry << " in\n" << journal;
}

// Most cases pin an event from both sides. For a button pressed at 12 and released at 20, "12
// Fire1 down" and "20 Fire1 up" must be there, while "11 Fire1 down" would mean early, and "13
// Fire1 down" late or repeated. The gamepad case also shows that a small stick deflection counts
// as none: 0.1 reads as 0. Advertising reports come one frame after their cause, so an error at 70
// is seen at 71.
INSTANTIATE_TEST_SUITE_P(
    Events, TimelineEffectTest,
    ::testing::Values(
        EffectCase{
            "buttonHeldUntilItsUp",
            R"([{"frame": 12, "button": "Fire1", "down": true}, {"frame": 20, "button": "Fire1", "down": false}])",
            {"12 Fire1 down", "20 Fire1 up"},
            {"11 Fire1 down", "13 Fire1 down", "13 Fire1 up", "19 Fire1 up"}},
        EffectCase{
            "axisKeepsItsValue",
            R"([{"frame": 20, "axis": "Horizontal", "value": 1.0}, {"frame": 25, "axis": "Horizontal", "value": -0.5}])",
            {"20 Horizontal 1", "25 Horizontal -0.5"},
            {"19 Horizontal 1", "21 Horizontal 0"}},
        EffectCase{
            "backKeyIsEscape", R"([{"frame": 30, "key": "Back", "down": true}])", {"30 back down"}, {"31 back down"}},
        EffectCase{"keyFeedsItsAxis",
                   R"([{"frame": 8, "key": "Left", "down": true}, {"frame": 9, "key": "Left", "down": false}])",
                   {"8 Horizontal -1", "9 Horizontal 0"},
                   {}},
        EffectCase{
            "pressSendsTheButtonsMessage", R"([{"frame": 40, "press": "ButtonPlay"}])", {"40 Play"}, {"41 Play"}},
        EffectCase{"pressOfNothingDoesNothing", R"([{"frame": 40, "press": "Nobody"}])", {}, {"40 Play"}},
        EffectCase{"pointerOverTheInterface",
                   R"([{"frame": 41, "pointer": [640, 360]}, {"frame": 44, "pointer": [10, 10]},
                      {"frame": 46, "pointer": [600, 400]}, {"frame": 48, "pointer": null}])",
                   {"41 pointer over", "44 pointer off", "46 pointer over", "48 pointer off"},
                   {"40 pointer over", "41 Play"}},
        EffectCase{"clickAtThePointer",
                   R"([{"frame": 5, "pointer": [600, 330]}, {"frame": 5, "mouse": "Left", "down": true},
                      {"frame": 6, "mouse": "Left", "down": false}, {"frame": 7, "mouse": "Right", "down": true}])",
                   {"5 Play", "5 Fire1 down", "6 Fire1 up", "7 right mouse down"},
                   {"6 Play"}},
        EffectCase{"gamepadButtonAndAxis",
                   R"([{"frame": 5, "gamepad": "A", "down": true}, {"frame": 6, "gamepad": "A", "down": false},
                      {"frame": 7, "gamepadAxis": "LeftX", "value": 1.0}, {"frame": 9, "gamepadAxis": "LeftX", "value": 0.1}])",
                   {"5 Submit down", "6 Submit up", "7 Horizontal 1", "9 Horizontal 0"},
                   {}},
        EffectCase{"releaseAllLetsGo",
                   R"([{"frame": 3, "button": "Fire1", "down": true}, {"frame": 3, "key": "Right", "down": true},
                      {"frame": 6, "releaseAll": true}])",
                   {"3 Fire1 down", "3 Horizontal 1", "6 Fire1 up", "6 Horizontal 0"},
                   {}},
        EffectCase{"focusReachesTheBehaviours",
                   R"([{"frame": 15, "focus": false}, {"frame": 17, "focus": true}])",
                   {"15 focus lost", "17 focus back"},
                   {"16 focus lost"}},
        EffectCase{"eventsOfAFrameInFileOrder",
                   R"([{"frame": 4, "button": "Fire1", "down": false}, {"frame": 4, "button": "Fire1", "down": true}])",
                   {"4 Fire1 down"},
                   {"4 Fire1 up"}},
        // No frame passes behind an advertisement: the timeline's next outcome ends it, whatever frame it is
        // written for, and the service delivers it, as every report, at the start of the frame the game
        // goes on with.
        EffectCase{"adOutcomeEndsTheAdvertisementUp",
                   R"([{"frame": 50, "ad": "Skipped"}])",
                   {"46 result Skipped"},
                   {"46 result Finished", "51 result Skipped"},
                   R"({"initializeAds": true, "showAdAt": 45})"},
        EffectCase{"withoutAnOutcomeTheServiceFinishesByItself",
                   "[]",
                   {"46 result Finished"},
                   {},
                   R"({"initializeAds": true, "showAdAt": 45})"},
        EffectCase{"outcomeBeforeTheShowIsTheNextOnes",
                   R"([{"frame": 10, "ad": "Failed"}])",
                   {"46 result Failed"},
                   {},
                   R"({"initializeAds": true, "showAdAt": 45})"},
        EffectCase{"anAdvertisementThatCannotBeSkippedStaysUp",
                   R"([{"frame": 50, "ad": "Skipped"}])",
                   {},
                   {"46 result Skipped", "51 result Skipped", "46 result Finished"},
                   R"({"initializeAds": true, "showAdAt": 45, "adPlacement": "rewardedVideo"})"},
        EffectCase{"aRefusedSkipLeavesItToTheNextOutcome",
                   R"([{"frame": 50, "ad": "Skipped"}, {"frame": 70, "ad": "Finished"}])",
                   {"46 result Finished"},
                   {"46 result Skipped", "71 result Finished"},
                   R"({"initializeAds": true, "showAdAt": 45, "adPlacement": "rewardedVideo"})"},
        // Set-up takes two frame starts after initialize(), which the Probe calls while the scene wakes.
        EffectCase{"setUpCompletesByItself",
                   "[]",
                   {"1 initialized", "1 ready video", "1 ready rewardedVideo"},
                   {},
                   R"({"initializeAds": true})"},
        EffectCase{"setUpHeldFromTheStart",
                   R"([{"frame": 0, "adsInitialized": false}, {"frame": 60, "adsInitialized": true}])",
                   {"61 initialized", "61 ready video"},
                   {"1 initialized"},
                   R"({"initializeAds": true})"},
        // With set-up completing inside initialize(), which the Probe calls while the scene wakes, a hold or
        // a fill given at frame 0 works only because it is in force before the scene loads.
        EffectCase{"setUpHeldEvenWhenItIsImmediate",
                   R"([{"frame": 0, "adsInitialized": false}, {"frame": 20, "adsInitialized": true}])",
                   {"21 initialized"},
                   {"0 initialized", "0 ready video"},
                   R"({"initializeAds": true})",
                   R"({"setupFrames": 0})"},
        EffectCase{"noFillEvenWhenSetUpIsImmediate",
                   R"([{"frame": 0, "adsReady": false}])",
                   {"0 initialized"},
                   {"0 ready video"},
                   R"({"initializeAds": true})",
                   R"({"setupFrames": 0})"},
        EffectCase{"noFillForAnyPlacement",
                   R"([{"frame": 0, "adsReady": false}])",
                   {"1 initialized"},
                   {"1 ready video", "1 ready rewardedVideo"},
                   R"({"initializeAds": true})"},
        EffectCase{"noFillForOnePlacement",
                   R"([{"frame": 0, "adsReady": {"rewardedVideo": false}}])",
                   {"1 ready video"},
                   {"1 ready rewardedVideo"},
                   R"({"initializeAds": true})"},
        EffectCase{"fillArrivesLater",
                   R"([{"frame": 0, "adsReady": false}, {"frame": 30, "adsReady": {"video": true}}])",
                   {"31 ready video"},
                   {"1 ready video", "30 ready video", "31 ready rewardedVideo"},
                   R"({"initializeAds": true})"},
        EffectCase{"adErrorReachesTheListeners",
                   R"([{"frame": 70, "adError": "network down"}])",
                   {"71 error network down"},
                   {"70 error network down"},
                   R"({"initializeAds": true})"}),
    [](const auto& info) { return std::string(info.param.what); });

// The quit is asked for during frame 7, and that frame still runs to its end. The limit of 100
// frames is far enough away that it cannot be what ended the run.
TEST(HeadlessRun, TheQuittingFrameIsTheLastAndIsCounted) {
  DataFolder data;
  data.scene("Field",
             headlesstest::playfield(
                 "", Json::array({{{"name", "Probe"}, {"components", {{{"type", "Probe"}, {"quitAt", 7}}}}}})));
  InProcessRun run({"--headless", "--frames", "100", "--data", data.path(), "--dump-state", data.path("dump.json")});
  std::vector<std::int64_t> frames;
  // The hook is called with the index of the frame just finished, so the list shows both that
  // frame 7 was completed and that no frame 8 was begun.
  run.runner.afterFrame = [&frames](platform::Engine&, std::int64_t frame) { frames.push_back(frame); };
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  Json dump = Json::parse(DataFolder::read(data.path("dump.json")));
  // A count, not an index: frames 0 to 7 are eight frames.
  EXPECT_EQ(dump["frame"], 8);
  // Tells an end asked for by the game from a run that was stopped or used up its frames.
  EXPECT_EQ(dump["quit"], true);
}

// A script that presses nothing has gone wrong: the press that found no control is a warning naming its
// event (the bot's presses stay info lines), written in the frame it applied in.
TEST(HeadlessRun, APressThatFindsNoControlIsAWarningNamingItsEvent) {
  DataFolder data;
  data.scene("Field", headlesstest::playfield(
                          "Probe", Json::array({{{"name", "Probe"}, {"components", {{{"type", "Probe"}}}}}})));
  // The first press names a control that the playfield has, the second one that it lacks, so a
  // single run shows both the quiet case and the warning.
  data.write("timeline.json", R"([{"frame": 3, "press": "ButtonPlay"}, {"frame": 40, "press": "Nobody"}])");
  // 50 frames, so that the event at frame 40 is reached.
  InProcessRun run({"--headless", "--frames", "50", "--data", data.path(), "--input", data.path("timeline.json")});
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  EXPECT_TRUE(run.journalHas("3 Play"));
  // Each warning is kept with its frame in front. Comparing the full list then checks the frame,
  // the wording and that the press which succeeded, or anything else in the run, added no warning.
  std::vector<std::string> warnings;
  for (const platform::LogLine& line : run.log.lines()) {
    if (line.level == platform::LogLevel::Warning) warnings.push_back(std::to_string(line.frame) + " " + line.text);
  }
  // The "/1" is the event's zero-based position in the timeline, here the second entry.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "40 Input timeline event /1: press of \"Nobody\": no active, interactable control of that "
                          "name"}));
}

// A stop comes from outside the game, unlike a quit. It must still leave a complete dump and an
// exit code of 0.
TEST(HeadlessRun, AStopEndsTheRunAfterItsFrameWithTheDump) {
  DataFolder data;
  data.scene("Field", headlesstest::playfield(""));
  // No --frames: only the stop ends this run.
  InProcessRun run({"--headless", "--data", data.path(), "--dump-state", data.path("dump.json")});
  // Asked for once frame 4 has finished, so five frames have run, 0 to 4, and the dump's frame
  // count is 5.
  run.runner.afterFrame = [](platform::Engine&, std::int64_t frame) {
    // stop() is static and needs no runner at hand, so the lambda captures nothing.
    if (frame == 4) HeadlessRunner::stop();
  };
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  Json dump = Json::parse(DataFolder::read(data.path("dump.json")));
  EXPECT_EQ(dump["frame"], 5);
  // The game itself never asked to quit, and the dump keeps the two kinds of ending apart.
  EXPECT_EQ(dump["quit"], false);
}

TEST(HeadlessRun, RunsEachFrameAtOneOverFpsOrTheTimelinesFrameTime) {
  DataFolder data;
  data.scene("Field", headlesstest::playfield(""));
  // A frame time holds from its frame until the next entry changes it: frames 0 and 1 use the rate
  // from the command line, frames 2 and 3 take 0.05 s, and frames 4 and 5 ask for 0.5 s.
  data.write("timeline.json", R"([{"frame": 2, "frameTime": 0.05}, {"frame": 4, "frameTime": 0.5}])");
  InProcessRun plain({"--headless", "--frames", "6", "--fps", "20", "--data", data.path()});
  ASSERT_EQ(plain.go(), 0);
  // Six frames at 20 per second are 6 times 50 ms, or 300 ms. The engine can still be asked for
  // its clock after the run has ended.
  EXPECT_EQ(plain.runner.engine()->world().clock().nowNanos(), 300'000'000);
  InProcessRun timed(
      {"--headless", "--frames", "6", "--fps", "100", "--data", data.path(), "--input", data.path("timeline.json")});
  ASSERT_EQ(timed.go(), 0);
  // 0.01 + 0.01, then 0.05 twice, then 0.5 capped at 1/3 s twice (the clock rounds to whole nanoseconds).
  EXPECT_NEAR(timed.runner.engine()->world().clock().nowNanos(), 20'000'000 + 100'000'000 + 666'666'667, 1);
}

// Two runs over the same data folder, one naming a settings file and one not, show that stored
// values reach a run just when they are asked for.
TEST(HeadlessRun, StartsFromAnEmptySettingsStoreUnlessOneIsNamed) {
  DataFolder data;
  data.scene("Field", headlesstest::playfield(""));
  const std::string file = data.path("settings.sqlite3");
  {
    // The inner block closes the store before the runner opens the same file. The log is declared
    // first so that it outlives the store that was given it.
    platform::Log log;
    platform::SettingsStore store(file, log);
    store.setInt("HighScore", 120);
    store.setFloat("Volume", 0.5f);
  }
  // One frame is enough, because the settings are to be present from the start and nothing in this
  // scene needs time to act.
  InProcessRun named({"--headless", "--frames", "1", "--data", data.path(), "--settings", file, "--dump-state",
                      data.path("named.json")});
  ASSERT_EQ(named.go(), 0);
  // The dump gives each value with its type, so an int read back as a float would fail here.
  Json settings = Json::parse(DataFolder::read(data.path("named.json")))["settings"];
  EXPECT_EQ(settings, Json::parse(R"({"HighScore": {"type": "int", "value": 120},
                                      "Volume": {"type": "float", "value": 0.5}})"));
  // The settings file from above still lies in this data folder, so an empty result shows that it
  // is not picked up merely for being there.
  InProcessRun unnamed(
      {"--headless", "--frames", "1", "--data", data.path(), "--dump-state", data.path("unnamed.json")});
  ASSERT_EQ(unnamed.go(), 0);
  // Without stored values the section is still written, as an empty object.
  EXPECT_EQ(Json::parse(DataFolder::read(data.path("unnamed.json")))["settings"], Json::object());
}

}  // namespace
