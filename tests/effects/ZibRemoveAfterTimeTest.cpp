#include <gtest/gtest.h>

#include <string>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibRemoveAfterTime.hpp"
#include "platform/core/Ref.hpp"

namespace {

using platform::GameObject;
using platform::Ref;

class ZibRemoveAfterTimeTest : public effectstest::EffectsFixture {
 protected:
  // The object "Spark" with a ZibRemoveAfterTime of the given fields; a second scene "Next" to load.
  void startSpark(const std::string& fields) {
    start({{"Main", R"([{"name": "Spark", "components": [{"type": "ZibRemoveAfterTime")" + fields + "}]}]"},
           {"Next", R"([{"name": "Floor"}])"}});
  }
  // How many frames of 0.25 s run until the object is gone (the frame that removes it included).
  int framesUntilGone(const Ref<GameObject>& spark, int limit = 100) {
    for (int frame = 1; frame <= limit; ++frame) {
      frames(1);
      if (!spark) return frame;
    }
    return -1;
  }
};

TEST_F(ZibRemoveAfterTimeTest, TheObjectGoesOnceItsLifetimeOfScaledTimeHasPassed) {
  struct Case {
    const char* what;
    const char* fields;
    int count;
  };
  // Scene start is in the first frame, at 0.25 s; a lifetime of t ends in the first frame whose time reaches
  // 0.25 + t.
  const Case cases[] = {
      {"the default 0.1 s", "", 2},
      {"1 s", R"(, "removeAfterTime": 1)", 5},
      {"0 s: at the end of the first frame", R"(, "removeAfterTime": 0)", 1},
      {"a negative time: the same", R"(, "removeAfterTime": -3)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startSpark(c.fields);
    EXPECT_EQ(framesUntilGone(&object("Spark")), c.count);
  }
}

TEST_F(ZibRemoveAfterTimeTest, KeptBetweenScenesItSurvivesALoadAndStillGoesOnTime) {
  struct Case {
    const char* what;
    const char* keep;
    int count;
  };
  const Case cases[] = {
      // Two frames have run (0.5 s); the lifetime ends at 2.25 s.
      {"kept: gone when its 2 s are over", "true", 7},
      {"not kept: gone with the scene, at the end of the next frame", "false", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startSpark(std::string(R"(, "removeAfterTime": 2, "keepBetweenScenes": )") + c.keep);
    const Ref<GameObject> spark = &object("Spark");
    frames(2);
    world().loadScene("Next");
    EXPECT_EQ(framesUntilGone(spark), c.count);
    EXPECT_EQ(world().sceneName(), "Next");
  }
}

TEST_F(ZibRemoveAfterTimeTest, TheLifetimeDoesNotRunDownAtTimeScaleZero) {
  startSpark(R"(, "removeAfterTime": 1)");
  const Ref<GameObject> spark = &object("Spark");
  frames(2);
  setTimeScale(0.0f);
  frames(200);
  ASSERT_TRUE(spark);
  setTimeScale(1.0f);
  // 0.25 s of the lifetime had run before the pause; 0.75 s are left.
  EXPECT_EQ(framesUntilGone(spark), 3);
}

}  // namespace
