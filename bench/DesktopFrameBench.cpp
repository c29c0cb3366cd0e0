// The desktop game's frame rate, start-up time and peak memory on a game scene of 50 enemies at 1280 × 720.
// Run it on a display; under Xvfb with Mesa's software renderer on two cores:
//
//   xvfb-run -a -s "-screen 0 1600x900x24" env LP_NUM_THREADS=2 taskset -c 0,1 build/test/DesktopFrameBench
//
// BM_GameFrame times one whole frame of the window: the engine's frame (animation of the 50 walkers
// included), the drawing of the scene and the interface, and the buffer swap, with vsync off. BM_StartUp
// starts the real game on the same scene, time and again (two frames each), and reports when its first
// frame was drawn (measured by the game from the moment the kernel started the process) and its peak
// resident memory, both from the game's own log.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/SdlWindow.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Engine.hpp"
#include "render/AdPresenter.hpp"
#include "render/FontSet.hpp"
#include "render/FrameRenderer.hpp"
#include "session/GameTypes.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json mesh(const char* shape, Json size, const char* colour) {
  return {{"type", "MeshRenderer"}, {"shape", shape}, {"size", size}, {"color", colour}};
}

Json rect(Json anchor, Json offset, Json size) {
  return {{"type", "UiRect"}, {"anchorMin", anchor}, {"anchorMax", anchor},
          {"pivot", anchor},  {"offset", offset},    {"size", size}};
}

// The game screen as the game builds it: a camera behind the player looking down five lanes, ground and
// lanes, the player, 50 enemies walking (a body and a head on a model child swayed by a clip), and a HUD of
// rich-text labels, a fill bar and buttons.
Json swarmScene() {
  Json objects = Json::array();
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"transform", {{"position", {0, 6, -8}}, {"rotation", {25, 0, 0}}}},
                     {"components", Json::array({{{"type", "Camera"}}})}});
  objects.push_back({{"name", "Ground"},
                     {"transform", {{"position", {0, 0, 20}}}},
                     {"components", Json::array({mesh("plane", {40, 1, 60}, "#3d4a3a")})}});
  for (int lane = 0; lane < 5; ++lane) {
    objects.push_back({{"name", "Lane"},
                       {"transform", {{"position", {-4 + 2 * lane, 0.01, 20}}}},
                       {"components", Json::array({mesh("box", {1.6, 0.02, 40}, "#6b6f78")})}});
  }
  objects.push_back(
      {{"name", "Player"},
       {"components", Json::array()},
       {"children", Json::array({{{"name", "Model"},
                                  {"transform", {{"position", {0, 0.9, 0}}}},
                                  {"components", Json::array({mesh("capsule", {0.8, 1.8, 0.8}, "#4fc36b")})}}})}});
  for (int i = 0; i < 50; ++i) {
    float x = static_cast<float>(-4 + 2 * (i % 5));
    float z = 4.0f + static_cast<float>(i / 5) * 3.6f;
    Json head = {{"name", "Head"},
                 {"transform", {{"position", {0, 0.75, 0}}}},
                 {"components", Json::array({mesh("sphere", {0.6, 0.6, 0.6}, "#f0c090")})}};
    Json model = {{"name", "Model"},
                  {"transform", {{"position", {0, 0.7, 0}}}},
                  {"components", Json::array({mesh("capsule", {0.7, 1.4, 0.7}, "#c04040")})},
                  {"children", Json::array({head})}};
    objects.push_back({{"name", "Enemy"},
                       {"transform", {{"position", {x, 0, z}}, {"rotation", {0, 180, 0}}}},
                       {"components", Json::array({{{"type", "AnimationPlayer"},
                                                    {"defaultClip", {{"clip", "grunt_walk"}}},
                                                    {"playAutomatically", true}}})},
                       {"children", Json::array({model})}});
  }
  Json hud = Json::array();
  const char* labels[] = {"<b>SCORE</b> 000120", "LEVEL 3", "<color=#7fd3ff>0042</color>",
                          "<color=#ffd34f>0315</color>"};
  for (int i = 0; i < 4; ++i) {
    hud.push_back({{"name", "Label"},
                   {"components", Json::array({rect({0, 1}, {20 + 300 * i, -20}, {280, 50}),
                                               {{"type", "RichText"}, {"text", labels[i]}, {"fontSize", 32}}})}});
  }
  hud.push_back(
      {{"name", "Progress"},
       {"components",
        Json::array({rect({0.5, 1}, {0, -90}, {600, 20}),
                     {{"type", "Image"}, {"color", "#2659e6"}, {"fillMethod", "Horizontal"}, {"fillAmount", 0.4}}})}});
  for (int i = 0; i < 3; ++i) {
    hud.push_back({{"name", "Button"},
                   {"components", Json::array({rect({1, 0}, {-20 - 150 * i, 20}, {130, 130}),
                                               {{"type", "Image"}, {"color", "#ffffff80"}},
                                               {{"type", "Button"}}})},
                   {"children", Json::array({{{"name", "Text"},
                                              {"components", Json::array({{{"type", "Text"},
                                                                           {"text", "FIRE"},
                                                                           {"fontSize", 28},
                                                                           {"alignment", "MiddleCenter"}}})}}})}});
  }
  objects.push_back({{"name", "Hud"}, {"components", Json::array({{{"type", "Canvas"}}})}, {"children", hud}});
  return {{"objects", objects}};
}

