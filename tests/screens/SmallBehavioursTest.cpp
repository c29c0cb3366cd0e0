/*
 * Builds small JSON scenes, starts the engine on them and checks three screen components: one
 * picks a label by platform, one gives a button the interface focus, and one stops and restores
 * the clock's time scale. These tests write a scene before starting it, then act on objects found
 * by name. One test uses a bare world instead, to do without the interface service. The last test
 * runs no scene and compares the declared fields of ten screen types with a table.
 */
#include <gtest/gtest.h>

#include "platform/ui/Interface.hpp"
#include "screens/GameOverScript.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/MainMenuScript.hpp"
#include "screens/RateUsScript.hpp"
#include "screens/ScreenFixture.hpp"
#include "screens/ZibLoadLevel.hpp"
#include "screens/ZibPause.hpp"
#include "screens/ZibSelectButton.hpp"
#include "screens/ZibTextByPlatform.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"
#include "support/DeclaredFields.hpp"
#include "support/WorldFixture.hpp"

namespace screenstest {
namespace {

using nlohmann::json;
using platform::RuntimePlatform;

class SmallBehavioursTest : public ScreenFixture {};

// --- ZibTextByPlatform

TEST_F(SmallBehavioursTest, PromptFollowsThePlatformAndTheEditorsOutsideTheTableKeepTheDesignedText) {
  // Prompt sets no texts of its own and so shows the component's defaults, while Custom sets one
  // for each group of platforms. Custom carries a RichText, yet is read below as platform::Text,
  // so the component must serve both kinds of label.
  writeScene("MenuScreen",
             json::array({{{"name", "Prompt"},
                           {"components", {{{"type", "Text"}, {"text", "designed"}}, {{"type", "ZibTextByPlatform"}}}}},
                          {{"name", "Custom"},
                           {"components",
                            {{{"type", "RichText"}, {"text", "designed"}},
                             {{"type", "ZibTextByPlatform"},
                              {"computerText", "PC"},
                              {"mobileText", "PHONE"},
                              {"consoleText", "PAD"}}}}}}));
  struct Case {
    RuntimePlatform running;
    const char* prompt;
    const char* custom;
  };
  for (const Case& test : {
           // WindowsEditor goes with Windows, but the OSX and Linux editors match no group and
           // must leave the label alone.
           Case{RuntimePlatform::Windows, "CLICK TO START", "PC"},
           Case{RuntimePlatform::WindowsEditor, "CLICK TO START", "PC"},
           Case{RuntimePlatform::OSX, "CLICK TO START", "PC"},
           Case{RuntimePlatform::Linux, "CLICK TO START", "PC"},
           Case{RuntimePlatform::IOS, "TAP TO START", "PHONE"},
           Case{RuntimePlatform::Android, "TAP TO START", "PHONE"},
           Case{RuntimePlatform::PS4, "PRESS 'A' TO START", "PAD"},
           Case{RuntimePlatform::XboxOne, "PRESS 'A' TO START", "PAD"},
           Case{RuntimePlatform::OSXEditor, "designed", "designed"},
           Case{RuntimePlatform::LinuxEditor, "designed", "designed"},
       }) {
    SCOPED_TRACE(std::string(platform::platformName(test.running)));
    // Starts the scene again for each row. The editor rows depend on it: after XboxOne the label
    // reads PRESS 'A' TO START, and only a label built anew from the scene says "designed" again.
    start("MenuScreen", test.running);
    EXPECT_EQ(component<platform::Text>("Prompt").text, test.prompt);
    EXPECT_EQ(component<platform::Text>("Custom").text, test.custom);
  }
}

TEST_F(SmallBehavioursTest, PromptWithoutATextLabelDoesNothing) {
  writeScene("MenuScreen", json::array({{{"name", "Prompt"}, {"components", {{{"type", "ZibTextByPlatform"}}}}}}));
  start("MenuScreen", RuntimePlatform::Android);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);
}

// --- ZibSelectButton

json selectScene(json selected) {
  // Objects refer to each other by id, while the tests find them by name. A reference to "play"
  // therefore points at the object named Play, and null leaves the field without a button.
  return json::array({
      {{"id", "play"}, {"name", "Play"}, {"components", {{{"type", "Button"}}}}},
      {{"id", "quit"}, {"name", "Quit"}, {"components", {{{"type", "Button"}}}}},
      {{"name", "Panel"}, {"components", {{{"type", "ZibSelectButton"}, {"selectedButton", selected}}}}},
  });
}

TEST_F(SmallBehavioursTest, SelectButtonGivesTheFocusEachTimeItsObjectIsEnabled) {
  writeScene("MenuScreen", selectScene({{"ref", "play"}}));
  start("MenuScreen");
  platform::Interface& events = engine().interface();
  EXPECT_EQ(events.selected(), named("Play"));

  // The focus has to be elsewhere first, or the last check would hold even if enabling did
  // nothing. Turning the panel off must not move it either.
  events.setSelected(named("Quit"));
  named("Panel")->setActive(false);
  EXPECT_EQ(events.selected(), named("Quit"));
  named("Panel")->setActive(true);
  EXPECT_EQ(events.selected(), named("Play"));
}

TEST_F(SmallBehavioursTest, SelectButtonWithoutAButtonLeavesTheFocus) {
  writeScene("MenuScreen", selectScene(nullptr));
  start("MenuScreen");
  engine().interface().setSelected(named("Quit"));
  named("Panel")->setActive(false);
  named("Panel")->setActive(true);
  EXPECT_EQ(engine().interface().selected(), named("Quit"));
}

// A world without the interface's event system: enabling the object does nothing.
class SelectWithoutEventSystemTest : public testsupport::WorldFixture {};

TEST_F(SelectWithoutEventSystemTest, DoesNothing) {
  platform::GameObject& button = world().objects().createObject("Button");
  platform::GameObject& panel = world().objects().createObject("Panel");
  // The button is set before the panel wakes, so a missing button cannot be the reason why nothing
  // happens.
  panel.addComponent<Quorrel::ZibSelectButton>().selectedButton = &button;
  world().objects().wake(button);
  world().objects().wake(panel);
  panel.setActive(false);
  panel.setActive(true);
  // Getting here without a crash is the real test; the check confirms that the world has no
  // Interface and that enabling the panel did not create one.
  EXPECT_EQ(world().objects().service<platform::Interface>(), nullptr);
}

// --- ZibPause

json pauseScene(bool pauseOnStart) {
  return json::array({{{"name", "Pauser"}, {"components", {{{"type", "ZibPause"}, {"pauseOnStart", pauseOnStart}}}}}});
}

TEST_F(SmallBehavioursTest, PauseAtSceneStartThenResumeRestoresTheScaleInForceAtSceneStart) {
  writeScene("GameScreen", pauseScene(true));
  start("MenuScreen");
  // Set before the load so that the pauser finds 0.5 at its start. The default of 1 could not show
  // whether the scale was read or assumed.
  engine().world().clock().setTimeScale(0.5f);
  engine().world().loadScene("GameScreen");
  frames(2);
  EXPECT_EQ(timeScale(), 0.0f);
  auto& pause = component<Quorrel::ZibPause>("Pauser");
  EXPECT_EQ(pause.prevTimeScale, 0.5f);

  // A second pause while paused keeps the earlier scale.
  pause.Pause();
  // Had the second Pause stored the scale in force, 0, Resume would leave the clock stopped.
  pause.Resume();
  EXPECT_EQ(timeScale(), 0.5f);
}

TEST_F(SmallBehavioursTest, PauseTwiceThenResumeReturnsToTheScaleBeforeTheFirstPause) {
  writeScene("GameScreen", pauseScene(false));
  start("GameScreen");
  EXPECT_EQ(timeScale(), 1.0f);
  engine().world().clock().setTimeScale(0.25f);
  auto& pause = component<Quorrel::ZibPause>("Pauser");
  platform::send(*named("Pauser"), "Pause");
  platform::send(*named("Pauser"), "Pause");
  EXPECT_EQ(timeScale(), 0.0f);
  platform::send(*named("Pauser"), "Resume");
  EXPECT_EQ(timeScale(), 0.25f);
  EXPECT_EQ(pause.prevTimeScale, 0.25f);
}

TEST_F(SmallBehavioursTest, ResumeWithoutPauseRestoresTheDefaultScale) {
  writeScene("GameScreen", pauseScene(false));
  start("GameScreen");
  // The clock is stopped from outside, so the component has stored nothing and Resume falls back
  // on the starting value of prevTimeScale, 1.0.
  engine().world().clock().setTimeScale(0.0f);
  component<Quorrel::ZibPause>("Pauser").Resume();
  EXPECT_EQ(timeScale(), 1.0f);
}

// --- Field tables

// What the state dump starts from and the shipped scenes leave out (their values are held to the dump by
// tests/session/ShippedDataRoundTripTest.cpp): the run-time fields and the designer fields some shipped
// object does not set, with their kind and default in declared order.
TEST(ScreenFieldTablesTest, RunTimeFieldsAndTheDefaultsTheShippedScenesLeaveOut) {
  struct Case {
    const platform::TypeInfo& type;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {Quorrel::ZibLoadLevel::typeInfo(),
       {"loadDelay = 1.0", "urlName = \"\"", "levelName = \"\"", "transitionEffect = null", "soundSource = null"}},
      {GameWonScript::typeInfo(), {"coinAmount (run time) = 0"}},
      {GameOverScript::typeInfo(), {}},
      {MainMenuScript::typeInfo(), {"exitPressTime (run time) = 0", "NoofAdShows (run time) = 0"}},
      {RateUsScript::typeInfo(), {}},
      {Quorrel::Types::ZibToggleSound::typeInfo(), {"soundObject = null", "currentState (run time) = 1.0"}},
      {Quorrel::Types::ZibToggleState::typeInfo(), {"toggleObject = null"}},
      {Quorrel::Types::ZibTextByPlatform::typeInfo(), {}},
      {Quorrel::ZibSelectButton::typeInfo(), {}},
      {Quorrel::ZibPause::typeInfo(), {"prevTimeScale (run time) = 1.0"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.type.name);
    // Vectors compare element by element, so fields in another order fail just as a wrong default
    // does.
    EXPECT_EQ(testsupport::declaredFields(test.type, test.fields), test.fields);
  }
}

}  // namespace
}  // namespace screenstest
