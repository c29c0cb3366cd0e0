/*
 * Pins down what the actor types register for data and messages, by comparing the registry with a
 * table written out by hand. The first test fills a fresh TypeRegistry through registerActorTypes
 * and checks each row's fields and messages against the type of that name. The second does the
 * same for the TouchFunction record, which is reached through its field list and codec instead of
 * the registry. A change to an actor's declared fields or messages therefore has to be made in the
 * table too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorTypes.hpp"
#include "actors/TouchFunction.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "support/DeclaredFields.hpp"

namespace {

using platform::Json;
using platform::MessageArg;

// What the state dump and named messages rely on beyond what the shipped data sets (its values are held
// to the dump by tests/session/ShippedDataRoundTripTest.cpp): the run-time fields and the designer fields
// some shipped object leaves out, with their kind and default in declared order, and every method
// reachable by name with its argument kind: touch functions, the spawner ("SetSpeed"), shots
// ("ChangeHealth"), the controller ("Shoot", "Die") and animator end messages ("EndSpawning") name them.
struct Message {
  const char* name;
  MessageArg::Kind parameter;
  // Can differ between types for one name: Die is a routine on ZibPlayer but not on ZibEnemy or
  // ZibItem.
  bool routine;
};
struct Declared {
  const char* type;
  // Each entry is compared as whole text, "name = default" with "(run time)" after the name where
  // it applies, so the wording and the order both count.
  std::vector<std::string> fields;
  std::vector<Message> messages;
};

constexpr auto kNone = MessageArg::Kind::None;
constexpr auto kInt = MessageArg::Kind::Int;
constexpr auto kFloat = MessageArg::Kind::Float;

// Built on the first call and kept, so the reference stays valid for the whole run.
const std::vector<Declared>& catalogue() {
  static const std::vector<Declared> table = {
      {"ZibTriggerFunction",
       {"thisTransform (run time) = null", "soundHit = null", "soundSource (run time) = null"},
       {}},
      {"ZibButtonFunction", {"targetObject (run time) = null"}, {{"ExecuteMouseDown", kNone, false}}},
      {"ZibEnemy",
       {"thisTransform (run time) = null", "GameController (run time) = null", "healthMax (run time) = 0.0",
        "isHurt (run time) = false", "soundSource (run time) = null", "isSpawning (run time) = true"},
       {{"EndSpawning", kNone, false},
        {"SetSpeed", kFloat, false},
        {"SetSpeedMultiplier", kFloat, false},
        {"ChangeHealth", kFloat, true},
        {"Die", kNone, false}}},
      {"ZibItem",
       {"thisTransform (run time) = null", "GameController (run time) = null", "soundSource (run time) = null",
        "isSpawning (run time) = true"},
       {{"EndSpawning", kNone, false},
        {"SetSpeed", kFloat, false},
        {"ChangeHealth", kFloat, true},
        {"Die", kNone, false}}},
      {"ZibPlayer",
       {"thisTransform (run time) = null", "shootRateCount (run time) = 0.0", "isDead (run time) = false",
        "soundSource (run time) = null"},
       {{"Shoot", kInt, false}, {"Die", kNone, true}, {"DestroyPlayer", kNone, false}}},
      {"ZibShot",
       {"thisTransform (run time) = null", "shotKillsAll = true", "hitAnimation = null", "soundMiss = null",
        R"(soundSourceTag = "GameController")", "soundSource (run time) = null"},
       {}},
  };
  return table;
}

TEST(ActorCatalogue, EveryBehaviourDeclaresWhatTheDataLeavesOutAndItsMessagesWithTheirKinds) {
  platform::TypeRegistry types;
  registerActorTypes(types);
  // Equal sizes together with the lookup by name below mean that a newly registered type fails
  // here until it has a row of its own.
  ASSERT_EQ(types.types().size(), catalogue().size());
  for (const Declared& expected : catalogue()) {
    SCOPED_TRACE(expected.type);
    const platform::TypeInfo* info = types.find(expected.type);
    // Stops the test on a missing type, because info is dereferenced right after.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(testsupport::declaredFields(*info, expected.fields), expected.fields);

    // The count catches a message that is declared but not listed; the lookup by name catches the
    // reverse. The order of messages is not checked, unlike that of fields.
    ASSERT_EQ(info->messages.size(), expected.messages.size());
    for (const Message& message : expected.messages) {
      SCOPED_TRACE(message.name);
      const platform::MessageInfo* declared = info->message(message.name);
      ASSERT_NE(declared, nullptr);
      EXPECT_EQ(declared->parameter, message.parameter);
      EXPECT_EQ(declared->routine, message.routine);
    }
  }
}

// The list of names fixes the declaration order, and writing a default-constructed record shows
// its defaults: ChangeScore sent to the GameController tag with parameter 0.
TEST(ActorCatalogue, ATouchFunctionRecordDeclaresItsFieldsInOrderAndDefaultsToChangeScoreOnTheController) {
  using Quorrel::Types::TouchFunction;
  std::vector<std::string> names;
  for (const auto& field : platform::RecordFields<TouchFunction>::get().fields()) names.push_back(field.name);
  EXPECT_EQ(names, (std::vector<std::string>{"functionName", "targetTag", "functionParameter"}));
  EXPECT_EQ(platform::FieldCodec<TouchFunction>::write(TouchFunction{}),
            Json::parse(R"({"functionName": "ChangeScore", "targetTag": "GameController", "functionParameter": 0})"));
}

}  // namespace
