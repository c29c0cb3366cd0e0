#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorsFixture.hpp"
#include "actors/ZibButtonFunction.hpp"
#include "platform/core/Log.hpp"

namespace {

using actorstest::ActorsFixture;
using actorstest::ControllerStandIn;
using platform::LogLevel;
using platform::MessageArg;
using Lines = std::vector<std::string>;

// A touching object tagged "Player" that records what reaches it, parked away from everything.
const char* kHero = R"({"name": "Hero", "tag": "Player", "layer": "Player", "transform": {"position": [20, 0, 0]},
    "components": [{"type": "Collider", "isTrigger": true}, {"type": "ControllerStandIn"}]})";

// An enemy that stands still (no animation player, so it never leaves its spawn state) with the given touch
// functions.
std::string standingEnemy(const std::string& touchFunctions) {
  // The argument is pasted in unquoted, so it must be the text of a complete JSON array.
  return R"({"name": "Enemy", "tag": "Enemy", "layer": "Enemy", "components": [{"type": "Collider", "isTrigger": true},
      {"type": "ZibEnemy", "touchFunctions": )" +
         touchFunctions + R"(}], "children": [{"name": "Model"}]})";
}

// ---- The dispatch of enemies and pickups -------------------------------------------------------------------

class TouchFunctionDispatch : public ActorsFixture {};

// The entry sets the parameter to 7 so that the test can tell it is dropped: what arrives is the
// enemy's transform.
TEST_F(TouchFunctionDispatch, TouchTargetSendsTheSendersTransformToTheTouchingObjectAndNeverTheParameter) {
  start(standingEnemy(R"([{"functionName": "Die", "targetTag": "TouchTarget", "functionParameter": 7}])") + ", " +
        kHero);
  // This frame runs while the two objects are still apart, so the contact falls in the frame that
  // touch runs.
  frames(1);
  touch(object("Enemy"), object("Hero"));

  const auto& hero = component<ControllerStandIn>("Hero");
  ASSERT_EQ(hero.names(), Lines{"Die"});
  EXPECT_EQ(hero.received[0].arg.kind(), MessageArg::Kind::Transform);
  EXPECT_EQ(hero.received[0].arg.asTransform(), &object("Enemy").transform());
  EXPECT_TRUE(controller().received.empty());
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0 and -2.5 gives -2.
// Rounding halves away from zero would give 3, 4, -1 and -3 instead, so these inputs tell the two
// rules apart. 1.49 is no tie and gives 1.
TEST_F(TouchFunctionDispatch, AFloatParameterReachesAWholeNumberReceiverRoundedHalfToEven) {
  start(standingEnemy(R"([
      {"functionName": "ChangeScore", "functionParameter": 2.5},
      {"functionName": "ChangeScore", "functionParameter": 3.5},
      {"functionName": "ChangeScore", "functionParameter": -0.5},
      {"functionName": "ChangeScore", "functionParameter": 0},
      {"functionName": "ChangeScore", "functionParameter": 1.49},
      {"functionName": "ChangeScore", "functionParameter": -2.5}])") +
        ", " + kHero);
  frames(1);
  touch(object("Enemy"), object("Hero"));

  // The defaults send "ChangeScore" to the controller; each argument travels as a float, in entry order.
  EXPECT_EQ(controller().scores, (std::vector<std::int32_t>{2, 4, 0, 0, 1, -2}));
  // The journal keeps the argument from before the conversion, so it shows a float even where the
  // receiver got a whole number.
  for (const auto& message : controller().received) EXPECT_EQ(message.arg.kind(), MessageArg::Kind::Float);
  EXPECT_EQ(controller().received.size(), 6u);
}

