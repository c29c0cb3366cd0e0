// Whole-program runs of `lanefire --headless` through the built executable: exit statuses and messages,
// the options of a run, byte-identical dumps, and the replay of a recorded timeline, on a small scene of
// engine components and on the shipped game.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>

#include "headless/HeadlessFixture.hpp"
#include "session/TimelineRecorder.hpp"
#include "support/RunProgram.hpp"

namespace {

using headlesstest::DataFolder;
using headlesstest::Json;

// Has the recorder hear each frame of the run as the window's recorder does: its frame time and the input
// it applied.
void recordAsTheWindowDoes(headlesstest::InProcessRun& run, TimelineRecorder& recorder, double frameTime) {
  run.runner.afterFrame = [&recorder, frameTime](platform::Engine& engine, std::int64_t frame) {
    recorder.recordFrameTime(frame, frameTime);
    recorder.recordInput(frame, engine.input().appliedEvents());
  };
}

// The button is pressed by a click, the bodies fall and sound: only engine components, since the program
// knows no test behaviours.
void writeGame(const DataFolder& data) {
  data.scene("Field", headlesstest::playfield(""));
  data.write("timeline.json", R"([
    {"frame": 2, "pointer": [600, 350]},
    {"frame": 3, "mouse": "Left", "down": true},
    {"frame": 4, "mouse": "Left", "down": false},
    {"frame": 6, "press": "ButtonPlay"},
    {"frame": 8, "button": "Fire1", "down": true}
  ])");
}

// Arguments may name files of the data folder as "@name" and the folder itself as "@data".
std::vector<std::string> resolved(const DataFolder& data, std::vector<std::string> arguments) {
  for (std::string& argument : arguments) {
    if (argument == "@data") {
      argument = data.path();
    } else if (argument.starts_with("@")) {
      argument = data.path(argument.substr(1));
    }
  }
  return arguments;
}

struct RefusedRun {
  const char* what;
  std::vector<std::string> arguments;
  // Written into the data folder as timeline.json when set.
  const char* timeline;
  const char* message;
};

void PrintTo(const RefusedRun& c, std::ostream* out) { *out << c.what; }

class HeadlessProgramRefusalTest : public ::testing::TestWithParam<RefusedRun> {};

