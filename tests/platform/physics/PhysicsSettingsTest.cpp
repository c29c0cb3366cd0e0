/*
 * Checks how the collision layers, gravity and step length are read from JSON. The data folder's
 * physics.json has to match the built-in defaults, malformed text has to end in a LoadError, and a
 * sparse collision table has to answer for the pairs it leaves out. The first test goes through
 * load() and a file on disk, while the other two pass parsed text to fromJson() with a file name
 * that serves as the label in errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/LoadContext.hpp"
#include "platform/physics/PhysicsSettings.hpp"

namespace {

using platform::Json;
using platform::PhysicsSettings;

TEST(PhysicsSettings, TheShippedFileIsTheDefaultsAndKeepsShotsOffThePlayer) {
  PhysicsSettings shipped = PhysicsSettings::load(std::string(LANEFIRE_DATA_DIR) + "/physics.json");
  PhysicsSettings defaults = PhysicsSettings::defaults();
  EXPECT_EQ(shipped.layers, defaults.layers);
  EXPECT_EQ(shipped.masks(), defaults.masks());
  EXPECT_DOUBLE_EQ(shipped.fixedStep, 0.02);
  EXPECT_EQ(shipped.gravity, defaults.gravity);
  // Going through layerIndex() keeps these two checks valid when the layer order changes.
  EXPECT_FALSE(shipped.touches(shipped.layerIndex("Shot"), shipped.layerIndex("Player")));
  EXPECT_TRUE(shipped.touches(shipped.layerIndex("Shot"), shipped.layerIndex("Enemy")));
  // Contact filtering may ask about a pair in either order, so the table must be symmetric,
  // including for indices that have no name.
  for (int a = 0; a < PhysicsSettings::kMaxLayers; ++a) {
    for (int b = 0; b < PhysicsSettings::kMaxLayers; ++b) EXPECT_EQ(shipped.touches(a, b), shipped.touches(b, a));
  }
}

TEST(PhysicsSettings, AFileWithAProblemNamesWhereItIs) {
  struct Case {
    const char* json;
    const char* path;
    const char* reason;
  };
  // Paths count array entries from zero, so the second "A" of a repeated name is /layers/1. A
  // one-sided collision entry is reported where it is listed, not at the row that lacks it.
  const Case cases[] = {
      {R"({"layers": ["A", "B"], "collisions": {"A": ["B"]}})", "/collisions/A/0",
       "\"A\" touches \"B\" but \"B\" does not list \"A\""},
      {R"({"layers": ["A"], "collisions": {"A": ["C"]}})", "/collisions/A/0", "unknown layer \"C\""},
      {R"({"layers": ["A"], "collisions": {"Q": []}})", "/collisions/Q", "unknown layer \"Q\""},
      {R"({"layers": ["A", "A"]})", "/layers/1", "layer \"A\" is named twice"},
      {R"({"layers": []})", "/layers", "expected an array of 1 to 32 layer names"},
      {R"({"collisions": {}})", "/layers", "the layer names are missing"},
      {R"({"layers": ["A"], "fixedStep": 0})", "/fixedStep", "expected a number of seconds above 0 and at most 1/3"},
      {R"({"layers": ["A"], "fixedStep": "fast"})", "/fixedStep",
       "expected a number of seconds above 0 and at most 1/3"},
      {R"({"layers": ["A"], "gravity": [0, -9.81]})", "/gravity", "expected [x, y, z]"},
      {R"({"layers": ["A"], "gravity": [0, "down", 0]})", "/gravity/1", "expected a number"},
      {R"({"layers": ["A"], "friction": 1})", "/friction", "unknown entry (fixedStep, gravity, layers, collisions)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      PhysicsSettings::fromJson(Json::parse(c.json), "physics.json");
      // Reached only when nothing was thrown. ADD_FAILURE does not return, so the remaining cases
      // still run.
      ADD_FAILURE() << "loaded";
    } catch (const platform::LoadError& error) {
      EXPECT_EQ(error.file(), "physics.json");
      EXPECT_EQ(error.path(), c.path);
      EXPECT_EQ(error.reason(), c.reason);
    }
  }
}

TEST(PhysicsSettings, ALayerWithoutARowTouchesNothing) {
  PhysicsSettings settings = PhysicsSettings::fromJson(
      Json::parse(R"({"fixedStep": 0.01, "layers": ["A", "B", "C"], "collisions": {"A": ["A", "B"], "B": ["A"]}})"),
      "physics.json");
  // Row "A" lists itself and "B", while row "B" lists only "A", so B does not touch B.
  EXPECT_TRUE(settings.touches(0, 0));
  EXPECT_TRUE(settings.touches(0, 1));
  EXPECT_FALSE(settings.touches(1, 1));
  for (int other = 0; other < 3; ++other) EXPECT_FALSE(settings.touches(2, other));
  // Index 31 has no name here, and -1 and 40 lie outside the table. All of them must answer
  // "touches nothing".
  EXPECT_FALSE(settings.touches(0, 31));
  EXPECT_FALSE(settings.touches(-1, 0));
  EXPECT_EQ(settings.mask(40), 0u);
  EXPECT_DOUBLE_EQ(settings.fixedStep, 0.01);
}

}  // namespace
