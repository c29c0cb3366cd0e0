#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/GameplayTypes.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/scene/EngineTypes.hpp"
#include "platform/services/AddressOpener.hpp"
#include "screens/ScreenTypes.hpp"
#include "support/EngineFixture.hpp"

namespace screenstest {

// The journal of one press: what happened, in order, each entry with the state of the game at that moment.
// Tests read the order of a button's steps from it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> entries;
  return entries;
}
// Set by the fixture while a press is watched: writes one journal entry for an event.
inline std::function<void(const std::string&)>& noteMoment() {
  static std::function<void(const std::string&)> note;
  return note;
}

// Put on a result panel: its deactivation is a journal entry.
class PanelProbe final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<PanelProbe>("PanelProbe");
    return info;
  }
  void onDisable() override {
    if (noteMoment()) noteMoment()("hidden");
  }
};

// Put on a panel or a panel's element: its activation is a journal entry naming the object.
class ShowProbe final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<ShowProbe>("ShowProbe");
    return info;
  }
  void onEnable() override {
    if (noteMoment()) noteMoment()("shown " + gameObject().name());
  }
};

// An address opener whose system cannot be asked: every address it gets fails to open.
class FailingOpener final : public platform::AddressOpener {
 public:
  bool open(const std::string&) override { return false; }
};

// Receives a toggle's message and notes the argument with what the store held at that moment.
class ToggleReceiver final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<ToggleReceiver>("ToggleReceiver").message("Switch", &ToggleReceiver::Switch);
    return info;
  }
  std::vector<std::string> heard;
  void Switch(float state) {
    auto* store = registry().service<platform::SettingsStore>();
    heard.push_back(platform::toText(state) + " (stored " + platform::toText(store->getFloat("Probe", -1.0f)) + ")");
  }
};

// Records every sound like the headless back end, and writes a journal entry as each one starts.
class ProbeAudioOutput final : public platform::AudioOutput {
 public:
  void play(const platform::SoundStart& sound) override {
    recorder.play(sound);
    if (noteMoment()) noteMoment()("sound " + recorder.plays().back().clip);
  }
  void setGain(platform::SoundSourceId source, float gain) override { recorder.setGain(source, gain); }
  void stop(platform::SoundSourceId source) override { recorder.stop(source); }
  platform::HeadlessAudioOutput recorder;
};

// Writes a journal entry for each log line written while a press is watched.
class ProbeLogSink final : public platform::LogSink {
 public:
  void write(platform::LogLevel, std::string_view text) override {
    if (noteMoment()) noteMoment()("log " + std::string(text));
  }
};

// An engine (every system: advertising, input, interface, physics, animation, audio, system services) over
// a data folder with the three scenes of the application, each empty until a test writes it.
// The advertising service is set up at once, with fill for the interstitial and the rewarded video.
class ScreenFixture : public testsupport::EngineFixture {
 protected:
  using Json = nlohmann::json;
  static constexpr double kFrame = 1.0 / 60.0;

  ScreenFixture() : EngineFixture("screens", kFrame) {
    data_.copyFromData({"physics.json", "input.json"});
    for (const char* sound : {"click", "won", "coin", "load", "levelup"}) {
      std::filesystem::copy_file(std::filesystem::path(LANEFIRE_DATA_DIR) / "sounds" / "click.json",
                                 dataDir_ / "sounds" / (std::string(sound) + ".json"));
    }
    write("ads.json", R"({"setupFrames": 0, "showFrames": 0, "defaultPlacement": "video", "outcome": "Finished",
      "placements": {"video": {"fill": true}, "rewardedVideo": {"fill": true, "skippable": false},
                     "game_play_banner": {"fill": true}}})");
    write("scenes.json", R"({"first": "MenuScreen", "scenes": ["MenuScreen", "GameScreen", "RateUsScreen"]})");
    for (const char* scene : {"MenuScreen", "GameScreen", "RateUsScreen"}) writeScene(scene, Json::array());
    write("templates/Fade.json", R"({"name": "Fade"})");

    log_.addSink(probeSink_);
    platform::registerEngineTypes(types_);
    registerGameplayTypes(types_);
    registerScreenTypes(types_);
    types_.add<PanelProbe>();
    types_.add<ShowProbe>();
    types_.add<ToggleReceiver>();
    journal().clear();
    noteMoment() = nullptr;
  }

  ~ScreenFixture() override {
    noteMoment() = nullptr;
    // The engine plays through audio_ and opens through failingOpener_, which go before the base's members.
    engine_.reset();
  }

  void writeScene(const std::string& name, const Json& objects) {
    write("scenes/" + name + ".json", Json{{"objects", objects}}.dump());
  }

  // Builds the engine as that platform, loads `scene` before frame 0 and runs one frame, so every
  // behaviour of the scene has had its scene start.
  platform::Engine& start(const std::string& scene,
                          platform::RuntimePlatform running = platform::RuntimePlatform::Linux) {
    platform::EngineOptions options;
    options.seed = 11;
    options.platform = running;
    options.audioOutput = &audio_;
    if (openerFails_) options.opener = &failingOpener_;
    buildEngine(options).start(scene);
    frames(1);
    return *engine_;
  }
  std::string scene() { return engine_->world().sceneName(); }
  float timeScale() { return engine_->world().clock().timeScale(); }
  platform::SettingsStore& store() { return engine_->settings(); }

  std::vector<std::string> soundsPlayed() const {
    std::vector<std::string> clips;
    for (const auto& play : audio_.recorder.plays()) clips.push_back(play.clip);
    return clips;
  }
  // The advertising requests of one operation ("show", "initialize", …), as "placement: detail", a show
  // as "placement with options" or "placement without options", then ": detail" if it has one.
  std::vector<std::string> adRequests(const std::string& operation) {
    std::vector<std::string> found;
    for (const auto& request : engine_->ads().requests()) {
      if (request.operation != operation) continue;
      std::string entry = request.placement;
      if (request.withOptions) entry += *request.withOptions ? " with options" : " without options";
      if (!request.detail.empty() || !request.withOptions) entry += ": " + request.detail;
      found.push_back(entry);
    }
    return found;
  }
  std::size_t countAdShows() { return adRequests("show").size(); }
  bool logged(const std::string& text) const { return capture_.contains(platform::LogLevel::Info, text); }

  // Runs `press` with the journal on: each sound, panel deactivation and log line becomes an entry with
  // the time scale, the advertisements shown so far and, in the game scene, the controller's level and
  // restart flag, the stored coins and the stored level.
  std::vector<std::string> watch(const std::function<void()>& press) {
    journal().clear();
    noteMoment() = [this](const std::string& what) {
      std::string entry = what + " | scale " + platform::toText(timeScale()) + " | ads " +
                          platform::toText(static_cast<std::int64_t>(countAdShows()));
      if (auto* controller = Quorrel::ZibGameController::Instance.get()) {
        entry += " | level " + platform::toText(controller->currentLevel) + " | restart " +
                 platform::toText(controller->isRestart) + " | coins " +
                 platform::toText(store().getInt("coin_num", 0)) + " | stored " +
                 platform::toText(store().getInt("usr_curr_level", 1));
      }
      journal().push_back(entry);
    };
    press();
    noteMoment() = nullptr;
    return journal();
  }

  ProbeLogSink probeSink_;
  ProbeAudioOutput audio_;
  // Set before start(): the system cannot open addresses (they are still recorded as asked for).
  bool openerFails_ = false;
  FailingOpener failingOpener_;
};

}  // namespace screenstest