// A data folder with the game's set-up files and the swarm as its only scene; made once per process and
// removed when it ends.
class SwarmData {
 public:
  SwarmData() : root_(fs::temp_directory_path() / ("lanefire-bench-" + std::to_string(::getpid()))) {
    fs::path data = root_ / "data";
    fs::create_directories(data / "scenes");
    for (const auto& entry : fs::directory_iterator(LANEFIRE_DATA_DIR)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != "scenes.json") {
        fs::copy_file(entry.path(), data / entry.path().filename());
      }
    }
    for (const char* sub : {"clips", "sounds"}) {
      fs::copy(fs::path(LANEFIRE_DATA_DIR) / sub, data / sub, fs::copy_options::recursive);
    }
    std::ofstream(data / "scenes.json") << R"({"scenes": ["Swarm"]})";
    std::ofstream(data / "scenes" / "Swarm.json") << swarmScene().dump();
    folder_ = data.string();
  }
  ~SwarmData() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  SwarmData(const SwarmData&) = delete;
  SwarmData& operator=(const SwarmData&) = delete;
  const std::string& folder() const { return folder_; }

 private:
  fs::path root_;
  std::string folder_;
};

const std::string& swarmData() {
  static const SwarmData data;
  return data.folder();
}

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

// state.range(0): 1 shows each frame (swap), 0 only waits for the GL to finish drawing it, which tells the
// drawing's cost from the cost of getting the picture to the X server.
void BM_GameFrame(benchmark::State& state) {
  if (!haveDisplay()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    platform::Log log;
    platform::TypeRegistry types;
    registerGameTypes(types);
    platform::EngineOptions options;
    options.dataDir = swarmData();
    platform::Engine engine(log, types, options);
    engine.start();
    platform::SdlWindow window(engine.settings(), log);
    SDL_GL_SetSwapInterval(0);
    platform::FontSet fonts = platform::FontSet::load(log);
    platform::FrameRenderer renderer(fonts);
    platform::AdPresenter ads(engine.ads());
    for (auto _ : state) {
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {
      }
      engine.frame(1.0 / 60.0);
      renderer.draw(engine, ads, window.drawableSize(), false, 1.0 / 60.0);
      if (state.range(0) != 0) {
        window.swap();
      } else {
        glFinish();
      }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["shapes"] = static_cast<double>(renderer.drawnShapes());
  }
  SDL_Quit();
}
BENCHMARK(BM_GameFrame)->ArgName("swap")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void BM_StartUp(benchmark::State& state) {
  if (!haveDisplay()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  fs::path settings = fs::temp_directory_path() / ("lanefire-bench-settings-" + std::to_string(::getpid()));
  double firstFrameMs = 0.0;
  double peakMb = 0.0;
  for (auto _ : state) {
    std::vector<std::string> arguments{LANEFIRE_EXE,      "--data",   swarmData(), "--settings",
                                       settings.string(), "--frames", "2",         "--verbose"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe(ends) != 0) break;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t child = -1;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string output;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    if (spawned != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::size_t at = output.find("First frame drawn ");
    if (at == std::string::npos) {
      state.SkipWithError(("no first frame: " + output).c_str());
      break;
    }
    firstFrameMs += std::stod(output.substr(at + 18));
    // The game's own report of its high-water mark: a spawned child's rusage would count the memory of
    // this process it shared before it started the game.
    std::size_t peak = output.find("Peak memory ");
    if (peak == std::string::npos) {
      state.SkipWithError(("no peak memory: " + output).c_str());
      break;
    }
    peakMb += std::stod(output.substr(peak + 12));
  }
  auto runs = static_cast<double>(state.iterations());
  state.counters["first_frame_ms"] = runs > 0 ? firstFrameMs / runs : 0.0;
  state.counters["peak_MB"] = runs > 0 ? peakMb / runs : 0.0;
  fs::remove(settings);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
