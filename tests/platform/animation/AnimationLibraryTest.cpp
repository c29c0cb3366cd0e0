/*
 * Writes small clip JSON files into a temporary folder, loads that folder into an animation
 * library and checks what comes out. Good clips are found by file name without extension and
 * sampled at times whose values can be worked out by hand. Bad clips go through one parameterized
 * test, which expects a load error carrying the file, the path inside the JSON and a reason. A
 * last test loads the game's own clip folder, so a broken data file fails here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/AnimationLibrary.hpp"
#include "platform/core/LoadContext.hpp"

namespace {

using platform::AnimationClip;
using platform::AnimationLibrary;

class AnimationLibraryTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and a per-process counter, so parallel test processes and
  // successive tests in one process don't share files. The removal before creation clears what an
  // earlier process with the same id may have left.
  AnimationLibraryTest() {
    static int counter = 0;
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("lanefire-clips-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~AnimationLibraryTest() override { std::filesystem::remove_all(folder_); }
  // The stream is a temporary, so it is flushed and closed when the statement ends, before a later
  // load() reads the folder.
  void write(const std::string& file, const std::string& text) { std::ofstream(folder_ / file) << text; }

  std::filesystem::path folder_;
};

TEST_F(AnimationLibraryTest, LoadsEveryClipOfTheFolderUnderItsFileNameAndSamplesLinearly) {
  write("bob.json", R"({"wrap": "loop", "tracks": {
      "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}, {"time": 1, "value": [0, 0, 0]}],
      "color": [{"time": 0, "value": "#ff0000"}, {"time": 1, "value": [0, 0, 1]}]}})");
  // No "wrap" entry here, and the loops() check below expects false: a clip plays once unless its
  // data says otherwise.
  write("pop.json", R"({"length": 2, "tracks": {"scale": [{"time": 0, "value": [0, 0, 0]},
                                                           {"time": 1, "value": [1, 1, 1]}]}})");
  // The size check of 2 shows that this file is skipped rather than reported as a broken clip.
  write("notes.txt", "not a clip");
  AnimationLibrary library;
  library.load(folder_.string());
  ASSERT_EQ(library.size(), 2u);

  const AnimationClip& bob = *library.find("bob");
  EXPECT_TRUE(bob.loops());
  EXPECT_FLOAT_EQ(bob.length(), 1.0f);
  // 0.25 lies halfway between the keys at 0 (y 0) and 0.5 (y 1), giving 0.5; 0.75 gives the same
  // on the way down.
  EXPECT_FLOAT_EQ(bob.sample(0.25f).position.y, 0.5f);
  EXPECT_FLOAT_EQ(bob.sample(0.75f).position.y, 0.5f);
  // The two colour keys use both accepted spellings, hex text and a number list. Halfway, red has
  // fallen from 1 to 0.5 and blue has risen from 0 to 0.5.
  EXPECT_FLOAT_EQ(bob.sample(0.5f).color.r, 0.5f);
  EXPECT_FLOAT_EQ(bob.sample(0.5f).color.b, 0.5f);
  EXPECT_EQ(bob.sample(0.5f).scale, platform::Vec3(1.0f));  // no scale track: at rest

  const AnimationClip& pop = *library.find("pop");
  EXPECT_FALSE(pop.loops());
  EXPECT_FLOAT_EQ(pop.length(), 2.0f);  // the declared length, past the last keyframe
  // Outside the keyframes the nearest one holds: 1.5 is past the last key at 1, and -1 is before
  // the first key at 0.
  EXPECT_EQ(pop.sample(1.5f).scale, platform::Vec3(1.0f));
  EXPECT_EQ(pop.sample(-1.0f).scale, platform::Vec3(0.0f));

  auto lookup = library.lookup();
  EXPECT_EQ(lookup("clip", "bob"), &bob);
  // The asset kind must match as well as the name, so a clip isn't handed out where a sound is
  // asked for.
  EXPECT_EQ(lookup("sound", "bob"), nullptr);
  EXPECT_EQ(lookup("clip", "missing"), nullptr);
}

TEST_F(AnimationLibraryTest, EqualKeyTimesMakeAJump) {
  // Two keys share the time 0.5, one closing the stretch at x 0 and one opening the stretch at x
  // 1, so there is no span to interpolate across.
  write("step.json", R"({"tracks": {"position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]},
                                                  {"time": 0.5, "value": [1, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}})");
  AnimationLibrary library;
  library.load(folder_.string());
  const AnimationClip& step = *library.find("step");
  EXPECT_FLOAT_EQ(step.sample(0.49f).position.x, 0.0f);
  EXPECT_FLOAT_EQ(step.sample(0.51f).position.x, 1.0f);
}

// One broken clip text and the error it must give. The path is compared exactly, the reason only
// as a part of the message, and the name becomes the test's suffix.
struct BadClip {
  const char* what;
  const char* text;
  const char* path;
  const char* reason;
};

class AnimationLibraryBadClipTest : public AnimationLibraryTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(AnimationLibraryBadClipTest, IsALoadErrorNamingFileAndPathAndLoadsNothingOfTheFolder) {
  const BadClip& bad = GetParam();
  // A valid clip beside the broken one: the final size of zero shows that one error keeps the
  // whole folder out of the library.
  write("a_good.json", R"({"tracks": {}})");
  write("broken.json", bad.text);
  AnimationLibrary library;
  try {
    library.load(folder_.string());
    FAIL() << "the bad clip loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_NE(error.file().find("broken.json"), std::string::npos);
    EXPECT_EQ(error.path(), bad.path);
    EXPECT_NE(error.reason().find(bad.reason), std::string::npos) << error.what();
  }
  EXPECT_EQ(library.size(), 0u);
}

// Paths count keyframes from zero, so "/tracks/scale/1/time" is the second key, whose 0.5 comes
// after 1. An empty path means the fault concerns the document as a whole.
INSTANTIATE_TEST_SUITE_P(
    Clips, AnimationLibraryBadClipTest,
    ::testing::Values(
        BadClip{"Syntax", "{\"tracks\": {\n  \"position\": [}", "", "invalid JSON at line 2"},
        BadClip{"NotAnObject", "[]", "", "expected a clip object"},
        BadClip{"UnknownEntry", R"({"speed": 2})", "/speed", "unknown clip entry"},
        BadClip{"UnknownWrap", R"({"wrap": "pingpong"})", "/wrap", "unknown wrap mode \"pingpong\""},
        BadClip{"NegativeLength", R"({"length": -1})", "/length", "cannot be negative"},
        BadClip{"UnknownTrack", R"({"tracks": {"opacity": []}})", "/tracks/opacity", "unknown track"},
        BadClip{"KeyOutOfOrder",
                R"({"tracks": {"scale": [{"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}})",
                "/tracks/scale/1/time", "time order"},
        BadClip{"KeyPastLength", R"({"length": 1, "tracks": {"rotation": [{"time": 2, "value": [0, 0, 0]}]}})",
                "/tracks/rotation", "past the clip's length"},
        BadClip{"ValueShape", R"({"tracks": {"position": [{"time": 0, "value": [0, 1]}]}})", "/tracks/position/0/value",
                "expected [x, y, z]"},
        BadClip{"BadColour", R"({"tracks": {"color": [{"time": 0, "value": "red"}]}})", "/tracks/color/0/value",
                "expected a colour"},
        BadClip{"KeyWithoutTime", R"({"tracks": {"position": [{"value": [0, 0, 0]}]}})", "/tracks/position/0",
                "needs a \"time\""},
        BadClip{"KeyExtraEntry", R"({"tracks": {"position": [{"time": 0, "value": [0, 0, 0], "ease": "in"}]}})",
                "/tracks/position/0/ease", "unknown keyframe entry"}),
    [](const auto& info) { return std::string(info.param.what); });

// The build must define LANEFIRE_DATA_DIR as a string literal. An exception from load() fails the
// test, and the size check catches a folder without clips.
TEST(AnimationLibraryDataTest, TheShippedClipsLoad) {
  AnimationLibrary library;
  library.load(std::string(LANEFIRE_DATA_DIR) + "/clips");
  EXPECT_GT(library.size(), 0u);
}

}  // namespace
