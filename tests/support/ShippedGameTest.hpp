#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunProgram.hpp"
#include "support/TestFolder.hpp"

namespace testsupport {

// A test that plays the shipped data through `lanefire --headless` with scripted input and reads the state
// dump: a settings file and scratch files of its own, removed afterwards.
class ShippedGameTest : public ::testing::Test {
 protected:
  using Json = nlohmann::json;

  explicit ShippedGameTest(const std::string& name) : folder_(name) {}

  std::string settings() const { return folder_.file("settings.sqlite3"); }

  // Runs the game and returns the state dump; `timeline` is the --input file's text.
  Json run(const std::vector<std::string>& options, const std::string& timeline = "[]") {
    const std::string input = folder_.file("timeline.json");
    const std::string dump = folder_.file("dump.json");
    folder_.write("timeline.json", timeline);
    std::filesystem::remove(dump);
    std::vector<std::string> arguments{"--headless", "--data", LANEFIRE_DATA_DIR, "--settings", settings(),
                                       "--input",    input,    "--dump-state",    dump};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ProgramResult result = runProgram(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    Json state = Json::parse(readText(dump), nullptr, false);
    EXPECT_FALSE(state.is_discarded()) << result.output;
    return state;
  }

  // The first component of `type` on the object named `object`, or null.
  static Json component(const Json& state, const std::string& object, const std::string& type) {
    for (const Json& candidate : state["objects"]) {
      if (candidate["name"] != object) continue;
      for (const Json& part : candidate["components"]) {
        if (part["type"] == type) return part;
      }
    }
    return nullptr;
  }

 private:
  TestFolder folder_;
};

}  // namespace testsupport
