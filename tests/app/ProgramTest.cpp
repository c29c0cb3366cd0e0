/*
 * Runs the built program as a child process with various command lines and checks its exit status
 * and a piece of its output. The table covers help, version, short headless runs, rejected options
 * and missing data, and a separate test gives the program a data folder with one broken scene.
 * Runs that need a settings store share one path per test process, which is removed when that
 * process ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/RunProgram.hpp"

namespace {

struct ProgramCase {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  const char* output;
};

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

// The process id keeps test processes running side by side off each other's store. Within one
// process the path is the same on every call, which the cleanup below relies on.
std::string settingsFile() {
  return ::testing::TempDir() + "lanefire-program-settings-" + std::to_string(::getpid()) + ".sqlite3";
}

// Each test runs in a process of its own, so each leaves its own store behind: remove it (with the
// journal files SQLite keeps beside it) when the process ends.
struct SettingsFileCleanup {
  // Runs when static objects are destroyed, after the tests are over. The error_code overload
  // keeps a file that can't be removed from throwing out of the destructor.
  ~SettingsFileCleanup() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(settingsFile() + suffix, ignored);
    }
  }
} const settingsFileCleanup;

TEST_P(ProgramTest, ExitsWithTheRightStatusAndMessage) {
  const ProgramCase& c = GetParam();
  // GetParam gives a const reference, so the placeholder is replaced in a copy.
  std::vector<std::string> arguments = c.arguments;
  for (auto& argument : arguments) {
    if (argument == "@settings") argument = settingsFile();
  }
  testsupport::ProgramResult result = testsupport::runProgram(arguments);
  EXPECT_EQ(result.status, c.status) << result.output;
  // The expected text may stand anywhere in the output, so other lines around it do no harm.
  EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
}

// The `what` of each row becomes the test's name, so it must be unique and hold only letters,
// digits and underscores. Rejected options and failed starts exit with 2, but --validate on a
// missing data folder exits with 1, though the message is the same.
INSTANTIATE_TEST_SUITE_P(
    Options, ProgramTest,
    ::testing::Values(
        ProgramCase{"help", {"--help"}, 0, "Usage: lanefire"},
        ProgramCase{"version", {"--version"}, 0, "lanefire " LANEFIRE_VERSION},
        ProgramCase{"runs", {"--headless", "--frames", "5", "--settings", "@settings"}, 0, ""},
        ProgramCase{"scene", {"--headless", "--frames", "2", "--settings", "@settings", "--scene", "GameScreen"}, 0, ""},
        ProgramCase{"unknown", {"--frobnicate"}, 2, "unknown option \"--frobnicate\""},
        ProgramCase{"frames", {"--headless", "--frames", "-3"}, 2, "--frames needs a whole number"},
        ProgramCase{"missing", {"--headless", "--frames"}, 2, "--frames needs a value"},
        ProgramCase{"fps", {"--fps", "0"}, 2, "--fps needs a whole number from 1 to 1000"},
        ProgramCase{"noScene", {"--headless", "--settings", "@settings", "--scene", "Nowhere"}, 2,
                    "scene \"Nowhere\" is not in the scene list"},
        ProgramCase{"noData", {"--headless", "--settings", "@settings", "--data", "/nonexistent/lanefire"}, 2,
                    "/nonexistent/lanefire: /: no such data folder"},
        ProgramCase{"helpNamesValidate", {"--help"}, 0, "  --validate "},
        ProgramCase{"helpNamesLogTail", {"--help"}, 0, "  --log-tail N "},
        ProgramCase{"validateTakesNoRunOption", {"--validate", "--data", LANEFIRE_DATA_DIR, "--frames", "3"}, 2,
                    "--validate checks the data and plays nothing: it takes --data only, not --frames"},
        ProgramCase{"validateWithoutDataFolder", {"--validate", "--data", "/nonexistent/lanefire"}, 1,
                    "/nonexistent/lanefire: /: no such data folder"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ProgramData, ABrokenSceneFileStopsTheStartWithItsFileAndPath) {
  namespace fs = std::filesystem;
  fs::path data = fs::path(::testing::TempDir()) / ("lanefire-program-data-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id would make copy_file throw, since it
  // doesn't overwrite.
  fs::remove_all(data);
  fs::create_directories(data / "scenes");
  // The real configuration files are copied so that the scene is the only broken part and the
  // start gets as far as reading it.
  for (const char* config : {"physics.json", "input.json", "ads.json", "app.json"}) {
    fs::copy_file(fs::path(LANEFIRE_DATA_DIR) / config, data / config);
  }
  // Each temporary stream closes at the end of its statement, so both files are complete before
  // the program reads them.
  std::ofstream(data / "scenes.json") << R"({"scenes": ["Only"]})";
  std::ofstream(data / "scenes" / "Only.json") << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  auto result = testsupport::runProgram(
      {"--headless", "--frames", "1", "--settings", settingsFile(), "--data", data.string()});
  EXPECT_EQ(result.status, 2);
  // The path leads to the wrong value: the first object, its first component, the type "Nope".
  EXPECT_NE(result.output.find("Only.json: /objects/0/components/0/type: unknown component type \"Nope\""),
            std::string::npos)
      << result.output;
  // The checks above are EXPECTs, so a failed one still lets the test get here and clear the
  // folder.
  fs::remove_all(data);
}

}  // namespace
