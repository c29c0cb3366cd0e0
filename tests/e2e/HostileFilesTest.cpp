// Broken and hostile files in a copy of the shipped data, each through `--validate` and the headless game:
// both refuse it the same way, naming the file, the JSON path and the reason, and neither blocks on a FIFO,
// reads a device without end or overflows its stack on deep nesting. Every run has a time limit, so a
// regression fails its case instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/RunProgram.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::TestFolder;

// Seconds allowed to each program run, not to a whole test: a case that runs both the check and
// the game may take up to twice this.
constexpr int kLimitSeconds = 30;

// Gives each test its own full copy, so the one file its case then replaces is the only difference
// from the shipped data and the refusal can be traced to it.
void copyShippedData(const TestFolder& data) {
  data.copyFromData(
      {"ads.json", "app.json", "input.json", "physics.json", "scenes.json", "scenes", "templates", "clips", "sounds"});
}

// What takes a file's place.
using Make = std::function<void(const TestFolder&, const std::string& path)>;

// The makers below do no work when called: each returns a function that the test runs later on its
// own folder, because the case tables are built before a test folder exists.
Make fifo() {
  return [](const TestFolder&, const std::string& path) {
    // mkfifo fails with EEXIST on a path that is taken, so the copied file has to go first.
    fs::remove(path);
    // ASSERT_EQ may stand here because the lambda returns void. On failure it leaves only the
    // lambda: the test body carries on and fails at its own expectations as well.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  };
}
Make folder() {
  return [](const TestFolder&, const std::string& path) {
    fs::remove(path);
    fs::create_directory(path);
  };
}
// Only the pointer is captured, so the target must outlive the table; the string literals passed
// here do. The expected reason names what the link leads to, a device, and not the link itself.
Make linkTo(const char* target) {
  return [target](const TestFolder&, const std::string& path) {
    fs::remove(path);
    fs::create_symlink(target, path);
  };
}
Make missing() {
  return [](const TestFolder&, const std::string& path) { fs::remove(path); };
}
// The content is captured by value, since the temporary string built in the table is gone when the
// test runs.
Make text(std::string content) {
  return [content](const TestFolder& data, const std::string& path) {
    // The maker receives the full path, while write is given a name within the folder, as in
    // write("timeline.json", ...), so the folder part is taken off again.
    data.write(fs::relative(path, data.path()).string(), content);
  };
}

// Brackets always balance, 3 giving "[[[]]]", so the text is well-formed JSON and its depth is the
// only ground for refusing it.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// gameId goes in as raw JSON, so a caller can pass the number 1e309 or a string with its own
// quotes. The two links are quoted here but not escaped, so they must hold no quote or backslash.
std::string appSettings(const std::string& gameId, const std::string& gameLink, const std::string& channel) {
  return "{\"gameId\": " + gameId + ", \"gameLink\": \"" + gameLink + "\", \"entertainMentLink\": \"" + channel + "\"}";
}
// Acceptable addresses for the entries a case is not about, so that the entry under test is the
// one refused.
const char* kStore = "https://store.example/app";
const char* kChannel = "https://video.example/channel";

struct HostileFile {
  // Also the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* file;  // in the data folder
  Make make;
  // The expected line: "<data>/<file>: <where>", where holds the JSON path and the start of the reason.
  const char* where;
};

// googletest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const HostileFile& c, std::ostream* out) { *out << c.name; }

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, TheCheckAndTheGameRefuseItAlikeByName) {
  const HostileFile& c = GetParam();
  TestFolder data("hostile");
  copyShippedData(data);
  // Must come after the copy, which would otherwise meet or overwrite the replaced file.
  c.make(data, data.file(c.file));
  const std::string expected = data.file(c.file) + ": " + c.where;

  testsupport::ProgramResult check =
      testsupport::runProgram({"--validate", "--data", data.path().string()}, kLimitSeconds);
  // The two modes report a refusal with different exit codes, 1 from the check and 2 from the
  // game.
  EXPECT_EQ(check.status, 1) << check.output;
  // A substring search, so a case may give just the start of the reason and other output may
  // surround it.
  EXPECT_NE(check.output.find(expected), std::string::npos) << "wanted: " << expected << "\ngot: " << check.output;

  // The same folder again, still broken. The frame count lets a game that wrongly accepts the file
  // end by itself and fail on its status.
  testsupport::ProgramResult game =
      testsupport::runProgram({"--headless", "--frames", "3", "--data", data.path().string()}, kLimitSeconds);
  EXPECT_EQ(game.status, 2) << game.output;
  EXPECT_NE(game.output.find(expected), std::string::npos) << "wanted: " << expected << "\ngot: " << game.output;
}

