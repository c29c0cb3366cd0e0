/*
 * Checks which camera counts as the main one and that a camera's designer values survive loading
 * and cloning. Each test builds objects from JSON through the world fixture, then asks
 * Camera::main or reads the component directly. The choice is tested twice: over a table of
 * starting scenes, and in one scene that changes between the questions.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/camera/Camera.hpp"
#include "platform/camera/CameraTypes.hpp"
#include "support/WorldFixture.hpp"

namespace {

using platform::Camera;
using platform::Json;

class CameraTest : public testsupport::WorldFixture {
 protected:
  // Runs before the test body, so the type "Camera" is known by the time any JSON that names it is
  // built.
  CameraTest() { platform::registerCameraTypes(types_); }

  // The name of the main camera's object, or "none".
  std::string mainCameraIn(const std::string& objects) {
    // Drops the world of the previous case, whose cameras could otherwise be picked for the next
    // one.
    world_.reset();
    world().buildObjects(Json::parse(objects));
    Camera* camera = Camera::main(world().objects());
    return camera == nullptr ? "none" : camera->gameObject().name();
  }
};

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  // Each scene takes away one condition or adds a rival that must not win. The expected value is
  // an object's name, and "none" is free to mean no camera because no object in the table bears
  // it.
  struct Case {
    const char* name;
    const char* objects;
    const char* main;
  };
  const Case cases[] = {
      {"tagged and enabled", R"([{"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}])", "Eye"},
      {"camera disabled",
       R"([{"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]}])", "none"},
      {"untagged", R"([{"name": "Eye", "components": [{"type": "Camera"}]}])", "none"},
      {"object inactive",
       R"([{"name": "Eye", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]}])", "none"},
      {"parent inactive",
       R"([{"name": "Rig", "active": false, "children": [
            {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}])",
       "none"},
      {"tagged but no camera", R"([{"name": "Eye", "tag": "MainCamera"}])", "none"},
      {"first tagged has a disabled camera",
       R"([{"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
           {"name": "On", "tag": "MainCamera", "components": [{"type": "Camera"}]}])",
       "On"},
      {"first tagged has no camera",
       R"([{"name": "Empty", "tag": "MainCamera"},
           {"name": "On", "tag": "MainCamera", "components": [{"type": "Camera"}]}])",
       "On"},
      {"two enabled: creation order",
       R"([{"name": "First", "tag": "MainCamera", "components": [{"type": "Camera"}]},
           {"name": "Second", "tag": "MainCamera", "components": [{"type": "Camera"}]}])",
       "First"},
      {"a second camera on the object is enabled",
       R"([{"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false},
                                                               {"type": "Camera"}]}])",
       "Eye"},
      {"other cameras do not count",
       R"([{"name": "Side", "tag": "Untagged", "components": [{"type": "Camera"}]},
           {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}])",
       "Eye"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure, since all the cases share one check.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mainCameraIn(c.objects), c.main);
  }
}

// Goes through the changes in one world, so an answer remembered from an earlier question would
// show up as wrong.
TEST_F(CameraTest, TheMainCameraFollowsActivationAndTagChanges) {
  world().buildObjects(Json::parse(R"([
    {"name": "A", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]}])"));
  platform::GameObject& a = *named("A");
  EXPECT_EQ(Camera::main(world().objects()), a.getComponent<Camera>());
  a.setActive(false);
  EXPECT_EQ(Camera::main(world().objects())->gameObject().name(), "B");
  a.setActive(true);
  // A is active again and comes first, so only the lost tag can make B the answer.
  a.setTag("Untagged");
  EXPECT_EQ(Camera::main(world().objects())->gameObject().name(), "B");
  named("B")->getComponent<Camera>()->enabled = false;
  // A is still active with an enabled camera but no longer tagged, and B is tagged with its camera
  // disabled, so neither qualifies.
  EXPECT_EQ(Camera::main(world().objects()), nullptr);
}

TEST_F(CameraTest, DesignerValuesLoadAndAreCopiedToClones) {
  world().buildObjects(Json::parse(R"([{"name": "Eye", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 45, "nearClip": 0.1, "farClip": 250, "clearColor": "#102030"}]}])"));
  const Camera& loaded = *named("Eye")->getComponent<Camera>();
  EXPECT_FLOAT_EQ(loaded.fieldOfView, 45.0f);
  EXPECT_FLOAT_EQ(loaded.nearClip, 0.1f);
  EXPECT_FLOAT_EQ(loaded.farClip, 250.0f);
  // Green is the middle pair of digits: 0x20 is 32, and 32 / 255 is about 0.125. A swap with red
  // or blue would give another value.
  EXPECT_NEAR(loaded.clearColor.g, 0x20 / 255.0f, 1e-6f);

  // The copy is compared with the numbers from the JSON, so it cannot pass by holding a
  // component's defaults.
  const Camera& copy = *world().objects().instantiate(*named("Eye")).getComponent<Camera>();
  EXPECT_FLOAT_EQ(copy.fieldOfView, 45.0f);
  EXPECT_FLOAT_EQ(copy.farClip, 250.0f);
  EXPECT_EQ(copy.clearColor, loaded.clearColor);
}

}  // namespace
