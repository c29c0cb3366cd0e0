// Costs of the animation and audio components per frame: advancing and posing many animation players
// (one clip, and a cross-fade between two), a one-shot per frame through the audio system (a whole frame of
// an otherwise empty world), and synthesizing a sound recipe. Scenes are built before the timed loop; only the
// operation named in the title is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/animation/AnimationLibrary.hpp"
#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/audio/SoundRecipe.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/World.hpp"

namespace {

using platform::AnimationClip;

// Position and rotation end on the values they start with, so the 0.8 s loop closes without a
// jump. Colour ends at half green and blue but starts white, so it snaps back at each wrap. Only
// `height` differs between the two clips made from this.
AnimationClip walkClip(const std::string& name, float height) {
  AnimationClip::Tracks tracks;
  tracks.position = {{0.0f, {0, 0, 0}}, {0.4f, {0, height, 0}}, {0.8f, {0, 0, 0}}};
  tracks.rotation = {{0.0f, {0, 0, -4}}, {0.4f, {0, 0, 4}}, {0.8f, {0, 0, -4}}};
  tracks.color = {{0.0f, {1, 1, 1, 1}}, {0.8f, {1, 0.5f, 0.5f, 1}}};
  return AnimationClip(name, AnimationClip::Wrap::Loop, tracks);
}

// A world with `count` objects, each with a model child and an animation player holding "walk" and "run".
struct AnimatedScene {
  explicit AnimatedScene(int count) {
    platform::registerAnimationTypes(types);
    clips.add(walkClip("walk", 0.1f));
    clips.add(walkClip("run", 0.3f));
    // The scene comes from JSON built in memory below, so the data path need not name a real
    // folder.
    world = std::make_unique<platform::World>(log, types, "/nonexistent");
    // Has to come before buildObjects, whose JSON refers to clips by name.
    world->addAssetKind("clip", clips.lookup());
    system = std::make_unique<platform::AnimationSystem>(world->objects());
    world->addSystem(*system);
    platform::Json objects = platform::Json::array();
    for (int i = 0; i < count; ++i) {
      objects.push_back(
          {{"name", "Enemy" + std::to_string(i)},
           {"components",
            {{{"type", "AnimationPlayer"}, {"clips", {{{"clip", "run"}}}}, {"defaultClip", {{"clip", "walk"}}}}}},
           {"children", {{{"name", "Model"}}}}});
    }
    for (platform::GameObject* object : world->buildObjects(objects)) {
      players.push_back(object->getComponent<platform::AnimationPlayer>());
    }
    // One untimed frame, so that first-frame work stays out of the measurements.
    world->frame(1.0 / 60.0);
  }
  // The system was built on the world's objects, so it goes before the world does.
  ~AnimatedScene() {
    system.reset();
    world.reset();
  }

  // The world is built with the log and the types; declared ahead of it, they are destroyed after
  // it.
  platform::Log log;
  platform::TypeRegistry types;
  platform::AnimationLibrary clips;
  std::unique_ptr<platform::World> world;
  std::unique_ptr<platform::AnimationSystem> system;
  // Borrowed pointers, valid only while `world` lives.
  std::vector<platform::AnimationPlayer*> players;
};

void BM_AnimationAdvanceOneClip(benchmark::State& state) {
  AnimatedScene scene(static_cast<int>(state.range(0)));
  // Calls the system's phase directly, so the rest of a world frame is not in the figure.
  for (auto _ : state) scene.system->afterRoutines();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationAdvanceOneClip)->Arg(100)->Arg(1000);

void BM_AnimationCrossFadeAndAdvance(benchmark::State& state) {
  AnimatedScene scene(static_cast<int>(state.range(0)));
  // Starts true because the default clip is "walk". Flipping it after each pass means every
  // request names a different clip from the previous one: run, walk, run. The fade requests are
  // timed along with the advance.
  bool toRun = true;
  for (auto _ : state) {
    for (platform::AnimationPlayer* player : scene.players) player->crossFade(toRun ? "run" : "walk");
    toRun = !toRun;
    scene.system->afterRoutines();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationCrossFadeAndAdvance)->Arg(100)->Arg(1000);

void BM_AudioOneShotAndRetire(benchmark::State& state) {
  platform::Log log;
  platform::TypeRegistry types;
  platform::registerAudioTypes(types);
  // Silent samples: 4410 at 44100 per second is 0.1 s. The clip and the output are declared before
  // the world and the audio system, so they outlive both.
  platform::SoundClip shot("shot", std::vector<float>(4410, 0.0f));
  platform::HeadlessAudioOutput output;
  auto world = std::make_unique<platform::World>(log, types, "/nonexistent");
  auto system = std::make_unique<platform::AudioSystem>(world->objects(), &output);
  world->addSystem(*system);
  platform::GameObject& source = *world->buildObjects(
      platform::Json::parse(R"([{"name": "Source", "components": [{"type": "AudioPlayer"}]}])"))[0];
  auto& player = *source.getComponent<platform::AudioPlayer>();
  world->frame(1.0 / 60.0);
  for (auto _ : state) {
    player.playOneShot(shot);
    world->frame(1.0 / 60.0);  // the shot lasts 0.1 s: about six play at once
    // The list of plays grows as the loop runs. Emptying it past 4096 entries bounds its memory,
    // with the clock stopped so the clearing is not charged to a frame.
    if (output.plays().size() > 4096) {
      state.PauseTiming();
      output.clear();
      state.ResumeTiming();
    }
  }
  // Must be read before the system is reset below.
  state.counters["sounding"] = static_cast<double>(system->soundingCount());
  system.reset();
  world.reset();
}
BENCHMARK(BM_AudioOneShotAndRetire);

void BM_SynthesizeRecipe(benchmark::State& state) {
  platform::SoundRecipe recipe = platform::SoundRecipe::fromJson(platform::Json::parse(R"({
      "duration": 0.25, "volume": 0.8, "seed": 11, "layers": [
        {"wave": "noise", "frequency": 6000, "sweepTo": 1500, "volume": 0.7, "decay": 0.15, "sustain": 0.1},
        {"wave": "sine", "frequency": 160, "sweepTo": 60, "volume": 0.8, "attack": 0.003, "decay": 0.2},
        {"wave": "triangle", "frequency": 420, "sweepTo": 220, "volume": 0.3, "duration": 0.08}]})"),
                                                                 "bench");
  // Parsing happened once above; DoNotOptimize keeps the unused result from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(recipe.synthesize("hit"));
  // Counts samples as items: 0.25 s at 44100 per second is 11025. A change to the recipe's
  // duration needs the same change here.
  state.SetItemsProcessed(state.iterations() * 11025);
}
BENCHMARK(BM_SynthesizeRecipe);

}  // namespace

BENCHMARK_MAIN();
