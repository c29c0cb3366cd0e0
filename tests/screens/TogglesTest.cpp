/*
 * Runs two toggle components inside real scenes and checks that everything a toggle touches
 * agrees. Each test builds a scene as JSON, writes it to a file and starts the engine on it. It
 * then flips the toggle, by named message or by direct call. The results are read back from the
 * stored float, the alpha of the toggle's image, and either the audio player's volume, the
 * receiver's list of heard messages or the game controller's tips flag.
 */
#include <gtest/gtest.h>

#include "gameplay/ZibGameController.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Message.hpp"
#include "platform/ui/Image.hpp"
#include "screens/GameScene.hpp"
#include "screens/ScreenFixture.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"

namespace screenstest {
namespace {

using nlohmann::json;
using Quorrel::Types::ZibToggleSound;
using Quorrel::Types::ZibToggleState;

// The toggle's image: a red image colour over a bluish material, so the display shows which one it read.
json toggleImage() {
  return {{"type", "Image"}, {"color", "#ff0000"}, {"materialColor", json::array({0.25, 0.5, 0.75, 1.0})}};
}

// The player object, when there is one, comes first, and a test below relies on that to change its
// tag through objects[0].
json soundScene(json toggleFields, std::optional<float> volume) {
  json toggle = {{"type", "ZibToggleSound"}};
  // update overwrites keys that are already there, so a test's fields win over the defaults.
  toggle.update(toggleFields);
  json objects = json::array();
  if (volume) {
    objects.push_back(
        {{"name", "GameController"},
         {"tag", "GameController"},
         {"components",
          {{{"type", "AudioPlayer"}, {"volume", *volume}, {"clip", {{"sound", "load"}}}, {"playOnAwake", false}}}}});
  }
  objects.push_back({{"name", "Toggle"}, {"components", {toggleImage(), toggle}}});
  return objects;
}

class TogglesTest : public ScreenFixture {
 protected:
  platform::Color shown() { return component<platform::Image>("Toggle").color; }
  // The first three channels equal toggleImage's materialColor, so a comparison with shown() also
  // fails if the toggle took its colour from the red image. Only alpha carries the state: 1 when
  // on, 0.5 otherwise.
  platform::Color material(float alpha) { return platform::Color{0.25f, 0.5f, 0.75f, alpha}; }
  float volume() { return component<platform::AudioPlayer>("GameController").volume(); }
};

// --- ZibToggleSound

// On a fresh installation the toggle starts from the player's present volume; each toggle replaces it by
// 1 minus itself. Opaque only at exactly 1.
TEST_F(TogglesTest, SoundToggleStartsFromThePlayersVolumeAndTogglesToOneMinusIt) {
  struct Case {
    float volume;
    float firstAlpha;
    float toggled;
    float toggledAlpha;
  };
  // 0.7 toggles to 0.3 and neither is exactly 1, so the image stays at alpha 0.5 throughout. 1
  // goes to 0 and turns half transparent; 0 goes to 1 and turns opaque.
  for (const Case& test : {Case{0.7f, 0.5f, 0.3f, 0.5f}, Case{1.0f, 1.0f, 0.0f, 0.5f}, Case{0.0f, 0.5f, 1.0f, 1.0f}}) {
    SCOPED_TRACE(test.volume);
    // Each pass needs a start without a stored volume: the first leaves 0.3 behind, yet the second
    // expects the player's 1.0.
    writeScene("MenuScreen", soundScene(json::object(), test.volume));
    start("MenuScreen");
    // The fallback of -1 lies outside the range of volumes, so a key that was never written fails
    // the check.
    EXPECT_FLOAT_EQ(store().getFloat("SoundVolume", -1.0f), test.volume);
    EXPECT_EQ(shown(), material(test.firstAlpha));
    EXPECT_FLOAT_EQ(volume(), test.volume);

    // Private: reached by named message only, as scene data does.
    platform::send(*named("Toggle"), "ToggleSound");
    EXPECT_FLOAT_EQ(component<ZibToggleSound>("Toggle").currentState, test.toggled);
    EXPECT_FLOAT_EQ(store().getFloat("SoundVolume", -1.0f), test.toggled);
    EXPECT_FLOAT_EQ(volume(), test.toggled);
    EXPECT_EQ(shown(), material(test.toggledAlpha));
  }
}

TEST_F(TogglesTest, SoundToggleAppliesTheStoredVolumeUnderItsOwnKey) {
  writeScene("MenuScreen", soundScene({{"playerPref", "MusicVolume"}}, 1.0f));
  // Starting in another scene lets the store be filled before the toggle under test exists. The
  // player's volume and the SoundVolume entry are both 1, so a volume of 0 after the load can only
  // come from MusicVolume.
  start("RateUsScreen");
  store().setFloat("MusicVolume", 0.0f);
  store().setFloat("SoundVolume", 1.0f);
  engine().world().loadScene("MenuScreen");
  frames(1);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_EQ(shown(), material(0.5f));
  platform::send(*named("Toggle"), "ToggleSound");
  EXPECT_FLOAT_EQ(store().getFloat("MusicVolume", -1.0f), 1.0f);
  EXPECT_FLOAT_EQ(store().getFloat("SoundVolume", -1.0f), 1.0f);
  EXPECT_FLOAT_EQ(volume(), 1.0f);
}

// A tag that matches no object (or an empty tag) leaves the toggle without a player: it stores and shows
// its own state only.
TEST_F(TogglesTest, SoundToggleWithoutSoundObjectStoresAndShowsItsState) {
  for (const char* tag : {"Nobody", ""}) {
    SCOPED_TRACE(tag);
    json objects = soundScene({{"soundObjectTag", tag}}, 0.4f);
    // An object carrying the empty tag must not be taken for the sound object.
    objects[0]["tag"] = "";
    writeScene("MenuScreen", objects);
    start("MenuScreen");
    // The stored 1 is the toggle's own state; had it found the player, this would be 0.4. Toggling
    // then gives 0 while the player keeps its 0.4.
    EXPECT_FLOAT_EQ(store().getFloat("SoundVolume", -1.0f), 1.0f);
    EXPECT_EQ(shown(), material(1.0f));
    platform::send(*named("Toggle"), "ToggleSound");
    platform::send(*named("Toggle"), "StartSound");
    EXPECT_FLOAT_EQ(store().getFloat("SoundVolume", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(volume(), 0.4f);
    EXPECT_TRUE(soundsPlayed().empty());
  }
}

TEST_F(TogglesTest, StartSoundPlaysTheSoundObjectsOwnClip) {
  writeScene("MenuScreen", soundScene(json::object(), 1.0f));
  start("MenuScreen");
  // The scene sets playOnAwake to false, so nothing has played yet and the single "load" below
  // must come from StartSound.
  EXPECT_TRUE(soundsPlayed().empty());
  platform::send(*named("Toggle"), "StartSound");
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"load"});
}

// --- ZibToggleState

json stateScene(json toggleFields) {
  // These defaults tie the toggle to the Receiver object by tag and to its Switch method by name,
  // with the state kept under Probe. A test overrides any of them through toggleFields.
  json toggle = {{"type", "ZibToggleState"},
                 {"toggleObjectTag", "Receiver"},
                 {"toggleFunction", "Switch"},
                 {"playerPref", "Probe"}};
  toggle.update(toggleFields);
  return json::array({
      {{"name", "Receiver"}, {"tag", "Receiver"}, {"components", {{{"type", "ToggleReceiver"}}}}},
      {{"name", "Toggle"}, {"components", {toggleImage(), toggle}}},
  });
}

TEST_F(TogglesTest, StateToggleSendsTheNewStateBeforeItStoresIt) {
  writeScene("MenuScreen", stateScene(json::object()));
  start("MenuScreen");
  EXPECT_FLOAT_EQ(store().getFloat("Probe", -1.0f), 1.0f);
  EXPECT_EQ(shown(), material(1.0f));

  auto& toggle = component<ZibToggleState>("Toggle");
  toggle.ToggleState();
  EXPECT_FLOAT_EQ(store().getFloat("Probe", -1.0f), 0.0f);
  EXPECT_EQ(shown(), material(0.5f));
  toggle.ToggleState();
  // Each entry pairs the state received with the value in the store at that moment. Going from 1
  // to 0 gives "0 (stored 1)"; storing before sending would give "0 (stored 0)".
  EXPECT_EQ(component<ToggleReceiver>("Receiver").heard, (std::vector<std::string>{"0 (stored 1)", "1 (stored 0)"}));
  EXPECT_EQ(shown(), material(1.0f));
}

TEST_F(TogglesTest, StateToggleStartsFromTheStoreOrItsDesignerState) {
  struct Case {
    const char* name;
    std::optional<float> storedBefore;
    float designer;
    float state;
    float alpha;
  };
  // A stored value beats the designer's, and 0.5 is kept as it is rather than rounded, showing at
  // alpha 0.5 because it is not 1. With nothing stored, the designer's state is used and also
  // written to the store.
  for (const Case& test : {
           Case{"fresh, designer on", std::nullopt, 1.0f, 1.0f, 1.0f},
           Case{"fresh, designer off", std::nullopt, 0.0f, 0.0f, 0.5f},
           Case{"stored off", 0.0f, 1.0f, 0.0f, 0.5f},
           Case{"stored half", 0.5f, 1.0f, 0.5f, 0.5f},
       }) {
    SCOPED_TRACE(test.name);
    writeScene("MenuScreen", stateScene({{"currentState", test.designer}}));
    start("RateUsScreen");
    if (test.storedBefore) store().setFloat("Probe", *test.storedBefore);
    engine().world().loadScene("MenuScreen");
    frames(1);
    EXPECT_FLOAT_EQ(component<ZibToggleState>("Toggle").currentState, test.state);
    EXPECT_FLOAT_EQ(store().getFloat("Probe", -1.0f), test.state);
    EXPECT_EQ(shown(), material(test.alpha));
  }
}

// The message goes to the object that carries the tag at the moment of the toggle; with none, nothing is
// sent and nothing is logged. A receiver without the method is an error, since the message is required.
TEST_F(TogglesTest, StateToggleSendsToTheTaggedObjectOfTheMomentOnly) {
  writeScene("MenuScreen", stateScene(json::object()));
  start("MenuScreen");
  auto& toggle = component<ZibToggleState>("Toggle");
  platform::GameObject* receiver = named("Receiver");

  // Without a receiver the toggle still goes from 1 to 0 and stores it.
  receiver->setTag("Elsewhere");
  toggle.ToggleState();
  EXPECT_FLOAT_EQ(store().getFloat("Probe", -1.0f), 0.0f);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);