TEST_P(HeadlessProgramRefusalTest, ExitsWithStatus2AndAPreciseMessage) {
  const RefusedRun& c = GetParam();
  DataFolder data;
  writeGame(data);
  if (c.timeline != nullptr) data.write("timeline.json", c.timeline);
  std::vector<std::string> arguments{"--headless", "--frames", "3", "--data", "@data"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  testsupport::ProgramResult result = testsupport::runProgram(resolved(data, arguments));
  EXPECT_EQ(result.status, 2) << result.output;
  std::string message = c.message;
  if (message.find("@") == 0) message = data.path(message.substr(1));
  EXPECT_NE(result.output.find(message), std::string::npos) << "wanted: " << message << "\ngot: " << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessProgramRefusalTest,
    ::testing::Values(
        RefusedRun{
            "recordIsForTheWindow", {"--record", "@out.json"}, nullptr, "lanefire: --record writes the timeline"},
        RefusedRun{"screenshotIsForTheWindow", {"--screenshot", "@shot.png"}, nullptr, "--screenshot needs the window"},
        RefusedRun{"unknownPlatform", {"--platform", "amiga"}, nullptr, "unknown platform \"amiga\""},
        RefusedRun{"badSeed", {"--seed", "-4"}, nullptr, "--seed needs a whole number"},
        RefusedRun{"inputMissing", {"--input", "@nowhere.json"}, nullptr, "@nowhere.json: /: cannot open the file"},
        RefusedRun{"inputNotJson",
                   {"--input", "@timeline.json"},
                   "[{\"frame\": 1,,}]",
                   "@timeline.json: /: invalid JSON at line 1, column 14"},
        RefusedRun{"eventWithoutDown",
                   {"--input", "@timeline.json"},
                   R"([{"frame": 1, "press": "A"}, {"frame": 2, "key": "Space"}])",
                   "timeline.json: /1/down: missing: a key event needs \"down\""},
        RefusedRun{"unknownKeyInEvent",
                   {"--input", "@timeline.json"},
                   R"([{"frame": 1, "press": "A", "button": "Fire1"}])",
                   "timeline.json: /0/press: an event does one thing"},
        RefusedRun{"negativeFrame",
                   {"--input", "@timeline.json"},
                   R"([{"frame": -2, "press": "A"}])",
                   "timeline.json: /0/frame: a frame cannot be negative"},
        RefusedRun{"unknownOutcome",
                   {"--input", "@timeline.json"},
                   R"([{"frame": 4, "ad": "Closed"}])",
                   "timeline.json: /0/ad: unknown advertisement outcome \"Closed\""},
        RefusedRun{"dumpIntoNoFolder",
                   {"--dump-state", "/nonexistent-lanefire/dump.json"},
                   nullptr,
                   "--dump-state: cannot write /nonexistent-lanefire/dump.json"}),
    [](const auto& info) { return std::string(info.param.what); });

// The application constants come from the data folder the game runs on, so a broken file there is refused
// before the first scene, like any data that does not load.
TEST(HeadlessProgram, RefusesTheDataFoldersBrokenApplicationSettings) {
  DataFolder data;
  writeGame(data);
  data.write("app.json", R"({"gameId": "1234567", "gameLink": "https://example.org/app"})");
  testsupport::ProgramResult result =
      testsupport::runProgram(resolved(data, {"--headless", "--frames", "3", "--data", "@data"}));
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_NE(result.output.find("app.json: /entertainMentLink: missing"), std::string::npos) << result.output;
}

// Starts the built lanefire with its output thrown away, and waits until it catches `number` (its handlers
// are in place), so that a signal sent then reaches the game and not the program's loading. -1 on failure.
pid_t startCatching(const std::vector<std::string>& arguments, int number) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t child = testsupport::spawnProgram(arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  if (child == -1) return -1;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigCgt:", 0) == 0 && ((std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1) != 0) {
        return child;
      }
    }
    usleep(10'000);
  }
  ::kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(HeadlessProgram, AStopSignalEndsAnEndlessRunLikeAQuitWithItsDump) {
  for (int number : {SIGTERM, SIGINT}) {
    DataFolder data;
    writeGame(data);
    pid_t child =
        startCatching(resolved(data, {"--headless", "--data", "@data", "--dump-state", "@dump.json"}), number);
    ASSERT_NE(child, -1) << "the run never caught signal " << number;
    // Some frames run first, so the stop comes in the middle of the run.
    usleep(300'000);
    ::kill(child, number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Json dump = Json::parse(DataFolder::read(data.path("dump.json")));
    EXPECT_GT(dump["frame"].get<std::int64_t>(), 0);
    EXPECT_FALSE(dump["quit"].get<bool>());
  }
}

// A long timeline keeps the run reading at its start, when the signal comes: the stop still waits for the
// loop, which ends before its first frame, with the dump.
TEST(HeadlessProgram, AStopSignalDuringASlowStartEndsTheRunWithItsDump) {
  DataFolder data;
  writeGame(data);
  std::string timeline = "[";
  for (int frame = 0; frame < 60'000; ++frame) {
    timeline += std::string(frame == 0 ? "" : ",\n") + R"({"frame": )" + std::to_string(frame) +
                R"(, "axis": "Horizontal", "value": )" + (frame % 2 == 0 ? "0.5" : "-0.5") + "}";
  }
  data.write("timeline.json", timeline + "]");
  pid_t child = startCatching(
      resolved(data, {"--headless", "--data", "@data", "--input", "@timeline.json", "--dump-state", "@dump.json"}),
      SIGTERM);
  ASSERT_NE(child, -1);
  ::kill(child, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 2000 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++waited) usleep(10'000);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the run went on after the stop signal";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Json dump = Json::parse(DataFolder::read(data.path("dump.json")));
  EXPECT_LT(dump["frame"].get<std::int64_t>(), 60'000);
}

// A dump to a descriptor link is written into what the link names, here the pipe of the program's output,
// byte for byte what a file gets.
TEST(HeadlessProgram, DumpsIntoItsStandardOutput) {
  DataFolder data;
  writeGame(data);
  const std::vector<std::string> run{"--headless", "--frames", "12", "--seed", "3", "--data", "@data",
                                     "--input",    "@timeline.json"};
  std::vector<std::string> toFile = run;
  toFile.insert(toFile.end(), {"--dump-state", "@dump.json"});
  ASSERT_EQ(testsupport::runProgram(resolved(data, toFile)).status, 0);
  std::vector<std::string> toOutput = run;
  toOutput.insert(toOutput.end(), {"--dump-state", "/dev/stdout"});
  testsupport::ProgramResult piped = testsupport::runProgram(resolved(data, toOutput));
  EXPECT_EQ(piped.status, 0) << piped.output;
  EXPECT_EQ(piped.output, DataFolder::read(data.path("dump.json")));
}

TEST(HeadlessProgram, TwoRunsWriteByteIdenticalDumps) {
  DataFolder data;
  writeGame(data);
  auto run = [&](const std::string& dump) {
    testsupport::ProgramResult result =
        testsupport::runProgram(resolved(data, {"--headless", "--frames", "90", "--seed", "11", "--data", "@data",
                                                "--input", "@timeline.json", "--dump-state", "@" + dump}));
    EXPECT_EQ(result.status, 0) << result.output;
    return DataFolder::read(data.path(dump));
  };
  const std::string first = run("first.json");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, run("second.json"));

  Json dump = Json::parse(first);
  EXPECT_EQ(dump["frame"], 90);
  EXPECT_EQ(dump["objects"][1]["name"], "ButtonPlay");
  // The click and the press.
  EXPECT_EQ(dump["objects"][1]["components"][1]["presses"], 2);
  for (const Json& object : dump["objects"]) {
    // The bodies fell onto the floor and each other: none is where it began, and none fell through.
    if (object["name"] == "Ball0") {
      EXPECT_LT(object["position"][1].get<double>(), 2.0);
    }
  }
  EXPECT_EQ(dump["log"]["error"], 0) << dump["log"];
}

TEST(HeadlessProgram, ReplaysARecordedTimelineToTheSameDump) {
  DataFolder data;
  writeGame(data);
  // A game played through the engine, recorded as the desktop records it (the press is a click there).
  data.write("played.json", R"([
    {"frame": 1, "pointer": [600, 350]}, {"frame": 2, "mouse": "Left", "down": true},
    {"frame": 3, "mouse": "Left", "down": false}, {"frame": 5, "key": "LeftCtrl", "down": true},
    {"frame": 9, "gamepadAxis": "LeftY", "value": -0.5}, {"frame": 12, "key": "LeftCtrl", "down": false}
  ])");
  TimelineRecorder recorder(data.path("recorded.json"));
  headlesstest::InProcessRun played({"--headless", "--frames", "40", "--fps", "30", "--seed", "5", "--data",
                                     data.path(), "--input", data.path("played.json"), "--dump-state",
                                     data.path("played-dump.json")});
  recordAsTheWindowDoes(played, recorder, 1.0 / 30);
  ASSERT_EQ(played.go(), 0) << played.runner.error();
  std::string error;
  ASSERT_TRUE(recorder.write(error)) << error;

  testsupport::ProgramResult result =
      testsupport::runProgram(resolved(data, {"--headless", "--frames", "40", "--seed", "5", "--data", "@data",
                                              "--input", "@recorded.json", "--dump-state", "@replayed-dump.json"}));
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string original = DataFolder::read(data.path("played-dump.json"));
  EXPECT_EQ(original, DataFolder::read(data.path("replayed-dump.json")));
  EXPECT_EQ(Json::parse(original)["objects"][1]["components"][1]["presses"], 1);
}

// The options of a run reach the game: the scene it starts in, the platform it plays as, the frame time,
// and the info lines on stderr with --verbose only.
TEST(HeadlessProgram, RunsTheNamedSceneAsTheNamedPlatformAtTheGivenFrameTime) {
  DataFolder data;
  auto run = [&](std::vector<std::string> options) {
    std::vector<std::string> arguments{"--headless", "--data",       LANEFIRE_DATA_DIR,     "--frames",
                                       "4",          "--dump-state", data.path("dump.json")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    testsupport::ProgramResult result = testsupport::runProgram(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    return std::make_pair(result.output, Json::parse(DataFolder::read(data.path("dump.json"))));
  };
  EXPECT_EQ(run({}).second["scene"], "MenuScreen");

  auto [quiet, named] = run({"--scene", "GameScreen", "--platform", "android", "--fps", "20"});
  EXPECT_EQ(named["scene"], "GameScreen");
  EXPECT_EQ(named["platform"], "android");
  EXPECT_EQ(named["frame"], 4);
  EXPECT_EQ(named["time"], 0.2);
  // The game controller's diagnostic lines, written every frame at info level.
  EXPECT_EQ(quiet.find("current level"), std::string::npos) << quiet;
  const std::string verbose = run({"--scene", "GameScreen", "--verbose"}).first;
  EXPECT_NE(verbose.find("\ncurrent level 1\n"), std::string::npos) << verbose;
  // At the end, the time the frames after the first took to compute.
  EXPECT_EQ(quiet.find("Frame times"), std::string::npos) << quiet;
  EXPECT_TRUE(std::regex_search(verbose, std::regex(R"(\nFrame times: 3 frames, \d+\.\d fps, p50 \d+\.\d ms, )"
                                                    R"(p99 \d+\.\d ms, max \d+\.\d ms\n)")))
      << verbose;
}

// A player on the shipped game scene who moves and shoots with the keyboard while enemies come down the
// lanes: two runs write the same bytes and another seed does not; the game recorded as the window records
// it (the frame times and the input each frame applied) replays through the program to the same bytes.
TEST(HeadlessProgram, TheShippedGamePlaysAlikeAndReplaysFromItsRecording) {
  constexpr int kFrames = 1200;
  DataFolder data;
  Json script = Json::array();
  auto key = [&script](int frame, const char* name, bool down) {
    script.push_back({{"frame", frame}, {"key", name}, {"down", down}});
  };
  // From the middle lane, after the start delay: three shots, a lane to the right, until the last lane, then
  // back to the left, with a spread shot at each turn.
  int lane = 2;
  int step = 1;
  for (int frame = 130; frame + 40 < kFrames; frame += 40) {
    for (int shot = 0; shot < 3; ++shot) {
      key(frame + 9 * shot, "Space", true);
      key(frame + 9 * shot + 2, "Space", false);
    }
    if (lane + step < 0 || lane + step > 4) {
      step = -step;
      key(frame + 30, "X", true);
      key(frame + 32, "X", false);
    }
    lane += step;
    key(frame + 34, step > 0 ? "Right" : "Left", true);
    key(frame + 35, step > 0 ? "Right" : "Left", false);
  }
  data.write("script.json", script.dump());

  const std::vector<std::string> game{"--headless", "--frames",  std::to_string(kFrames), "--data", LANEFIRE_DATA_DIR,
                                      "--scene",    "GameScreen"};
  auto program = [&](const std::string& seed, const std::string& input, const std::string& dump) {
    std::vector<std::string> arguments = game;
    arguments.insert(arguments.end(), {"--seed", seed, "--input", data.path(input), "--dump-state", data.path(dump)});
    testsupport::ProgramResult result = testsupport::runProgram(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    return DataFolder::read(data.path(dump));
  };

  TimelineRecorder recorder(data.path("recorded.json"));
  std::vector<std::string> played = game;
  played.insert(played.end(),
                {"--seed", "4", "--input", data.path("script.json"), "--dump-state", data.path("played.json")});
  headlesstest::InProcessRun run(played);
  recordAsTheWindowDoes(run, recorder, 1.0 / 60);
  ASSERT_EQ(run.go(), 0) << run.runner.error();
  std::string error;
  ASSERT_TRUE(recorder.write(error)) << error;

  const std::string original = DataFolder::read(data.path("played.json"));
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(program("4", "script.json", "again.json"), original);
  EXPECT_EQ(program("4", "recorded.json", "replayed.json"), original);
  EXPECT_NE(program("5", "script.json", "otherSeed.json"), original);

  // The game was played: enemies came, shots killed some, and the shots were heard.
  Json dump = Json::parse(original);
  std::int64_t kills = -1;
  for (const Json& object : dump["objects"]) {
    for (const Json& component : object["components"]) {
      if (component["type"] == "ZibGameController") kills = component["killCount"].get<std::int64_t>();
    }
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(dump["sounds"]["count"].get<int>(), 10);
  EXPECT_EQ(dump["log"]["error"], 0) << dump["log"];
}

}  // namespace
