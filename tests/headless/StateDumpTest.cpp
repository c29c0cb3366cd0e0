/*
 * Runs one headless session to its end and compares the JSON state dump it leaves behind with
 * values worked out by hand. Reporter, a behaviour added to the game's types for this test, acts
 * on chosen frames so that the parts of the dump have something to show. sceneObjects() supplies
 * the matching scene, whose object order fixes the indices used in the checks. The test writes
 * scene and input files first, runs until Reporter quits, and then reads the dump back from disk.
 * The constants, the scene and the expectations depend on each other, so a change to one usually
 * needs a change to the others.
 */
#include <gtest/gtest.h>

#include "actors/ZibEnemy.hpp"
#include "headless/HeadlessFixture.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/ui/Toasts.hpp"

namespace {

using headlesstest::DataFolder;
using headlesstest::Json;

// Frames count from 0, so quitting here gives 206 frames and, at one sound a frame, 206 plays.
// That is six more than the 200 the dump lists, which is why its first listed play is from frame
// 6.
constexpr std::int32_t kQuitAt = 205;

// Leaves a trace in every part of the dump: a reference kept and one whose object it removes, toasts with a
// repeat, addresses, a sound every frame, log lines past what the dump keeps, and a quit.
class Reporter final : public platform::Behaviour {
 public:
  // The names given here are the keys used outside the class: the scene sets "keep" and "gone" by
  // them, and the dump writes all three members under them. Renaming one means changing the scene
  // and the checks too.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Reporter>("Reporter")
                                               .field("keep", &Reporter::keep)
                                               .field("gone", &Reporter::gone)
                                               .state("frames", &Reporter::frames);
    return info;
  }
  platform::Ref<platform::GameObject> keep;
  platform::Ref<platform::GameObject> gone;
  // Counted separately from the clock, so the dump can show that update() ran once in each frame,
  // the quitting one included: 206 at the end.
  std::int32_t frames = 0;

  void update() override {
    const std::int64_t frame = clock().frame();
    ++frames;
    // Done in the first frame, so the object is long gone when the dump is written and the
    // reference to it has to come out as null. The speed set here differs from the usual 1, so the
    // dump must be reading the live clip state.
    if (frame == 0) {
      destroy(*gone);
      platform::GameObject* model = registry().find("Spinner");
      model->getComponent<platform::AnimationPlayer>()->setSpeed("pickup_spin", 2.0f);
    }
    platform::Toasts& toasts = *registry().service<platform::Toasts>();
    // Frames 1 and 2 show the same text back to back and fold into one entry with a count of 2.
    // The "Level 2" of frame 3 breaks the run, so the "Saved" of frame 4 starts a new entry
    // instead of raising the first one's count.
    if (frame == 1 || frame == 2 || frame == 4) toasts.show("Saved");
    if (frame == 3) toasts.show("Level 2");
    if (frame == 2) {
      auto& system = *registry().service<platform::SystemServices>();
      // One address of each outcome: the web address ends up under "opened", the file address
      // under "refused", and the refusal also adds a warning to the log counts checked later.
      system.openAddress("https://example.org/store");
      system.openAddress("file:///etc/passwd");
    }
    auto& audio = *gameObject().getComponent<platform::AudioPlayer>();
    // The clip comes from the scene, where playOnAwake is false; a sound started on awake would
    // add one to the play count and break the one-per-frame arithmetic.
    audio.playOneShot(audio.clip);
    if (frame == kQuitAt) {
      for (int i = 0; i < 250; ++i) log().info("line " + std::to_string(i));
      log().warning("last warning");
      log().error("last error");
      registry().service<platform::SystemServices>()->quit();
    }
  }
};

// Objects are listed in the dump parent first, then children, in the order written here. With
// "Doomed" removed, "Holder" is index 1, "Target" 2, "Ball" 3 and so on to "Small" at 10.
// Inserting an object shifts the indices the test uses. The nested transforms are there to tell
// world values from local ones.
Json sceneObjects() {
  return Json::parse(R"([
    {"name": "Reporter", "components": [
      {"type": "AudioPlayer", "clip": {"sound": "click"}, "pitch": 1.5, "volume": 0.5,
       "playOnAwake": false},
      {"type": "Reporter", "keep": {"ref": "Target"}, "gone": {"ref": "Doomed"}}]},
    {"name": "Doomed", "tag": "Finish"},
    {"name": "Holder", "transform": {"position": [10, 0, 0]},
     "children": [{"name": "Target", "tag": "Respawn", "transform": {"position": [1, 2, 3]}}]},
    {"name": "Ball", "transform": {"position": [0, 5, 0]}, "components": [
      {"type": "Collider", "shape": "sphere", "size": [1, 1, 1]}, {"type": "RigidBody", "mass": 1}]},
    {"name": "Spinner", "components": [
      {"type": "AnimationPlayer", "clips": [{"clip": "pickup_spin"}], "defaultClip": {"clip": "pickup_spin"}},
      {"type": "Animator", "defaultState": "Spin", "states": [{"state": "Spin", "clip": {"clip": "pickup_spin"}}],
       "parameters": [{"name": "Health", "value": 3}]}],
     "children": [{"name": "Model"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "offset": [540, 310],
         "size": [200, 100]},
        {"type": "Image", "color": [1, 0, 0, 1], "fillAmount": 0.25}, {"type": "Button"}]},
      {"name": "Title", "components": [{"type": "Text", "text": "Lanefire"}]}]},
    {"name": "Big", "transform": {"scale": [2, 1, 0.5]},
     "children": [{"name": "Small", "transform": {"scale": [1, 3, 0.5]}}]}
  ])");
}

