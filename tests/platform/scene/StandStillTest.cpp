#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/scene/EngineTypes.hpp"
#include "platform/scene/World.hpp"
#include "support/EngineFixture.hpp"

// The game stands still behind a full-screen advertisement: a frame that begins with one up is no frame of
// the game at all, and the advertisement's result reaches the game in the frame it goes on with.
namespace {

using platform::InputEvent;
using platform::ShowResult;

// Counts its updates and routine resumes, and spawns a clone of "Spark" in every update.
class Clockwork final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Clockwork>("Clockwork")
                                               .state("updates", &Clockwork::updates)
                                               .state("resumes", &Clockwork::resumes);
    return info;
  }
  std::int32_t updates = 0;
  std::int32_t resumes = 0;

  void awake() override { startRoutine(Tick()); }
  void update() override {
    ++updates;
    const platform::GameObject* spark = platform::World::of(*this).templates().find("Spark");
    registry().instantiate(*spark);
  }

 private:
  platform::Routine Tick() {
    for (;;) {
      co_await platform::wait(0.05f);
      ++resumes;
    }
  }
};

class StandStillTest : public testsupport::EngineFixture {
 protected:
  StandStillTest() : EngineFixture("standstill", 1.0 / 60.0) {
    data_.copyFromData({"physics.json", "input.json", "sounds"});
    platform::registerEngineTypes(types_);
    types_.add<Clockwork>();
    write("ads.json", R"({"setupFrames": 0, "placements": {"video": {"fill": true, "skippable": true},
        "game_play_banner": {"fill": true}}})");
    write("clips/spin.json", R"({"wrap": "loop", "tracks": {
        "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}})");
    write("templates/Spark.json", R"({"components": []})");
    write("scenes.json", R"({"scenes": ["Field"]})");
    write("scenes/Field.json", R"({"objects": [
      {"name": "Clockwork", "components": [{"type": "Clockwork"}]},
      {"name": "Ball", "transform": {"position": [0, 20, 0]},
       "components": [{"type": "Collider", "shape": "sphere", "size": [0.5, 0.5, 0.5]}, {"type": "RigidBody", "mass": 1}]},
      {"name": "Spinner", "components": [{"type": "AnimationPlayer", "defaultClip": {"clip": "spin"},
                                          "playAutomatically": true}],
       "children": [{"name": "Model"}]}]})");
    buildEngine({});
    engine().ads().setAutomaticOutcome(std::nullopt);
    engine().start();
    engine().ads().initialize("1234567", false);
  }

  // Everything of the game a frame moves.
  struct Moving {
    std::int64_t frame;
    std::int64_t nanos;
    std::int32_t updates;
    std::int32_t resumes;
    std::size_t sparks;
    float ballHeight;
    float spin;
    float toast;
    std::int64_t sampledFrame;
    bool operator==(const Moving&) const = default;
  };
  Moving moving() {
    std::size_t sparks = 0;
    for (const auto& object : objects().objects()) sparks += object->name() == "Spark" ? 1 : 0;
    const Clockwork& clockwork = *named("Clockwork")->getComponent<Clockwork>();
    return {world().clock().frame(),
            world().clock().nowNanos(),
            clockwork.updates,
            clockwork.resumes,
            sparks,
            named("Ball")->transform().position().y,
            named("Model")->transform().localEulerAngles().y,
            engine().toasts().remaining(),
            engine().input().sampledFrame()};
  }

  std::vector<std::string> results;
};

TEST_F(StandStillTest, NothingOfTheGameRunsBehindAnAdvertisementAndItsResultComesWithTheNextFrame) {
  engine().toasts().show("Hello");
  frames(30);
  platform::ShowOptions options;
  options.resultCallback = [this](ShowResult result) {
    results.push_back(std::to_string(world().clock().frame()) + " " + std::string(platform::showResultName(result)));
  };
  engine().ads().show("video", std::move(options));
  const Moving before = moving();

  // A minute of the front end's frames, and input the player gives meanwhile.
  engine().input().post(InputEvent::keyDown(platform::Key::Right));
  int ran = 0;
  for (int i = 0; i < 3600; ++i) ran += engine().frame(1.0 / 60.0) ? 1 : 0;
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(moving(), before);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(engine().input().getAxisRaw("Horizontal"), 0.0f);

  // The player skips; the game goes on with its next frame, which is as long as the front end's frame and
  // hears the result.
  ASSERT_TRUE(engine().ads().completeShow(ShowResult::Skipped));
  EXPECT_TRUE(engine().frame(0.05));
  const Moving after = moving();
  EXPECT_EQ(after.frame, before.frame + 1);
  EXPECT_EQ(after.nanos - before.nanos, platform::Clock::toNanos(0.05));
  EXPECT_EQ(after.updates, before.updates + 1);
  EXPECT_EQ(after.sparks, before.sparks + 1);
  EXPECT_LT(after.ballHeight, before.ballHeight);
  EXPECT_NE(after.spin, before.spin);
  EXPECT_LT(after.toast, before.toast);
  EXPECT_EQ(results, (std::vector<std::string>{std::to_string(after.frame) + " Skipped"}));
  EXPECT_EQ(engine().input().getAxisRaw("Horizontal"), 1.0f) << "input given behind the advertisement arrives now";
  // The banner does not stop the game.
  engine().ads().showBanner("game_play_banner");
  ASSERT_TRUE(engine().ads().banner().visible);
  EXPECT_TRUE(engine().frame(1.0 / 60.0));
  EXPECT_EQ(moving().frame, after.frame + 1);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);
}

// The simulated service's own frames go on while the game stands: an automatic outcome after showFrames
// ends the advertisement after that many frames of the front end, and the game goes on in the same call.
TEST_F(StandStillTest, AnAutomaticOutcomeCountsTheFramesTheGameStandsStill) {
  write("ads.json", R"({"setupFrames": 0, "showFrames": 3, "placements": {"video": {"fill": true}}})");
  buildEngine({});
  engine().start();
  engine().ads().initialize("1234567", false);
  frames(2);
  engine().ads().show("video");
  const std::int64_t shownIn = world().clock().frame();
  std::vector<bool> ran;
  for (int i = 0; i < 5; ++i) ran.push_back(engine().frame(1.0 / 60.0));
  EXPECT_EQ(ran, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(world().clock().frame(), shownIn + 2);
  // The result is recorded at the frame the game went on with.
  EXPECT_EQ(engine().ads().requests().back().operation, "result");
  EXPECT_EQ(engine().ads().requests().back().frame, shownIn + 1);
}

}  // namespace