// Five entries cover an empty name, an empty tag, a tag that nothing carries, SelfTarget and an
// ordinary target. Their parameters run from 1 to 5, so a value in a journal tells which entry
// sent it.
TEST_F(TouchFunctionDispatch, EmptyEntriesAndMissingTagsAreSkippedAndSelfTargetIsAnOrdinaryTag) {
  start(standingEnemy(R"([
      {"functionName": "", "targetTag": "GameController", "functionParameter": 1},
      {"functionName": "Note", "targetTag": "", "functionParameter": 2},
      {"functionName": "Note", "targetTag": "Nobody", "functionParameter": 3},
      {"functionName": "Note", "targetTag": "SelfTarget", "functionParameter": 4},
      {"functionName": "Note", "targetTag": "GameController", "functionParameter": 5}])") +
        ", " + kHero + R"(, {"name": "Marker", "tag": "SelfTarget", "components": [{"type": "ControllerStandIn"}]})");
  frames(1);
  touch(object("Enemy"), object("Hero"));

  // "SelfTarget" went to the object tagged so, not to the enemy (which has no "Note" and would log an error).
  EXPECT_EQ(component<ControllerStandIn>("Marker").notes, std::vector<float>{4.0f});
  EXPECT_EQ(controller().notes, std::vector<float>{5.0f}) << "the entries after a skipped one still run";
  EXPECT_TRUE(component<ControllerStandIn>("Hero").received.empty());
  const Lines warnings = lines(LogLevel::Warning);
  // One warning for three skipped entries: the empty name and the empty tag are passed over
  // silently, and the tag that no object carries is reported. The count is asserted first because
  // the next line reads element 0.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Nobody\""), std::string::npos) << warnings[0];
  EXPECT_TRUE(lines(LogLevel::Error).empty());
}

TEST_F(TouchFunctionDispatch, ARequiredMessageWithoutAReceiverWritesAnError) {
  // The touching object carries no "Die": the only way the code offers to kill the player must say so when
  // the designer points it at the wrong object.
  start(standingEnemy(R"([{"functionName": "Die", "targetTag": "TouchTarget"}])") +
        R"(, {"name": "Dummy", "tag": "Player", "layer": "Player", "transform": {"position": [20, 0, 0]},
              "components": [{"type": "Collider", "isTrigger": true}]})");
  frames(1);
  touch(object("Enemy"), object("Dummy"));

  // The error names the touching object, which shows that TouchTarget was resolved before the send
  // failed.
  EXPECT_EQ(lines(LogLevel::Error), Lines{R"(SendMessage Die has no receiver! (object "Dummy"))"});
}

// ---- Trigger zones ----------------------------------------------------------------------------------------

class ZibTriggerFunctionTest : public ActorsFixture {
 protected:
  void startZone(const std::string& tags, const std::string& functions, const std::string& others = kHero) {
    start(R"({"name": "Zone", "tag": "Zone", "layer": "Trigger", "components": [
                {"type": "Collider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "ZibTriggerFunction", "touchTargetTags": )" +
          tags + R"(, "touchFunctions": )" + functions + R"(, "soundHit": {"sound": "zone"}},
                {"type": "ControllerStandIn"}]}, )" +
          others);
    frames(1);
  }
};

// Player stands first and third in the list, so one contact matches twice.
TEST_F(ZibTriggerFunctionTest, ATagListedTwiceRunsTheWholeListAndTheSoundTwice) {
  startZone(R"(["Player", "Enemy", "Player"])", R"([{"functionName": "ChangeScore", "functionParameter": 5},
                                                    {"functionName": "Note", "functionParameter": 1}])");
  touch(object("Zone"), object("Hero"));

  // The order shows that the whole list runs for one match before it starts again for the next.
  // Running each entry twice in turn would give ChangeScore, ChangeScore, Note, Note.
  EXPECT_EQ(controller().names(), (Lines{"ChangeScore", "Note", "ChangeScore", "Note"}));
  EXPECT_EQ(playsOf("zone"), 2u);
}

TEST_F(ZibTriggerFunctionTest, EachTargetTagReachesItsObjectAndAMissingTagIsSkippedSilently) {
  startZone(R"(["Player"])", R"([{"functionName": "Note", "targetTag": "SelfTarget", "functionParameter": 1.5},
                                 {"functionName": "Die", "targetTag": "TouchTarget", "functionParameter": 9},
                                 {"functionName": "Note", "targetTag": "Nobody", "functionParameter": 2},
                                 {"functionName": "Note", "targetTag": "GameController", "functionParameter": 3}])");
  touch(object("Zone"), object("Hero"));

  EXPECT_EQ(component<ControllerStandIn>("Zone").notes, std::vector<float>{1.5f}) << "SelfTarget is the zone";
  const auto& hero = component<ControllerStandIn>("Hero");
  ASSERT_EQ(hero.names(), Lines{"Die"});
  // TouchTarget gets the zone's transform here too, and the parameter 9 is not sent.
  EXPECT_EQ(hero.received[0].arg.asTransform(), &object("Zone").transform());
  EXPECT_EQ(controller().notes, std::vector<float>{3.0f});
  // Unlike the enemies' dispatch, a zone writes no warning for the tag Nobody.
  EXPECT_TRUE(lines(LogLevel::Warning).empty());
  EXPECT_TRUE(lines(LogLevel::Error).empty());
}