// Returns a reference into the given object, so that object must outlive the result. With several
// components of one type the first is returned.
const Json& componentOf(const Json& object, const std::string& type) {
  for (const Json& component : object["components"]) {
    if (component["type"] == type) return component;
  }
  // Static so that the reference returned for a missing type stays valid after the call; the
  // checks on it then compare against an empty value.
  static const Json none;
  return none;
}

TEST(HeadlessDump, HoldsEveryPartOfTheFinalState) {
  // The enemies' walk multiplier belongs to their class, not to a scene: the dump reads the shared value.
  struct Restore {
    // A destructor runs even when an ASSERT leaves the test early, so later tests in the same
    // process do not inherit the changed multiplier. Being declared first, it runs after the
    // runner is destroyed.
    ~Restore() { Quorrel::ZibEnemy::speedMultiplier = 1.0f; }
  } restore;
  Quorrel::ZibEnemy::speedMultiplier = 0.25f;
  DataFolder data;
  data.scene("Report", sceneObjects());
  // Tab gives the first control the focus.
  data.write("timeline.json",
             R"([{"frame": 6, "key": "Tab", "down": true}, {"frame": 7, "key": "Tab", "down": false}])");
  // Before the runner, which writes to it until the engine is gone.
  platform::LogCapture quiet;
  // The 1000 frames are an upper limit that the quit at frame 205 undercuts. If the quit were
  // ignored, the run would still end, and the frame check would fail instead of the test hanging.
  HeadlessRunner runner(headlesstest::commandLine({"--headless", "--frames", "1000", "--data", data.path(), "--input",
                                                   data.path("timeline.json"), "--dump-state", data.path("dump.json"),
                                                   "--log-tail", "200"}),
                        headlesstest::gameTypesWith<Reporter>());
  runner.log().addSink(quiet);
  // Fatal on failure, because without a completed run there may be no dump to parse.
  ASSERT_EQ(runner.run(), 0) << runner.error();
  const Json dump = Json::parse(DataFolder::read(data.path("dump.json")));

  std::vector<std::string> keys;
  // The whole key list is compared, in alphabetical order, so a section added to or dropped from
  // the dump fails here until the list is updated.
  for (const auto& [key, value] : dump.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ads", "enemySpeedMultiplier", "frame", "log", "objects", "opened",
                                            "platform", "quit", "refused", "scene", "sceneLoads", "selected",
                                            "settings", "sounds", "time", "timeScale", "toasts", "toastsDropped"}));
  EXPECT_EQ(dump["scene"], "Report");
  // The quitting frame is the last one run.
  EXPECT_EQ(dump["frame"], kQuitAt + 1);
  EXPECT_EQ(dump["quit"], true);
  EXPECT_EQ(dump["timeScale"], 1.0);
  // The starting scene is loaded before frame 0, which the dump marks as frame -1.
  EXPECT_EQ(dump["sceneLoads"], Json::parse(R"([{"frame": -1, "scene": "Report"}])"));
  EXPECT_EQ(dump["enemySpeedMultiplier"], 0.25);

  // Objects in creation order, the removed one gone; references by the name of their object, or null.
  std::vector<std::string> names;
  for (const Json& object : dump["objects"]) names.push_back(object["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Reporter", "Holder", "Target", "Ball", "Spinner", "Model", "Canvas",
                                             "Play", "Title", "Big", "Small"}));
  const Json& objects = dump["objects"];
  const Json& reporter = componentOf(objects[0], "Reporter");
  EXPECT_EQ(reporter["keep"], "Target");
  EXPECT_EQ(reporter["gone"], nullptr);
  EXPECT_EQ(reporter["frames"], kQuitAt + 1);
  EXPECT_EQ(objects[2]["tag"], "Respawn");
  EXPECT_EQ(objects[2]["active"], true);
  // The parent's (10, 0, 0) plus its own (1, 2, 3) gives (11, 2, 3).
  EXPECT_EQ(objects[2]["position"], Json::parse("[11, 2, 3]"));  // world position
  EXPECT_EQ(objects[2]["rotation"], Json::parse("[0, 0, 0]"));
  EXPECT_EQ(objects[2]["scale"], Json::parse("[1, 1, 1]"));
  EXPECT_EQ(objects[10]["scale"], Json::parse("[2, 3, 0.25]"));  // world scale, the parent's times its own

  // Built-in components with their state.
  const Json& audio = componentOf(objects[0], "AudioPlayer");
  EXPECT_EQ(audio["pitch"], 1.5);
  EXPECT_EQ(audio["volume"], 0.5);
  // The ball starts at rest and falls, so a negative vertical speed is enough to show that live
  // physics state is dumped. The exact speed is not pinned here.
  EXPECT_LT(componentOf(objects[3], "RigidBody")["velocity"][1].get<double>(), 0.0);
  const Json& clips = componentOf(objects[4], "AnimationPlayer");
  EXPECT_EQ(clips["playing"], "pickup_spin");
  ASSERT_EQ(clips["clipStates"].size(), 1u) << clips;
  EXPECT_EQ(clips["clipStates"][0]["clip"], "pickup_spin");
  EXPECT_EQ(clips["clipStates"][0]["speed"], 2.0);
  const Json& animator = componentOf(objects[4], "Animator");
  EXPECT_EQ(animator["currentState"], "Spin");
  EXPECT_EQ(animator["parameters"], Json::parse(R"([{"name": "Health", "value": 3}])"));
  EXPECT_EQ(componentOf(objects[7], "Image")["fillAmount"], 0.25);
  EXPECT_EQ(componentOf(objects[7], "Image")["color"], Json::parse("[1, 0, 0, 1]"));
  EXPECT_EQ(componentOf(objects[8], "Text")["text"], "Lanefire");
  // "Play" carries the scene's one Button, so the Tab pressed at frame 6 can land on no other
  // control.
  EXPECT_EQ(dump["selected"], "Play");

  // Toasts in order with a run of repeats folded; the last 200 sounds of all those played, each with the
  // object whose audio player played it.
  EXPECT_EQ(dump["toasts"], Json::parse(R"([{"text": "Saved", "frame": 1, "lastFrame": 2, "count": 2},
                                            {"text": "Level 2", "frame": 3, "lastFrame": 3, "count": 1},
                                            {"text": "Saved", "frame": 4, "lastFrame": 4, "count": 1}])"));
  // The count covers the plays that were dropped from the list as well: 206 counted, 200 listed,
  // from frame 6 to frame 205.
  EXPECT_EQ(dump["sounds"]["count"], kQuitAt + 1);
  const Json& plays = dump["sounds"]["plays"];
  ASSERT_EQ(plays.size(), 200u);
  EXPECT_EQ(plays[0], Json::parse(R"({"frame": 6, "clip": "click", "object": "Reporter", "pitch": 1.5,
                                       "volume": 0.5, "loop": false})"));
  EXPECT_EQ(plays[199]["frame"], kQuitAt);

  // Line counts by level over the whole run, and the last 200 lines (as --log-tail asks) with their frames.
  const Json& log = dump["log"];
  // A lower bound, since the engine may write info lines of its own besides Reporter's 250.
  EXPECT_GE(log["info"].get<int>(), 250);
  std::string warnings;
  // Collected for the failure messages below, so that a wrong count shows which lines were
  // written.
  for (const platform::LogLine& line : quiet.lines()) {
    if (line.level != platform::LogLevel::Info) warnings += line.text + "\n";
  }
  // The refused address is one of the warnings.
  EXPECT_EQ(log["warning"], 2) << warnings;
  EXPECT_EQ(log["error"], 1) << warnings;
  ASSERT_EQ(log["lines"].size(), 200u);
  // Of the 200 lines kept, the last two are the warning and the error, which leaves 198 numbered
  // ones: 52 to 249.
  EXPECT_EQ(log["lines"][0], Json::parse(R"({"frame": 205, "level": "info", "text": "line 52"})"));
  EXPECT_EQ(log["lines"][198], Json::parse(R"({"frame": 205, "level": "warning", "text": "last warning"})"));
  EXPECT_EQ(log["lines"][199], Json::parse(R"({"frame": 205, "level": "error", "text": "last error"})"));

  EXPECT_EQ(dump["opened"], Json::parse(R"(["https://example.org/store"])"));
  EXPECT_EQ(dump["refused"], Json::parse(R"(["file:///etc/passwd"])"));
}

}  // namespace