// The numbers can be recounted from the texts. In templateNestedDeep 24 characters precede the
// first bracket, so the 256th stands at column 25 + 255 = 280. 1e309 is valid JSON syntax but
// exceeds the largest double, about 1.8e308, and -1e309 does the same on the negative side.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileTest,
    ::testing::Values(
        HostileFile{"sceneListIsAFifo", "scenes.json", fifo(), "/: not a regular file (a FIFO)"},
        HostileFile{"appSettingsAreAFifo", "app.json", fifo(), "/: not a regular file (a FIFO)"},
        HostileFile{"inputMapIsAFifo", "input.json", fifo(), "/: not a regular file (a FIFO)"},
        HostileFile{"firstSceneIsAFifo", "scenes/MenuScreen.json", fifo(), "/: not a regular file (a FIFO)"},
        HostileFile{"physicsIsDevZero", "physics.json", linkTo("/dev/zero"), "/: not a regular file (a device)"},
        HostileFile{"adsAreAFolder", "ads.json", folder(), "/: not a regular file (a folder)"},
        HostileFile{"templateIsAFolder", "templates/Hollow.json", folder(), "/: not a regular file (a folder)"},
        // The template's own object is the first level, its 256th bracket the 257th.
        HostileFile{"templateNestedDeep", "templates/Deep.json",
                    text("{\"name\": \"Deep\", \"tag\": " + nested(150000) + "}"),
                    "/: nested deeper than 256 levels at line 1, column 280"},
        HostileFile{"gameIdOutOfRange", "app.json", text(appSettings("1e309", kStore, kChannel)),
                    "/gameId: number out of range at line 1, column 12: 1e309"},
        HostileFile{"templateNumberOutOfRange", "templates/Huge.json",
                    text(R"({"name": "Huge", "transform": {"position": [0, 1e309, 0]}})"),
                    "/transform/position/1: number out of range"},
        HostileFile{"clipNumberOutOfRange", "clips/huge.json",
                    text(R"({"wrap": "loop", "tracks": {"position": [{"time": 1e309, "value": [0, 0, 0]}]}})"),
                    "/tracks/position/0/time: number out of range"},
        HostileFile{"soundNumberOutOfRange", "sounds/huge.json", text(R"({"duration": -1e309, "layers": []})"),
                    "/duration: number out of range"},
        HostileFile{"templateKeyTwice", "templates/Twice.json", text(R"({"name": "Twice", "tag": "A", "tag": "B"})"),
                    "/tag: the key \"tag\" appears twice in this object"},
        HostileFile{"entryInAClipReference", "templates/Echo.json", text(R"({"name": "Echo", "components": [
                      {"type": "AnimationPlayer", "defaultClip": {"clip": "boss_spawn", "speed": 5}}]})"),
                    "/components/0/defaultClip/speed: unknown entry of a reference (clip)"},
        HostileFile{"appSettingsMissing", "app.json", missing(), "/: cannot open the file"},
        HostileFile{"scriptAddress", "app.json", text(appSettings("\"1234567\"", "javascript:alert(1)", kChannel)),
                    "/gameLink: not an address the game opens"},
        HostileFile{"localFileAddress", "app.json", text(appSettings("\"1234567\"", kStore, "file:///etc/passwd")),
                    "/entertainMentLink: not an address the game opens"}),
    [](const auto& info) { return std::string(info.param.name); });

// Timelines are the game's alone: --validate never reads one.
struct HostileTimeline {
  const char* name;
  Make make;  // makes <data>/timeline.json
  // Same form as in HostileFile; a timeline is an array, so paths to its entries start with an
  // index, as in "/0/frame".
  const char* where;
};

void PrintTo(const HostileTimeline& c, std::ostream* out) { *out << c.name; }

// A fixture of its own, because a TEST_P runs for every value of its fixture's suites and the
// files above would otherwise go through the timeline test too.
class HostileTimelineTest : public ::testing::TestWithParam<HostileTimeline> {};

TEST_P(HostileTimelineTest, TheGameRefusesItByName) {
  const HostileTimeline& c = GetParam();
  TestFolder data("hostile-timeline");
  copyShippedData(data);
  // The copied data brings no timeline, so a plain empty one is put there for the maker to
  // replace, as it would a shipped file.
  data.write("timeline.json", "[]");
  c.make(data, data.file("timeline.json"));
  const std::string expected = data.file("timeline.json") + ": " + c.where;
  // The rest of the data is intact here, so a refusal can only come from the file given to
  // --input.
  testsupport::ProgramResult game = testsupport::runProgram(
      {"--headless", "--frames", "3", "--data", data.path().string(), "--input", data.file("timeline.json")},
      kLimitSeconds);
  EXPECT_EQ(game.status, 2) << game.output;
  EXPECT_NE(game.output.find(expected), std::string::npos) << "wanted: " << expected << "\ngot: " << game.output;
}

// The deep case has 100001 levels, the outer pair included, and gives no column, so only the limit
// itself is checked.
INSTANTIATE_TEST_SUITE_P(
    Timelines, HostileTimelineTest,
    ::testing::Values(HostileTimeline{"aFifo", fifo(), "/: not a regular file (a FIFO)"},
                      HostileTimeline{"devZero", linkTo("/dev/zero"), "/: not a regular file (a device)"},
                      HostileTimeline{"aFolder", folder(), "/: not a regular file (a folder)"},
                      HostileTimeline{"frameOutOfRange", text(R"([{"frame": 1e309, "press": "A"}])"),
                                      "/0/frame: number out of range"},
                      HostileTimeline{"keyTwice", text(R"([{"frame": 1, "press": "A", "press": "B"}])"),
                                      "/0/press: the key \"press\" appears twice in this object"},
                      HostileTimeline{"nestedDeep", text("[" + nested(100000) + "]"),
                                      "/: nested deeper than 256 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
