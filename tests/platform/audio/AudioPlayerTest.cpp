/*
 * Checks how audio players start, change and end sounds, with a recording output in place of a
 * real device. The fixture builds a world with silent clips and one audio system. A test makes a
 * player through source(), plays clips and advances time with frames(). It then reads two views:
 * plays(), the list of sounds as they were when started, and the output's gain and sounding state,
 * which follow later changes. Keeping these apart matters in most of the tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioPlayer.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/audio/SoundLibrary.hpp"
#include "support/WorldFixture.hpp"

namespace {

using platform::AudioPlayer;
using platform::SoundClip;

// The tests look at names and lengths and not at samples, so zeros will do. The length in seconds
// is what decides when a sound ends, at 0.5 s for "shot", for instance.
SoundClip silence(const std::string& name, double seconds) {
  return SoundClip(name, std::vector<float>(static_cast<std::size_t>(seconds * SoundClip::kSampleRate), 0.0f));
}

// A world with the audio types, a few clips, the audio system and the recording back end; the object
// "Source" (tagged "GameController") carries the audio player the game's sounds go through.
class AudioPlayerTest : public testsupport::WorldFixture {
 protected:
  // Types and the "sound" asset kind are registered before any test builds objects, since the
  // scene JSON names both.
  AudioPlayerTest() {
    platform::registerAudioTypes(types_);
    sounds_.add(silence("shot", 0.5));
    sounds_.add(silence("hit", 0.2));
    sounds_.add(silence("music", 1.0));
    world().addAssetKind("sound", sounds_.lookup());
    system_ = std::make_unique<platform::AudioSystem>(world().objects(), &output_);
    world().addSystem(*system_);
  }
  // The system goes first, while the world whose objects it was given still exists. The world is
  // then released here because it belongs to the base class and would otherwise outlive the clips
  // and the output, which are members of this class.
  ~AudioPlayerTest() override {
    system_.reset();
    world_.reset();
  }

  // The extra fields are pasted directly behind the component's type, so a text that is not empty
  // must begin with a comma.
  AudioPlayer& source(const std::string& fields = "") {
    platform::GameObject& object = *world().buildObjects(platform::Json::parse(
        R"([{"name": "Source", "tag": "GameController", "components": [{"type": "AudioPlayer")" + fields + "}]}]"))[0];
    return *object.getComponent<AudioPlayer>();
  }
  // The lookup result is dereferenced unchecked, so the name must be one of the clips added in the
  // constructor.
  const SoundClip& clip(const std::string& name) { return *sounds_.find(name); }
  const std::vector<platform::HeadlessAudioOutput::Play>& plays() const { return output_.plays(); }

  platform::SoundLibrary sounds_;
  platform::HeadlessAudioOutput output_;
  std::unique_ptr<platform::AudioSystem> system_;
};

TEST_F(AudioPlayerTest, AOneShotPlaysAtThePitchLastSetAndSoDoesTheNextOne) {
  AudioPlayer& player = source();
  // Running one frame leaves the clock at frame 0, which is the number the next play is recorded
  // with; after the second frame it is 1.
  frames(1, 0.1);
  player.setPitch(1.07f);
  player.playOneShot(clip("shot"));
  frames(1, 0.1);
  // Pitch belongs to the player and not to a single shot, so it stays at 1.07 until set again.
  player.playOneShot(clip("hit"));  // a death sound after the last shot: still at the shot's pitch
  player.setPitch(1.0f);
  player.playOneShot(clip("hit"));

  ASSERT_EQ(plays().size(), 3u);
  struct Row {
    std::int64_t frame;
    const char* clip;
    float pitch;
  };
  const Row expected[] = {{0, "shot", 1.07f}, {1, "hit", 1.07f}, {1, "hit", 1.0f}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plays()[i].frame, expected[i].frame);
    EXPECT_EQ(plays()[i].clip, expected[i].clip);
    EXPECT_FLOAT_EQ(plays()[i].pitch, expected[i].pitch);
    EXPECT_FALSE(plays()[i].loop);
  }
  EXPECT_FLOAT_EQ(player.pitch(), 1.0f);
}

TEST_F(AudioPlayerTest, VolumeStaysSetForLaterSoundsAndReachesTheSoundsPlayingNow) {
  AudioPlayer& player = source(R"(, "clip": {"sound": "music"}, "loop": true, "volume": 0.7)");
  ASSERT_TRUE(player.isPlaying());  // played on awake
  player.playOneShot(clip("shot"));
  // Changes the gain of the two sounds already playing but not their recorded volume: the first
  // shot stays listed at 0.7 while its gain drops to 0.3.
  player.setVolume(0.3f);
  player.playOneShot(clip("hit"));
  // The factor multiplies the player's volume for this one sound: 0.3 times 0.5 is 0.15.
  player.playOneShot(clip("hit"), 0.5f);

  ASSERT_EQ(plays().size(), 4u);
  EXPECT_FLOAT_EQ(plays()[0].volume, 0.7f);
  EXPECT_TRUE(plays()[0].loop);
  EXPECT_FLOAT_EQ(plays()[1].volume, 0.7f);
  EXPECT_FLOAT_EQ(plays()[2].volume, 0.3f);
  EXPECT_FLOAT_EQ(plays()[3].volume, 0.15f);
  // The music and the first shot were already playing: their gain followed the volume.
  EXPECT_FLOAT_EQ(output_.gain(plays()[0].source), 0.3f);
  EXPECT_FLOAT_EQ(output_.gain(plays()[1].source), 0.3f);
  EXPECT_FLOAT_EQ(player.volume(), 0.3f);

  // The listener's volume scales the final gain of all sounds on top of their own: 0.3 becomes
  // 0.15, and the half-volume shot goes from 0.15 to 0.075.
  system_->setListenerVolume(0.5f);
  EXPECT_FLOAT_EQ(output_.gain(plays()[0].source), 0.15f);
  EXPECT_FLOAT_EQ(output_.gain(plays()[3].source), 0.075f);
}

TEST_F(AudioPlayerTest, VolumeAndPitchOutsideTheirRangesAreClamped) {
  // Values loaded from a scene go through the same limits as those set in code.
  AudioPlayer& player = source(R"(, "volume": 3, "pitch": -2)");
  EXPECT_FLOAT_EQ(player.volume(), 1.0f);
  EXPECT_FLOAT_EQ(player.pitch(), AudioPlayer::kMinPitch);
  struct Row {
    float set;
    float volume;
    float pitch;
  };
  // Each row sets one number as both volume and pitch. 0.5 lies within both ranges and is kept, -1
  // and 100 end at the limits, and NaN, which has no nearest limit, gives silence and normal
  // pitch.
  const Row table[] = {{0.5f, 0.5f, 0.5f},
                       {-1.0f, 0.0f, AudioPlayer::kMinPitch},
                       {100.0f, 1.0f, AudioPlayer::kMaxPitch},
                       {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.set);
    player.setVolume(row.set);
    player.setPitch(row.set);
    EXPECT_FLOAT_EQ(player.volume(), row.volume);
    EXPECT_FLOAT_EQ(player.pitch(), row.pitch);
  }
}

TEST_F(AudioPlayerTest, OneShotsOverlapEachOtherAndTheOwnClipAndStopEndsOnlyTheOwnClip) {
  // Looping keeps the own clip sounding throughout, so changes in the count come from the calls
  // under test.
  AudioPlayer& player = source(R"(, "clip": {"sound": "music"}, "loop": true)");
  player.playOneShot(clip("shot"));
  player.playOneShot(clip("shot"));
  EXPECT_EQ(output_.soundingCount(), 3u);
  for (const auto& play : plays()) EXPECT_TRUE(output_.sounding(play.source));

  player.stop();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(output_.sounding(plays()[0].source));
  // The two shots go on; stop() reaches just the clip started as the player's own.
  EXPECT_EQ(output_.soundingCount(), 2u);

  player.play();
  // The first play() brings the count from 2 back to 3. The second replaces that sound, so the
  // count stays 3 instead of reaching 4.
  player.play();  // play() restarts the own clip: the previous one stops
  EXPECT_EQ(output_.soundingCount(), 3u);
  EXPECT_TRUE(player.isPlaying());
}

TEST_F(AudioPlayerTest, SoundsEndAfterTheirLengthOverPitchInRealTimeEvenWhilePaused) {
  // Not played on awake, so that the clip starts after the pitch has been set.
  AudioPlayer& player = source(R"(, "clip": {"sound": "hit"}, "playOnAwake": false)");
  frames(1, 0.1);
  player.setPitch(2.0f);
  player.play();                     // 0.2 s at pitch 2: 0.1 s
  player.playOneShot(clip("shot"));  // 0.5 s at pitch 2: 0.25 s
  // Game time stands still from here, yet sounds keep ending. After 0.1 s the clip is over, after
  // 0.2 s the shot still has 0.05 s left, and after 0.3 s it is over as well.
  world().clock().setTimeScale(0.0f);
  frames(1, 0.1);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(output_.soundingCount(), 1u);
  frames(1, 0.1);
  EXPECT_EQ(output_.soundingCount(), 1u);
  frames(1, 0.1);
  EXPECT_EQ(output_.soundingCount(), 0u);
  // The system and the output keep their own counts, and both must let go of ended sounds.
  EXPECT_EQ(system_->soundingCount(), 0u);
}

TEST_F(AudioPlayerTest, ALoopingClipPlaysUntilStoppedAndItsObjectGoingInactiveSilencesEverything) {
  AudioPlayer& player = source(R"(, "clip": {"sound": "hit"}, "loop": true)");
  player.playOneShot(clip("shot"));
  // A full second is five times the clip's 0.2 s, so it is still playing only because it loops.
  // The first shot has ended by now.
  frames(10, 0.1);
  EXPECT_TRUE(player.isPlaying());
  player.playOneShot(clip("shot"));
  player.gameObject().setActive(false);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(output_.soundingCount(), 0u);

  player.playOneShot(clip("shot"));  // an inactive player plays nothing, and says so once
  player.playOneShot(clip("shot"));
  // The looping clip and the two earlier shots make three; the two calls on the inactive player
  // add nothing.
  EXPECT_EQ(plays().size(), 3u);
  EXPECT_EQ(capture_.count(platform::LogLevel::Warning), 1u);

  player.gameObject().setActive(true);  // play on awake again
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(plays().size(), 4u);
}

TEST_F(AudioPlayerTest, AKeptObjectsMusicPlaysOnAcrossASceneLoadWhileTheOldScenesSoundsStop) {
  writeScenes({"Menu", "Game"});
  write("scenes/Menu.json", R"({"objects": [
      {"name": "Music", "tag": "Music",
       "components": [{"type": "AudioPlayer", "clip": {"sound": "music"}, "loop": true}]},
      {"name": "Controller", "components": [{"type": "AudioPlayer"}]}]})");
  write("scenes/Game.json", R"({"objects": []})");
  world().loadData();
  world().startScene();
  platform::GameObject& music = *named("Music");
  // Marks the object to survive the scene change, which also keeps the reference to it usable
  // after the load.
  world().objects().keepBetweenScenes(music);
  named("Controller")->getComponent<AudioPlayer>()->playOneShot(clip("shot"));
  EXPECT_EQ(output_.soundingCount(), 2u);

  world().loadScene("Game");
  // One frame of 0.1 s lets the load take effect. The shot lasts 0.5 s and could not have ended by
  // itself, so its silence comes from the old scene going away.
  frames(1, 0.1);
  EXPECT_EQ(world().sceneName(), "Game");
  EXPECT_TRUE(music.getComponent<AudioPlayer>()->isPlaying());
  EXPECT_EQ(output_.soundingCount(), 1u);
  // The music was started first, as the scene woke, so it is the play at index 0.
  EXPECT_TRUE(output_.sounding(plays()[0].source));
  EXPECT_EQ(plays().size(), 2u);  // no restart, no second copy
}

TEST_F(AudioPlayerTest, TheRecordedPlaysMakeTheStateDumpList) {
  AudioPlayer& player = source();
  // Two frames put the clock at frame 1, the number expected in the entry.
  frames(2, 0.1);
  player.setPitch(0.5f);
  player.playOneShot(clip("shot"));
  EXPECT_EQ(output_.toJson(),
            platform::Json::parse(
                R"([{"frame": 1, "clip": "shot", "object": "Source", "pitch": 0.5, "volume": 1, "loop": false}])"));
}

TEST_F(AudioPlayerTest, WithoutAnOutputSoundsAreStillTrackedAndWithoutASystemTheyAreDropped) {
  // Taken away before the player is built, so that its play on awake already happens without an
  // output.
  system_->setOutput(nullptr);
  AudioPlayer& player = source(R"(, "clip": {"sound": "hit"})");
  EXPECT_TRUE(player.isPlaying());
  EXPECT_TRUE(plays().empty());
  // 0.3 s outlasts the 0.2 s clip: the system ends sounds by its own timing and needs no output
  // for it.
  frames(3, 0.1);
  EXPECT_FALSE(player.isPlaying());

  // The player outlives its system here. Both calls must return without effect, and isPlaying()
  // must not report a sound that nobody tracks.
  system_.reset();
  player.playOneShot(clip("shot"));
  player.play();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(plays().empty());
}

}  // namespace
