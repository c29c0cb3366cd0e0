#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "headless/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/AdListener.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/ShowOptions.hpp"
#include "platform/services/SystemServices.hpp"
#include "session/CommandLine.hpp"
#include "session/GameTypes.hpp"
#include "support/TestFolder.hpp"

namespace headlesstest {

using Json = nlohmann::json;

// A behaviour that writes what it sees into a shared journal as "<frame> <what>": input edges and
// changes, advertising reports, button messages. Its fields make it show an advertisement or quit at a
// frame, and it draws a random number every frame so that a run with another seed ends elsewhere.
class Probe final : public platform::Behaviour, public platform::AdListener {
 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
  }
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Probe>("Probe")
                                               .field("initializeAds", &Probe::initializeAds)
                                               .field("showAdAt", &Probe::showAdAt)
                                               .field("adPlacement", &Probe::adPlacement)
                                               .field("quitAt", &Probe::quitAt)
                                               .state("plays", &Probe::plays)
                                               .state("roll", &Probe::roll)
                                               .state("results", &Probe::results)
                                               .message("Play", &Probe::Play);
    return info;
  }

  bool initializeAds = false;
  std::int32_t showAdAt = -1;
  std::string adPlacement = "video";
  std::int32_t quitAt = -1;
  std::int32_t plays = 0;
  float roll = 0.0f;
  std::vector<std::string> results;

  void awake() override {
    if (!initializeAds) return;
    ads().addListener(*this);
    ads().initialize("1234567", true);
  }
  void onDestroy() override {
    if (initializeAds) ads().removeListener(*this);
  }

  void update() override {
    const platform::Input& input = *registry().service<platform::Input>();
    for (const char* button : {"Fire1", "Submit"}) {
      if (input.getButtonDown(button)) note(std::string(button) + " down");
      if (input.getButtonUp(button)) note(std::string(button) + " up");
    }
    float horizontal = input.getAxisRaw("Horizontal");
    if (horizontal != horizontal_) note("Horizontal " + platform::toText(horizontal));
    horizontal_ = horizontal;
    if (input.backKeyDown()) note("back down");
    if (input.getMouseButtonDown(platform::MouseButton::Right)) note("right mouse down");
    bool over = input.isPointerOverInterface();
    if (over != over_) note(over ? "pointer over" : "pointer off");
    over_ = over;
    if (initializeAds) {
      bool initialized = ads().isInitialized();
      if (initialized != initialized_) note(initialized ? "initialized" : "not initialized");
      initialized_ = initialized;
    }
    roll = random().range(0.0f, 1.0f);
    const std::int64_t frame = clock().frame();
    if (frame == showAdAt) ads().show(adPlacement, platform::ShowOptions::bound(*this, &Probe::onResult));
    if (frame == quitAt) registry().service<platform::SystemServices>()->quit();
  }

  void Play() {
    ++plays;
    note("Play");
  }

  void onApplicationFocus(bool focused) override { note(focused ? "focus back" : "focus lost"); }
  void onReady(const std::string& placement) override { note("ready " + placement); }
  void onDidError(const std::string& message) override { note("error " + message); }

 private:
  platform::AdService& ads() const { return *registry().service<platform::AdService>(); }
  void onResult(platform::ShowResult result) {
    results.push_back(std::string(platform::showResultName(result)));
    note("result " + std::string(platform::showResultName(result)));
  }
  void note(const std::string& what) { journal().push_back(std::to_string(clock().frame()) + " " + what); }

  float horizontal_ = 0.0f;
  bool over_ = false;
  bool initialized_ = false;
};

