// Lanes and player input: ChangeLane's clamp and move delay, the move axis, the shoot buttons and their
// blockers, the on-screen buttons per platform, and the player's walk to its lane.
#include "gameplay/ControllerFixture.hpp"
#include "platform/input/Input.hpp"

namespace gameplaytest {
namespace {

// Both button objects are created and wired into the controller's fields in the constructor, so
// they are in place before a test calls start() with its platform.
class LanesInputTest : public ControllerFixture {
 protected:
  LanesInputTest() {
    addObject({{"name", "MobileShoot"}});
    addObject({{"name", "MobileMove"}});
    controllerFields()["mobileShootButtons"] = ref("MobileShoot");
    controllerFields()["mobileMoveButtons"] = ref("MobileMove");
  }
  float playerX() { return firstLive("Player")->transform().position().x; }
  std::vector<std::int32_t>& shots() { return component<StubPlayer>("Player").shots; }
};

TEST_F(LanesInputTest, ChangeLaneClampsToTheLanesAndAlwaysRestartsTheMoveDelay) {
  struct Case {
    int from;
    int change;
    int lane;
  };
  // The long start delay keeps enemies from spawning while the cases run.
  controllerFields()["startDelay"] = 100.0;
  start();
  frame();
  // The lanes are 0 to 2, so 2 + 1 stays at 2 and 1 - 5 stops at 0. The two extreme changes start
  // from lanes where the sum still fits an int: 0 + 2147483647 ends at 2, and 2 - 2147483648 ends
  // at 0.
  for (const Case& c : {Case{2, 1, 2}, Case{0, 3, 2}, Case{1, -5, 0}, Case{1, 0, 1}, Case{0, 2147483647, 2},
                        Case{2, -2147483647 - 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " + " << c.change);
    gc().currentLane = c.from;
    // Both values are cleared for each case, so a case that leaves the lane unchanged, such as 1 +
    // 0, still proves that the message sets them.
    gc().isMoving = false;
    gc().moveDelayCount = 0.0f;
    send("ChangeLane", c.change);
    EXPECT_EQ(gc().currentLane, c.lane);
    EXPECT_TRUE(gc().isMoving);
    EXPECT_EQ(gc().moveDelayCount, 0.1f);
  }
}

TEST_F(LanesInputTest, TheHeldAxisMovesOneLanePerSixFramesAtFiftyFramesPerSecond) {
  controllerFields()["lanePositions"] = {-4.0, -2.0, 0.0, 2.0, 4.0};
  controllerFields()["currentLane"] = 0;
  start();
  engine().input().setAxis("Horizontal", 1.0f);
  std::vector<int> changes;
  int lane = 0;
  for (int i = 0; i < 40; ++i) {
    frame(0.02);
    if (gc().currentLane != lane) changes.push_back(i);
    lane = gc().currentLane;
  }
  // The delay of 0.1 s is five frames of 0.02 s, yet a change comes every sixth frame. Four
  // changes lead from lane 0 to lane 4, and the frames after 18 add none.
  EXPECT_EQ(changes, (std::vector<int>{0, 6, 12, 18}));  // then the last lane holds
  EXPECT_EQ(lane, 4);
}

TEST_F(LanesInputTest, OnlyAxisValuesBeyondATenthChangeTheLane) {
  struct Case {
    float axis;
    int lane;
  };
  // The limit itself does not count: 0.1 and -0.1 leave lane 1. Beyond it the size makes no
  // difference, as -0.11 and -1.0 both move one lane.
  for (const Case& c : {Case{0.1f, 1}, Case{-0.1f, 1}, Case{0.11f, 2}, Case{-0.11f, 0}, Case{-1.0f, 0}}) {
    SCOPED_TRACE(c.axis);
    start();
    frame();
    engine().input().setAxis("Horizontal", c.axis);
    frame();
    EXPECT_EQ(gc().currentLane, c.lane);
    // Dropping the engine lets the next case start in a new scene, back on lane 1.
    engine_.reset();
  }
}

TEST_F(LanesInputTest, EachShootButtonPressedSendsItsIndexLowestFirst) {
  start();
  frame();
  // Fire2 goes down first, so the expected order 0, 1 can only come from the button index.
  engine().input().setButton("Fire2", true);
  engine().input().setButton("Fire1", true);
  frame();
  EXPECT_EQ(shots(), (std::vector<std::int32_t>{0, 1}));
  frames(2);  // held, not pressed again
  EXPECT_EQ(shots().size(), 2u);
}

TEST_F(LanesInputTest, AShootButtonPressedOverTheInterfaceSendsNothing) {
  addObject({{"name", "Blocker"}, {"components", {{{"type", "Canvas"}}, {{"type", "Image"}}}}});
  start();
  frame();
  engine().input().pointerMove({640.0f, 360.0f});
  press("Fire1");
  EXPECT_TRUE(shots().empty());
}

TEST_F(LanesInputTest, OnAPhoneTheShownOnScreenShootButtonsReplaceTheInputButtons) {
  start(platform::RuntimePlatform::Android);
  frame();
  EXPECT_TRUE(firstLive("MobileShoot")->activeSelf());
  EXPECT_TRUE(firstLive("MobileMove")->activeSelf());
  press("Fire1");
  EXPECT_TRUE(shots().empty());
  engine().input().setAxis("Horizontal", 1.0f);
  frame();
  EXPECT_EQ(gc().currentLane, 2);  // the move axis is read everywhere

  // The platform is still Android here, so it is the hidden object that gives the input buttons
  // back their effect.
  firstLive("MobileShoot")->setActive(false);
  press("Fire1");
  EXPECT_EQ(shots(), std::vector<std::int32_t>{0});
}

TEST_F(LanesInputTest, OnADesktopTheOnScreenButtonsAreHiddenAndTheInputButtonsShoot) {
  start(platform::RuntimePlatform::Windows);
  frame();
  EXPECT_FALSE(firstLive("MobileShoot")->activeSelf());
  EXPECT_FALSE(firstLive("MobileMove")->activeSelf());
  press("Fire1");
  EXPECT_EQ(shots(), std::vector<std::int32_t>{0});
}

TEST_F(LanesInputTest, ThePlayerWalksFiveUnitsASecondAndLandsOnItsLane) {
  controllerFields()["currentLane"] = 0;
  start();
  frame(0.1);
  send("ChangeLane", 2);
  frames(7, 0.1);
  EXPECT_NEAR(playerX(), 1.5f, 1e-5f);  // 0.7 s of the 0.8 s walk from -2 to 2
  // The last half unit ends exactly on 2, and the frame after it shows that the player does not
  // overshoot.
  frame(0.1);
  EXPECT_EQ(playerX(), 2.0f);
  frame(0.1);
  EXPECT_EQ(playerX(), 2.0f);
}

TEST_F(LanesInputTest, ADisplacedPlayerIsPulledBackOntoTheLaneLine) {
  start();
  frame();
  // The offset is about 3.16 units long; three frames of 0.25 s at five units a second cover 3.75.
  firstLive("Player")->transform().setPosition({0.0f, 1.0f, 3.0f});
  frames(3);
  EXPECT_EQ(firstLive("Player")->transform().position(), platform::Vec3(0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace gameplaytest
