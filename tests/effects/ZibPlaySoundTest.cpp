/*
 * Checks when and at what pitch ZibPlaySound plays its clip through an audio player found by tag
 * on another object. startSounder sets up both objects, and the recording back end lists each play
 * with its clip, frame and pitch, which the tests compare with the expected ones. The pitch is
 * written to the shared player itself, so several tests also read it back from there.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects/EffectsFixture.hpp"
#include "effects/ZibPlaySound.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Random.hpp"

namespace {

using platform::AudioPlayer;

// The sound source "Controller" (tagged "GameController", its audio player at pitch 1.3) and the object
// "Sounder" with a ZibPlaySound of the given fields.
class ZibPlaySoundTest : public effectstest::EffectsFixture {
 protected:
  // The default pitch of 1.3 lies outside the 0.9 to 1.1 range, so a player that was never touched
  // can be told from one given a drawn pitch. A non-empty fields string must begin with a comma.
  void startSounder(const std::string& fields,
                    const std::string& source = R"([{"type": "AudioPlayer", "pitch": 1.3}])") {
    start(R"([{"name": "Controller", "tag": "GameController", "components": )" + source + R"(},
        {"name": "Sounder", "components": [{"type": "ZibPlaySound")" +
          fields + "}]}]");
  }
  AudioPlayer& source() { return component<AudioPlayer>("Controller"); }
};

TEST_F(ZibPlaySoundTest, TheSoundPlaysOnceAfterItsDelayAtADrawnPitch) {
  struct Case {
    const char* what;
    const char* delay;
    // The frame in which the play is recorded: a delay of 0.5 s at 0.25 s per frame, counted from
    // frame 0, ends in frame 2.
    std::int64_t frame;
  };
  // Frames of 0.25 s; scene start in frame 0.
  const Case cases[] = {
      {"no delay: at scene start, in the same step", "0", 0},
      {"a negative delay counts as none", "-1", 0},
      {"half a second", "0.5", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startSounder(std::string(R"(, "sound": {"sound": "blip"}, "playDelay": )") + c.delay);
    // Nothing else draws in these frames: the pitch is the next draw from the pitch range.
    const float pitch = platform::Random(objects().random()).range(0.9f, 1.1f);
    // The expected pitch was drawn from a copy of the generator, so the original has not advanced
    // and gives the behaviour the same number. Ten frames last 2.5 s, long enough to reveal a
    // second play.
    frames(10);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "blip");
    EXPECT_EQ(plays()[0].frame, c.frame);
    EXPECT_EQ(plays()[0].pitch, pitch);
    EXPECT_EQ(source().pitch(), pitch);
  }
}

TEST_F(ZibPlaySoundTest, ThePitchStaysSetForLaterSoundsOfOtherBehavioursOnTheSharedPlayer) {
  // With both ends of the range equal, the drawn pitch is exactly 1.25 whatever the generator
  // gives.
  startSounder(R"(, "sound": {"sound": "blip"}, "pitchRange": [1.25, 1.25])");
  frames(2);
  // Another behaviour's sound through the same player, later.
  source().playOneShot(*engine().sounds().find("chime"));
  // The chime is played without setting a pitch, so 1.25 can only be what the blip left on the
  // player.
  ASSERT_EQ(plays().size(), 2u);
  EXPECT_EQ(plays()[1].clip, "chime");
  EXPECT_EQ(plays()[1].pitch, 1.25f);
}

TEST_F(ZibPlaySoundTest, WithoutATagOrAClipNothingPlaysAndThePitchIsLeftAlone) {
  struct Case {
    const char* what;
    const char* fields;
  };
  // Both cases leave a working player under the default tag, so the silence comes from the missing
  // tag or clip and not from the source.
  const Case cases[] = {
      {"empty tag", R"(, "sound": {"sound": "blip"}, "soundSourceTag": "")"},
      {"no clip", R"(, "sound": null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startSounder(c.fields);
    frames(5);
    EXPECT_TRUE(plays().empty());
    // The pitch must not be drawn and set before the clip and tag are known to be there.
    EXPECT_EQ(source().pitch(), 1.3f);
    EXPECT_TRUE(warnings().empty());
  }
}

TEST_F(ZibPlaySoundTest, WithoutPlayOnStartOnlyAStartByNamePlaysIt) {
  startSounder(R"(, "sound": {"sound": "blip"}, "playOnStart": false)");
  // Two seconds of frames show that nothing starts by itself, not even late.
  frames(8);
  EXPECT_TRUE(plays().empty());
  // No frame runs between the message and the check, so the play has to happen inside the send
  // call.
  EXPECT_TRUE(platform::send(object("Sounder"), "PlaySound"));
  ASSERT_EQ(plays().size(), 1u) << "the routine's first step plays at once";
  EXPECT_EQ(plays()[0].clip, "blip");
}

TEST_F(ZibPlaySoundTest, ASourceTagWithoutAnAudioPlayerIsSkippedWithOneWarning) {
  struct Case {
    const char* what;
    const char* fields;
    const char* source;
  };
  // In the first case the controller has a player but a different tag; in the second the tag
  // matches and the component list is empty. source() would throw in the second case, so this test
  // does not call it.
  const Case cases[] = {
      {"no object has the tag", R"(, "sound": {"sound": "blip"}, "soundSourceTag": "Speaker")",
       R"([{"type": "AudioPlayer"}])"},
      {"the tagged object has no audio player", R"(, "sound": {"sound": "blip"})", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startSounder(c.fields, c.source);
    frames(5);
    EXPECT_TRUE(plays().empty());
    // The count is taken after five frames, so a warning repeated in each frame would fail here.
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(errors().empty());
  }
}

}  // namespace
