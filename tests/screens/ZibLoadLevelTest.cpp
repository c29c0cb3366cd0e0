#include <gtest/gtest.h>

#include "screens/ScreenFixture.hpp"
#include "screens/ZibLoadLevel.hpp"

namespace screenstest {
namespace {

using Quorrel::ZibLoadLevel;

// A scene with the default sound source and one loader: half a second of delay, an address, a level name
// that LoadLevel must not use, a transition template and a load sound.
nlohmann::json loaderScene(nlohmann::json loaderFields = nlohmann::json::object()) {
  nlohmann::json loader = {{"type", "ZibLoadLevel"},
                           {"loadDelay", 0.5},
                           {"urlName", "https://example.com/channel"},
                           {"levelName", "RateUsScreen"},
                           {"transitionEffect", {{"template", "Fade"}}},
                           {"soundLoad", {{"sound", "load"}}}};
  loader.update(loaderFields);
  return nlohmann::json::array({
      {{"name", "GameController"}, {"tag", "GameController"}, {"components", {{{"type", "AudioPlayer"}}}}},
      // Tagged with the empty tag, which must name no object.
      {{"id", "speaker"},
       {"name", "Speaker"},
       {"tag", ""},
       {"components", {{{"type", "AudioPlayer"}, {"volume", 0.25}}}}},
      {{"name", "Loader"}, {"components", {loader}}},
  });
}

class ZibLoadLevelTest : public ScreenFixture {
 protected:
  ZibLoadLevel& loader() { return component<ZibLoadLevel>("Loader"); }
  int fades() {
    int count = 0;
    for (const auto& object : engine().world().objects().objects()) count += object->name() == "Fade" ? 1 : 0;
    return count;
  }
};

TEST_F(ZibLoadLevelTest, LoadLevelLoadsTheGameSceneAtOnceAtTimeScaleOneIgnoringDelayAndLevelName) {
  writeScene("MenuScreen", loaderScene({{"loadDelay", 30.0}}));
  start("MenuScreen");
  engine().world().clock().setTimeScale(0.0f);

  loader().LoadLevel();
  EXPECT_EQ(timeScale(), 1.0f);
  // The effect and the sound start in the scene being left.
  EXPECT_EQ(fades(), 1);
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"load"});

  frames(1);
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_EQ(fades(), 0);
}

// The same loader reloads whichever scene it is in, after its delay, even when the game was paused.
TEST_F(ZibLoadLevelTest, RestartLevelReloadsTheRunningSceneAfterTheDelayEvenWhilePaused) {
  for (const std::string running : {"MenuScreen", "GameScreen"}) {
    SCOPED_TRACE(running);
    writeScene(running, loaderScene());
    start(running);
    engine().world().clock().setTimeScale(0.0f);
    platform::Ref<ZibLoadLevel> before = &loader();

    before->RestartLevel();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(fades(), 1);
    frames(25);  // under the half second
    EXPECT_TRUE(before) << "reloaded before the delay";
    frames(10);
    EXPECT_FALSE(before) << "not reloaded";
    EXPECT_EQ(scene(), running);
    EXPECT_NE(named("Loader"), nullptr);
  }
}

TEST_F(ZibLoadLevelTest, LoadUrlTwiceOpensTheAddressTwiceEachAfterItsOwnDelay) {
  writeScene("MenuScreen", loaderScene());
  start("MenuScreen");
  engine().world().clock().setTimeScale(0.0f);
  const auto& opened = engine().system().openedAddresses();

  loader().LoadURL();
  frames(12);
  loader().LoadURL();
  EXPECT_EQ(fades(), 2);
  EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"load", "load"}));
  EXPECT_TRUE(opened.empty());

  frames(24);  // 36 frames after the first call, 24 after the second
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/channel"});
  frames(12);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/channel", "https://example.com/channel"}));
  EXPECT_EQ(scene(), "MenuScreen");
}

TEST_F(ZibLoadLevelTest, AnAddressWhoseWaitIsCutShortBySceneChangeIsNeverOpened) {
  writeScene("MenuScreen", loaderScene());
  start("MenuScreen");
  loader().LoadURL();
  loader().LoadLevel();
  frames(120);
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_TRUE(engine().system().openedAddresses().empty());
}

// The sound source: a designer-set one stays in use over the tagged object; a tag that matches nothing,
// or an empty one, means no sound, and the load still happens.
TEST_F(ZibLoadLevelTest, SoundSourceFromDesignerOrTagAndNoSoundWithoutOne) {
  struct Case {
    const char* name;
    nlohmann::json fields;
    std::vector<float> volumes;
  };
  for (const Case& test : {
           Case{"tag", nlohmann::json::object(), {1.0f}},
           Case{"designer source wins", {{"soundSource", {{"ref", "speaker"}}}}, {0.25f}},
           Case{"unknown tag", {{"soundSourceTag", "Nobody"}}, {}},
           Case{"empty tag", {{"soundSourceTag", ""}}, {}},
       }) {
    SCOPED_TRACE(test.name);
    writeScene("MenuScreen", loaderScene(test.fields));
    audio_.recorder.clear();
    start("MenuScreen");
    loader().LoadLevel();
    std::vector<float> volumes;
    for (const auto& play : audio_.recorder.plays()) volumes.push_back(play.volume);
    EXPECT_EQ(volumes, test.volumes);
    frames(1);
    EXPECT_EQ(scene(), "GameScreen");
  }
}

TEST_F(ZibLoadLevelTest, WithoutTransitionOrSoundTheLoadsStillHappen) {
  writeScene("GameScreen", loaderScene({{"transitionEffect", nullptr}, {"soundLoad", nullptr}}));
  start("GameScreen");
  platform::Ref<ZibLoadLevel> before = &loader();
  before->RestartLevel();
  EXPECT_EQ(fades(), 0);
  frames(40);
  EXPECT_FALSE(before);
  EXPECT_EQ(scene(), "GameScreen");
  EXPECT_TRUE(soundsPlayed().empty());
}

}  // namespace
}  // namespace screenstest
