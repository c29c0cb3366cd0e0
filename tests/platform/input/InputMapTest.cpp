/*
 * Loads input maps from good and broken sources and checks what comes back. The shipped JSON has
 * to resolve a fixed list of names, while a table of small broken documents goes through
 * InputMap::fromJson by way of one parameterized test. That test expects a platform::LoadError
 * carrying the file name, a path to the offending entry and a reason. Each row holds a single
 * mistake, so the reported path can be compared in full.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/LoadContext.hpp"
#include "platform/input/InputMap.hpp"

namespace {

using platform::InputMap;
using Json = nlohmann::json;

TEST(InputMapTest, TheShippedMapHasTheNamesTheGameUses) {
  InputMap map = InputMap::load(LANEFIRE_DATA_DIR "/input.json");
  for (const char* axis : {"Horizontal", "Vertical"}) EXPECT_TRUE(map.axisIndex(axis)) << axis;
  for (const char* button : {"Submit", "Cancel", "Fire1", "Fire2", "Fire3", "Jump"}) {
    EXPECT_TRUE(map.buttonIndex(button)) << button;
  }
  // InputTest.cpp repeats this number as kDeadZone for its expected stick readings, so a new dead
  // zone in the map has to be changed in both places.
  EXPECT_FLOAT_EQ(map.deadZone(), 0.19f);
}

struct BrokenMap {
  const char* what;
  const char* json;
  // Slash-separated path into the document, empty for its root. "/axes/Horizontal/0/keys/1" is the
  // second key of the first binding.
  const char* path;
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenMap; without it a failing case would print as raw bytes.
void PrintTo(const BrokenMap& c, std::ostream* out) { *out << c.what; }

class InputMapBrokenTest : public ::testing::TestWithParam<BrokenMap> {};

TEST_P(InputMapBrokenTest, IsReportedWithItsPathAndReason) {
  const BrokenMap& broken = GetParam();
  try {
    InputMap::fromJson(Json::parse(broken.json), "input.json");
    // Reached only when nothing was thrown. It records the failure and returns.
    FAIL() << "the broken map loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_EQ(error.file(), "input.json");
    EXPECT_EQ(error.path(), broken.path);
    // A substring is enough here, so the message can gain detail without touching the table.
    EXPECT_NE(error.reason().find(broken.reason), std::string::npos) << error.reason();
  }
}

INSTANTIATE_TEST_SUITE_P(
    InputMapBroken, InputMapBrokenTest,
    ::testing::Values(
        BrokenMap{"not an object", "[]", "", "expected an object"},
        BrokenMap{"unknown section", R"({"axis": {}})", "/axis", "unknown entry"},
        BrokenMap{"misspelt key", R"({"axes": {"Horizontal": [{"keys": ["Left", "Rihgt"]}]}})",
                  "/axes/Horizontal/0/keys/1", "unknown key \"Rihgt\""},
        BrokenMap{"key pair of three", R"({"axes": {"H": [{"keys": ["Left", "Right", "Up"]}]}})", "/axes/H/0/keys",
                  "pair"},
        BrokenMap{"gamepad button where a key is meant", R"({"buttons": {"Fire1": [{"key": "DPadUp"}]}})",
                  "/buttons/Fire1/0/key", "unknown key"},
        BrokenMap{"unknown mouse button", R"({"buttons": {"Fire1": [{"mouse": "Side"}]}})", "/buttons/Fire1/0/mouse",
                  "unknown mouse button"},
        BrokenMap{"binding of no device", R"({"buttons": {"Fire1": [{"joystick": 1}]}})", "/buttons/Fire1/0",
                  "needs \"key\""},
        BrokenMap{"two devices in one binding", R"({"buttons": {"Fire1": [{"key": "A", "mouse": "Left"}]}})",
                  "/buttons/Fire1/0/mouse", "unknown entry"},
        BrokenMap{"bindings not a list", R"({"buttons": {"Fire1": {"key": "A"}}})", "/buttons/Fire1",
                  "list of bindings"},
        BrokenMap{"dead zone of 1 reads nothing ever", R"({"deadZone": 1})", "/deadZone", "up to (not including) 1"},
        BrokenMap{"negative dead zone", R"({"axes": {"H": [{"gamepadAxis": "LeftX", "deadZone": -0.1}]}})",
                  "/axes/H/0/deadZone", "expected a number from 0"},
        BrokenMap{"trigger threshold of 0 is always held",
                  R"({"buttons": {"Fire1": [{"gamepadAxis": "RightTrigger", "threshold": 0}]}})",
                  "/buttons/Fire1/0/threshold", "above 0"},
        BrokenMap{"invert not a flag", R"({"axes": {"V": [{"gamepadAxis": "LeftY", "invert": 1}]}})",
                  "/axes/V/0/invert", "true or false"}),
    [](const auto& info) {
      // GoogleTest wants unique names of letters, digits and underscores: "key pair of three"
      // becomes "key_pair_of_three".
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(InputMapTest, AMissingFileIsALoadError) {
  EXPECT_THROW(InputMap::load("/nonexistent/input.json"), platform::LoadError);
}

}  // namespace
