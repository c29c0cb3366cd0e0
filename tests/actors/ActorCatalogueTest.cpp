#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/ActorTypes.hpp"
#include "actors/TouchFunction.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace {

using platform::Json;
using platform::MessageArg;

// What scene and template files, the state dump and named messages rely on: every behaviour's fields in
// declared order with their kind (designer or run-time) and default, and every method reachable by name
// with its argument kind.
struct Field {
  const char* name;
  bool designer;
  const char* defaultValue;  // JSON
};
struct Message {
  const char* name;
  MessageArg::Kind parameter;
  bool routine;
};
struct Declared {
  const char* type;
  std::vector<Field> fields;
  std::vector<Message> messages;
};

constexpr bool kDesigner = true;
constexpr bool kRunTime = false;
constexpr auto kNone = MessageArg::Kind::None;
constexpr auto kInt = MessageArg::Kind::Int;
constexpr auto kFloat = MessageArg::Kind::Float;

const std::vector<Declared>& catalogue() {
  static const std::vector<Declared> table = {
      {"ZibTriggerFunction",
       {{"thisTransform", kRunTime, "null"},
        {"touchTargetTags", kDesigner, "[]"},
        {"touchFunctions", kDesigner, "[]"},
        {"soundHit", kDesigner, "null"},
        {"soundSourceTag", kDesigner, R"("GameController")"},
        {"soundSource", kRunTime, "null"}},
       {}},
      {"ZibButtonFunction",
       {{"targetTag", kDesigner, R"("GameController")"},
        {"targetObject", kRunTime, "null"},
        {"mouseDownFunction", kDesigner, R"("ChangeLane")"},
        {"parameter", kDesigner, "0"}},
       {{"ExecuteMouseDown", kNone, false}}},
      {"ZibEnemy",
       {{"thisTransform", kRunTime, "null"},
        {"GameController", kRunTime, "null"},
        {"health", kDesigner, "3"},
        {"healthMax", kRunTime, "0"},
        {"isBoos", kDesigner, "false"},
        {"hurtTime", kDesigner, "1"},
        {"isHurt", kRunTime, "false"},
        {"deathEffect", kDesigner, "null"},
        {"lowHealthEffect", kDesigner, "null"},
        {"moveSpeed", kDesigner, "1"},
        {"touchTargetTag", kDesigner, R"("Player")"},
        {"touchFunctions", kDesigner, "[]"},
        {"spawnAnimation", kDesigner, "null"},
        {"hurtAnimation", kDesigner, "null"},
        {"moveAnimation", kDesigner, "null"},
        {"attackAnimation", kDesigner, "null"},
        {"soundHitTarget", kDesigner, "null"},
        {"soundHurt", kDesigner, "null"},
        {"soundSourceTag", kDesigner, R"("GameController")"},
        {"soundSource", kRunTime, "null"},
        {"isSpawning", kRunTime, "true"}},
       {{"EndSpawning", kNone, false},
        {"SetSpeed", kFloat, false},
        {"SetSpeedMultiplier", kFloat, false},
        {"ChangeHealth", kFloat, true},
        {"Die", kNone, false}}},
      {"ZibItem",
       {{"thisTransform", kRunTime, "null"},
        {"GameController", kRunTime, "null"},
        {"pickupEffect", kDesigner, "null"},
        {"moveSpeed", kDesigner, "1"},
        {"touchTargetTag", kDesigner, R"("Player")"},
        {"touchFunctions", kDesigner, "[]"},
        {"spawnAnimation", kDesigner, "null"},
        {"moveAnimation", kDesigner, "null"},
        {"soundHitTarget", kDesigner, "null"},
        {"soundSourceTag", kDesigner, R"("GameController")"},
        {"soundSource", kRunTime, "null"},
        {"isSpawning", kRunTime, "true"}},
       {{"EndSpawning", kNone, false},
        {"SetSpeed", kFloat, false},
        {"ChangeHealth", kFloat, true},
        {"Die", kNone, false}}},
      {"ZibPlayer",
       {{"thisTransform", kRunTime, "null"},
        {"shotObjects", kDesigner, "[]"},
        {"shotSource", kDesigner, "null"},
        {"shootEffect", kDesigner, "null"},
        {"shotSpeed", kDesigner, "10"},
        {"shootRate", kDesigner, "0.2"},
        {"shootRateCount", kRunTime, "0"},
        {"isDead", kRunTime, "false"},
        {"deathEffect", kDesigner, "null"},
        {"spawnAnimation", kDesigner, "null"},
        {"idleAnimation", kDesigner, "null"},
        {"dieAnimation", kDesigner, "null"},
        {"soundDie", kDesigner, "null"},
        {"soundShoot", kDesigner, "null"},
        {"soundSourceTag", kDesigner, R"("GameController")"},
        {"soundSource", kRunTime, "null"},
        {"pitchRange", kDesigner, "[0.9, 1.1]"}},
       {{"Shoot", kInt, false}, {"Die", kNone, true}, {"DestroyPlayer", kNone, false}}},
      {"ZibShot",
       {{"thisTransform", kRunTime, "null"},
        {"shotKillsAll", kDesigner, "true"},
        {"targetTag", kDesigner, R"("Enemy1")"},
        {"shotDamage", kDesigner, "5"},
        {"hitAnimation", kDesigner, "null"},
        {"soundHit", kDesigner, "null"},
        {"soundMiss", kDesigner, "null"},
        {"soundSourceTag", kDesigner, R"("GameController")"},
        {"soundSource", kRunTime, "null"},
        {"hitEffect", kDesigner, "null"}},
       {}},
  };
  return table;
}

TEST(ActorCatalogue, EveryBehaviourDeclaresItsFieldsInOrderWithTheirDefaultsAndItsMessagesWithTheirKinds) {
  platform::TypeRegistry types;
  registerActorTypes(types);
  ASSERT_EQ(types.types().size(), catalogue().size());
  for (const Declared& expected : catalogue()) {
    SCOPED_TRACE(expected.type);
    const platform::TypeInfo* info = types.find(expected.type);
    ASSERT_NE(info, nullptr);
    std::unique_ptr<platform::Component> fresh = info->create();

    ASSERT_EQ(info->fields.size(), expected.fields.size());
    for (std::size_t i = 0; i < expected.fields.size(); ++i) {
      const Field& field = expected.fields[i];
      SCOPED_TRACE(field.name);
      EXPECT_EQ(info->fields[i].name, field.name);
      EXPECT_EQ(info->fields[i].designer, field.designer);
      EXPECT_EQ(info->fields[i].write(*fresh), Json::parse(field.defaultValue));
    }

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

TEST(ActorCatalogue, ATouchFunctionRecordDeclaresItsFieldsInOrderAndDefaultsToChangeScoreOnTheController) {
  using Quorrel::Types::TouchFunction;
  std::vector<std::string> names;
  for (const auto& field : platform::RecordFields<TouchFunction>::get().fields()) names.push_back(field.name);
  EXPECT_EQ(names, (std::vector<std::string>{"functionName", "targetTag", "functionParameter"}));
  EXPECT_EQ(platform::FieldCodec<TouchFunction>::write(TouchFunction{}),
            Json::parse(R"({"functionName": "ChangeScore", "targetTag": "GameController", "functionParameter": 0})"));
}

}  // namespace
