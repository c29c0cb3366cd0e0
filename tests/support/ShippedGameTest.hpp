#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.hpp"

namespace testsupport {

// A test that plays the shipped data through `lanefire --headless` with scripted input and reads the state
// dump: a settings file and scratch files of its own, removed afterwards.
class ShippedGameTest : public ::testing::Test {
 protected:
  using Json = nlohmann::json;

  explicit ShippedGameTest(const std::string& name) {
    static int counter = 0;
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("lanefire-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~ShippedGameTest() override { std::filesystem::remove_all(folder_); }

  std::string settings() const { return (folder_ / "settings.sqlite3").string(); }

  // Runs the game and returns the state dump; `timeline` is the --input file's text.
  Json run(const std::vector<std::string>& options, const std::string& timeline = "[]") {
    const std::string input = (folder_ / "timeline.json").string();
    const std::string dump = (folder_ / "dump.json").string();
    std::ofstream(input) << timeline;
    std::filesystem::remove(dump);
    std::vector<std::string> arguments{"--headless", "--data", LANEFIRE_DATA_DIR, "--settings", settings(),
                                       "--input",    input,    "--dump-state",    dump};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ProgramResult result = runProgram(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    Json state = Json::parse(text.str(), nullptr, false);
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
  std::filesystem::path folder_;
};

}  // namespace testsupport