// A data folder of its own in a temporary place: the repository's physics layers, input map, application
// settings, clips and sounds, an advertising set-up with fixed numbers (so the tests do not follow the game's tuning of
// data/ads.json), and the scenes a test writes.
class DataFolder {
 public:
  DataFolder() {
    std::filesystem::create_directories(folder_.path() / "scenes");
    std::filesystem::create_directories(folder_.path() / "templates");
    folder_.copyFromData({"physics.json", "input.json", "app.json", "clips", "sounds"});
    write("ads.json", R"({"setupFrames": 2, "showFrames": 0, "defaultPlacement": "video", "outcome": "Finished",
      "placements": {"video": {"fill": true, "skippable": true}, "rewardedVideo": {"fill": true, "skippable": false}}})");
  }

  void write(const std::string& relative, const std::string& text) const { folder_.write(relative, text); }
  // One scene, first in the list, made of these objects.
  void scene(const std::string& name, const Json& objects) const {
    write("scenes.json", Json{{"scenes", Json::array({name})}}.dump());
    write("scenes/" + name + ".json", Json{{"objects", objects}}.dump());
  }
  std::string path(const std::string& relative = {}) const { return (folder_.path() / relative).string(); }
  static std::string read(const std::string& path) { return testsupport::readText(path); }

 private:
  testsupport::TestFolder folder_{"headless"};
};

// An interface element at (x, y, w, h) in reference pixels, anchored at the lower left.
inline Json element(const std::string& name, float x, float y, float w, float h, Json components) {
  Json rect = {{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
               {"pivot", {0, 0}},  {"offset", {x, y}},    {"size", {w, h}}};
  components.insert(components.begin(), rect);
  return Json{{"name", name}, {"components", components}};
}

// A canvas with one button in the middle of the screen (540..740 x 310..410), whose press sends "Play" to
// the object named by `target` (nothing when empty), and a few bodies falling onto each other so that
// physics, sound and interface state all reach the dump.
inline Json playfield(const std::string& target, Json extra = Json::array()) {
  Json button = {{"type", "Button"}, {"message", target.empty() ? "" : "Play"}};
  if (!target.empty()) button["target"] = {{"ref", target}};
  Json objects = Json::array();
  objects.push_back({{"name", "Canvas"},
                     {"components", Json::array({{{"type", "Canvas"}}})},
                     {"children", Json::array({element("ButtonPlay", 540, 310, 200, 100, Json::array({button})),
                                               element("Title", 0, 600, 1280, 100,
                                                       Json::array({{{"type", "Text"}, {"text", "Lanefire"}}}))})}});
  for (int i = 0; i < 3; ++i) {
    objects.push_back(
        {{"name", "Ball" + std::to_string(i)},
         {"transform", {{"position", {0.3 * i, 2.0 + 1.5 * i, 0}}}},
         {"components",
          Json::array({{{"type", "Collider"}, {"shape", "sphere"}, {"size", {1, 1, 1}}},
                       {{"type", "RigidBody"}, {"mass", 1}},
                       {{"type", "AudioPlayer"}, {"clip", {{"sound", "click"}}}, {"playOnAwake", true}}})}});
  }
  objects.push_back({{"name", "Floor"},
                     {"components", Json::array({{{"type", "Collider"}, {"shape", "box"}, {"size", {20, 1, 20}}}})}});
  for (const Json& object : extra) objects.push_back(object);
  return objects;
}

// The game's types and a test's own behaviour.
template <class TestBehaviour>
const platform::TypeRegistry& gameTypesWith() {
  static const platform::TypeRegistry types = [] {
    platform::TypeRegistry registry;
    registerGameTypes(registry);
    registry.add<TestBehaviour>();
    return registry;
  }();
  return types;
}

// The game's types and the Probe.
inline const platform::TypeRegistry& testTypes() { return gameTypesWith<Probe>(); }

inline CommandLine commandLine(const std::vector<std::string>& arguments) {
  CommandLine::Result parsed = CommandLine::parse(arguments);
  EXPECT_EQ(parsed.error, "");
  return parsed.options;
}

// A headless run in this process, its log kept (not printed).
struct InProcessRun {
  explicit InProcessRun(const std::vector<std::string>& arguments) : runner(commandLine(arguments), testTypes()) {
    runner.log().addSink(log);
  }
  int go() {
    Probe::journal().clear();
    status = runner.run();
    return status;
  }
  bool journalHas(const std::string& entry) const {
    const auto& journal = Probe::journal();
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
  }

  platform::LogCapture log;
  HeadlessRunner runner;
  int status = -1;
};

}  // namespace headlesstest
