/*
 * Checks that references to an object, its transform and a component go empty once the object is
 * removed, and stay empty when a new object takes over its slot. Objects are created and woken
 * through the fixture's registry, then destroyed. Destruction takes effect at the end of the
 * frame, so the tests must finish a frame before they expect null.
 */
#include <gtest/gtest.h>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Ref.hpp"
#include "support/CoreFrame.hpp"
#include "support/Recorder.hpp"

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Transform;
using testsupport::CoreFrame;
using testsupport::Recorder;

class References : public ::testing::Test {
 protected:
  // The journal is reached without an instance and so outlasts a test; clearing it on both sides
  // keeps tests independent.
  References() { Recorder::journal().clear(); }
  ~References() override { Recorder::journal().clear(); }
  GameObject& make(const std::string& name) {
    GameObject& object = core.registry().createObject(name);
    object.addComponent<Recorder>();
    core.registry().wake(object);
    return object;
  }
  CoreFrame core;
};

TEST_F(References, ReadAbsentOnlyOnceTheTargetIsRemoved) {
  GameObject& target = make("target");
  Ref<GameObject> object = &target;
  Ref<Transform> transform = &target.transform();
  Ref<Recorder> component = target.getComponent<Recorder>();
  ASSERT_TRUE(component);

  core.registry().destroy(target);
  // destroy() only schedules the removal, so until endFrame() the three references still give the
  // live object and its parts.
  EXPECT_EQ(object.get(), &target);
  EXPECT_EQ(transform.get(), &target.transform());
  EXPECT_EQ(component.get(), target.getComponent<Recorder>());

  core.registry().endFrame();
  EXPECT_FALSE(object);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(component);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_EQ(transform.get(), nullptr);
  EXPECT_EQ(component.get(), nullptr);
}

TEST_F(References, OldReferenceDoesNotReachTheObjectThatTookItsSlot) {
  GameObject& first = make("first");
  Ref<GameObject> object = &first;
  Ref<Transform> transform = &first.transform();
  Ref<Recorder> component = first.getComponent<Recorder>();
  const platform::ObjectHandle old = first.handle();
  core.registry().destroy(first);
  // Running a whole frame completes the removal and frees the slot for the next object.
  core.frame();

  GameObject& second = make("second");
  // The point of the test is the reused slot; make sure it was reused.
  ASSERT_EQ(second.handle().index, old.index);
  // The index alone can't tell the two objects apart; the changed generation is what makes the old
  // handle resolve to null.
  EXPECT_NE(second.handle().generation, old.generation);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_EQ(transform.get(), nullptr);
  EXPECT_EQ(component.get(), nullptr);
  EXPECT_EQ(core.registry().resolve(old), nullptr);

  Ref<GameObject> fresh = &second;
  EXPECT_EQ(fresh.get(), &second);
  EXPECT_EQ(core.registry().resolve(second.handle()), &second);
}

}  // namespace
