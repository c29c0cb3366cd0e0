/*
 * Loads scenes that each carry their own music object and checks which object survives and whether
 * its sound goes on. The fixture's helpers list the tagged objects and switch scenes, and the
 * tests tell the kept object from a copy by pointer identity. A second test puts an object with
 * only the tag beside the real one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibGlobalMusic.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Ref.hpp"

namespace {

using platform::GameObject;
using platform::Ref;

// A music object as every scene carries one: the tag, the behaviour and a looping audio player.
const std::string kMusic = R"({"name": "Music", "tag": "Music", "components": [{"type": "ZibGlobalMusic"},
    {"type": "AudioPlayer", "clip": {"sound": "music"}, "loop": true}]})";

class ZibGlobalMusicTest : public effectstest::EffectsFixture {
 protected:
  // Goes by the tag alone, so an object already marked destroyed is still listed until the
  // registry drops it.
  std::vector<GameObject*> musicObjects() {
    std::vector<GameObject*> found;
    for (const auto& object : objects().objects()) {
      if (object->compareTag("Music")) found.push_back(object.get());
    }
    return found;
  }
  void load(const std::string& scene) {
    world().loadScene(scene);
    // The load is requested first and has taken effect once this frame has run.
    frames(1);
    ASSERT_EQ(world().sceneName(), scene);
  }
};

TEST_F(ZibGlobalMusicTest, TheFirstMusicObjectPlaysOnThroughSceneLoadsAndEveryLaterCopyRemovesItself) {
  start({{"Menu", "[" + kMusic + R"(, {"name": "Title"}])"}, {"Game", "[" + kMusic + R"(, {"name": "Lane"}])"}});
  frames(2);
  ASSERT_EQ(musicObjects().size(), 1u);
  const Ref<GameObject> first = musicObjects()[0];
  const auto* player = first->getComponent<platform::AudioPlayer>();
  ASSERT_TRUE(player->isPlaying());

  // Returning to Menu matters: its file holds a music object again, so the scene that supplied the
  // kept one now brings a copy.
  for (const char* scene : {"Game", "Menu", "Game"}) {
    SCOPED_TRACE(scene);
    load(scene);
    // The scene's own copy found the kept one at its creation and is on its way out.
    std::vector<GameObject*> music = musicObjects();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0], first.get());
    EXPECT_TRUE(music[1]->isDestroyed());
    frames(1);
    music = musicObjects();
    ASSERT_EQ(music.size(), 1u) << "the copy lived for one frame";
    EXPECT_EQ(music[0], first.get());
    EXPECT_TRUE(first->keptBetweenScenes());
    EXPECT_TRUE(player->isPlaying()) << "the music was never restarted or stopped";
    // Counted over the whole engine, so a copy's player sounding beside the kept one would show
    // here.
    EXPECT_EQ(engine().recordedAudio()->soundingCount(), 1u);
  }
  EXPECT_TRUE(named("Lane") != nullptr);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(ZibGlobalMusicTest, AnObjectWithTheTagButWithoutTheBehaviourIsPassedOverWithAWarning) {
  start("[" + kMusic + R"(, {"name": "Stray", "tag": "Music"}])");
  frames(2);
  ASSERT_NE(named("Music"), nullptr);
  EXPECT_FALSE(object("Music").isDestroyed()) << "a stray tag does not count as a second music object";
  EXPECT_TRUE(object("Music").keptBetweenScenes());
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("Stray"), std::string::npos);
}

}  // namespace
