#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/ZibGameController.hpp"
#include "platform/core/TypeInfo.hpp"
#include "screens/PauseOnFocusLoss.hpp"
#include "support/WorldFixture.hpp"

namespace {

// Stands in for the game controller: notes every Pause it receives.
class PauseJournal final : public platform::Behaviour {
 public:
  static std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
  }
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<PauseJournal>("PauseJournal").message("Pause", &PauseJournal::Pause);
    return info;
  }
  void Pause(bool showMenu) { calls().push_back(showMenu ? "Pause menu" : "Pause"); }
};

class PauseOnFocusLossTest : public testsupport::WorldFixture {
 protected:
  PauseOnFocusLossTest() {
    types_.add<PauseOnFocusLoss>();
    types_.add<PauseJournal>();
    PauseJournal::calls().clear();
  }
  // The scene: the watcher and, when asked, a controller stand-in tagged "GameController".
  void build(bool withController) {
    platform::Json objects =
        platform::Json::array({{{"name", "Watcher"}, {"components", {{{"type", "PauseOnFocusLoss"}}}}}});
    if (withController) {
      objects.push_back(
          {{"name", "Controller"}, {"tag", "GameController"}, {"components", {{{"type", "PauseJournal"}}}}});
    }
    world().buildObjects(objects);
    frames(1);  // the watcher starts: only started behaviours hear about the focus
  }
  void focus(bool focused) { world().objects().broadcastFocus(focused); }
  std::vector<std::string>& calls() { return PauseJournal::calls(); }
};

TEST_F(PauseOnFocusLossTest, LosingTheFocusDuringPlayPausesWithTheMenuAsThePauseButtonWould) {
  build(true);
  focus(false);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Pause menu"}));
  // Coming back unpauses nothing: the menu waits for the player.
  focus(true);
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);
}

TEST_F(PauseOnFocusLossTest, NothingIsSentOutsidePlay) {
  struct Case {
    const char* name;
    bool controller;
    float timeScale;
  };
  for (Case c : {Case{"no object tagged GameController", false, 1.0f}, Case{"game time stands still", true, 0.0f}}) {
    SCOPED_TRACE(c.name);
    world().objects().clearScene();
    calls().clear();
    build(c.controller);
    world().clock().setTimeScale(c.timeScale);
    focus(false);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u) << "a missing controller is not an error";
    world().clock().setTimeScale(1.0f);
  }
}

TEST_F(PauseOnFocusLossTest, TheControllersOwnPauseAndEndOfRunAreRespected) {
  build(true);
  // The real controller on the tagged object, disabled so that it does not run a game here: only its state
  // is read.
  platform::GameObject& holder = *named("Controller");
  auto& controller = holder.addComponent<Quorrel::ZibGameController>();
  controller.enabled = false;
  struct Case {
    const char* name;
    bool paused, over;
    bool sent;
  };
  for (Case c :
       {Case{"paused", true, false, false}, Case{"over", false, true, false}, Case{"playing", false, false, true}}) {
    SCOPED_TRACE(c.name);
    calls().clear();
    controller.isPaused = c.paused;
    controller.isGameOver = c.over;
    focus(false);
    EXPECT_EQ(!calls().empty(), c.sent);
  }
}

}  // namespace