// The sound depends on the tag match alone. One entry lacks a name and the other a tag, so no
// message goes out, yet the sound plays once.
TEST_F(ZibTriggerFunctionTest, AMatchingContactPlaysTheSoundEvenWhenEveryEntryWasSkipped) {
  startZone(R"(["Player"])", R"([{"functionName": ""}, {"functionName": "Note", "targetTag": ""}])");
  touch(object("Zone"), object("Hero"));

  EXPECT_EQ(playsOf("zone"), 1u);
  EXPECT_TRUE(controller().received.empty());
  EXPECT_TRUE(component<ControllerStandIn>("Zone").received.empty());
}

// Rock is tagged Enemy and the zone lists Player, so neither the entry nor the sound may run.
TEST_F(ZibTriggerFunctionTest, AContactOfAnotherTagDoesNothing) {
  startZone(R"(["Player"])", R"([{"functionName": "ChangeScore", "functionParameter": 5}])",
            R"({"name": "Rock", "tag": "Enemy", "layer": "Enemy", "transform": {"position": [20, 0, 0]},
                "components": [{"type": "Collider", "isTrigger": true}]})");
  touch(object("Zone"), object("Rock"));

  EXPECT_TRUE(controller().received.empty());
  EXPECT_EQ(playsOf("zone"), 0u);
}

// ---- On-screen buttons ------------------------------------------------------------------------------------

class ZibButtonFunctionTest : public ActorsFixture {
 protected:
  // Sends the message by name instead of going through mouse input. Because a receiver is
  // required, a button without the method would leave an error in the log.
  void press(const std::string& button) {
    platform::send(object(button), "ExecuteMouseDown", {}, platform::Receiver::Required);
  }
};

// Left keeps the default parameter, and its 0 is sent like any other value. Right changes the
// parameter and shows that it is passed on as it is.
TEST_F(ZibButtonFunctionTest, ButtonsAtTheirDefaultsSendChangeLaneZeroToTheController) {
  start(R"({"name": "Left", "components": [{"type": "ZibButtonFunction"}]},
           {"name": "Right", "components": [{"type": "ZibButtonFunction", "parameter": 3}]})");
  frames(1);
  press("Left");
  press("Right");

  EXPECT_EQ(controller().lanes, (std::vector<std::int32_t>{0, 3}));
  ASSERT_EQ(controller().names(), (Lines{"ChangeLane", "ChangeLane"}));
  // A button sends a whole number, where a touch function sends a float.
  EXPECT_EQ(controller().received[0].arg.kind(), MessageArg::Kind::Int);
}

// Silent has a target but no message name, and Early has a message name but no target when the
// scene starts.
TEST_F(ZibButtonFunctionTest, AButtonWithoutAMessageOrATargetFoundAtSceneStartDoesNothing) {
  start(R"({"name": "Silent", "components": [{"type": "ZibButtonFunction", "mouseDownFunction": ""}]},
           {"name": "Early", "components": [{"type": "ZibButtonFunction", "targetTag": "Later"}]})");
  frames(1);
  // The tagged object appears after the button looked for it; the button never finds it.
  platform::GameObject& later = objects().createObject("Later");
  // The tag and the receiver are in place before the object is woken, so it enters the scene
  // complete. A late search by tag would find it and the message would be journalled.
  later.setTag("Later");
  later.addComponent<ControllerStandIn>();
  objects().wake(later);
  frames(1);
  press("Silent");
  press("Early");

  EXPECT_TRUE(controller().received.empty());
  EXPECT_TRUE(later.getComponent<ControllerStandIn>()->received.empty());
  // Both presses did reach their buttons, since an undelivered press would have written an error.
  // The buttons themselves stay silent about having nothing to send to.
  EXPECT_TRUE(lines(LogLevel::Error).empty());
}

}  // namespace