  receiver->setTag("Receiver");
  toggle.ToggleState();
  // Only the second toggle, from 0 to 1, is heard: the one made while the tag was elsewhere is not
  // delivered later.
  EXPECT_EQ(component<ToggleReceiver>("Receiver").heard, std::vector<std::string>{"1 (stored 0)"});

  toggle.toggleFunction = "NoSuchMethod";
  toggle.ToggleState();
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 1u);
}

// The default tips toggle against the real controller: off, then on again, which shows every tip again.
TEST_F(TogglesTest, TipsToggleSwitchesTheControllersTipsAndTheNextControllerReadsIt) {
  json objects = gameScene();
  // The toggle is given no fields, so its built-in defaults must name the controller, the method
  // and the ShowTips key.
  objects.push_back({{"name", "Toggle"}, {"components", {toggleImage(), {{"type", "ZibToggleState"}}}}});
  writeScene("GameScreen", objects);
  start("GameScreen");
  auto& toggle = component<ZibToggleState>("Toggle");
  EXPECT_FLOAT_EQ(store().getFloat("ShowTips", -1.0f), 1.0f);
  EXPECT_TRUE(Quorrel::ZibGameController::Instance->showTips);

  toggle.ToggleState();
  EXPECT_FALSE(Quorrel::ZibGameController::Instance->showTips);
  EXPECT_FLOAT_EQ(store().getFloat("ShowTips", -1.0f), 0.0f);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);

  // Set while tips are off, so that its absence after the next toggle shows that switching tips on
  // removes it.
  store().setInt("StartTip", 1);
  toggle.ToggleState();
  EXPECT_TRUE(Quorrel::ZibGameController::Instance->showTips);
  EXPECT_FALSE(store().hasKey("StartTip"));

  toggle.ToggleState();
  // The reload replaces the scene's objects, so the toggle reference must not be used from here
  // on. Instance is read afresh and has to show the 0 stored by the last toggle.
  engine().world().loadScene("GameScreen");
  frames(2);
  EXPECT_FALSE(Quorrel::ZibGameController::Instance->showTips);
}

}  // namespace
}  // namespace screenstest
