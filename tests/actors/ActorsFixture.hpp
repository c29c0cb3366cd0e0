#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actors/ActorTypes.hpp"
#include "actors/ZibEnemy.hpp"
#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "support/EngineFixture.hpp"

namespace actorstest {

// One named message as it reached a ControllerStandIn, with its argument as the sender sent it (before any
// conversion to the receiving method's parameter).
struct Received {
  std::string name;
  platform::MessageArg arg;
};

// Stands in for the game controller: receives the messages the combat actors send it and keeps the kill
// count, streak and score target the way the controller does (a kill is worth hitTargetBonus x the streak
// from before its own increment). Every message is journalled with its raw argument, so tests see the order
// and the kinds the actors send. It is also used as a plain receiver on other tagged objects.
class ControllerStandIn final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = [] {
      platform::TypeInfo table = platform::describe<ControllerStandIn>("ControllerStandIn")
                                     .field("hitTargetBonus", &ControllerStandIn::hitTargetBonus)
                                     .state("killCount", &ControllerStandIn::killCount)
                                     .state("streak", &ControllerStandIn::streak)
                                     .state("scoreCount", &ControllerStandIn::scoreCount)
                                     .state("runLost", &ControllerStandIn::runLost)
                                     .message("ChangeKillCount", &ControllerStandIn::ChangeKillCount)
                                     .message("HitBonus", &ControllerStandIn::HitBonus)
                                     .message("ChangeStreak", &ControllerStandIn::ChangeStreak)
                                     .message("ChangeScore", &ControllerStandIn::ChangeScore)
                                     .message("ChangeLane", &ControllerStandIn::ChangeLane)
                                     .message("GameOver", &ControllerStandIn::GameOver)
                                     .message("KillAll", &ControllerStandIn::KillAll)
                                     .message("Die", &ControllerStandIn::Die)
                                     .message("Note", &ControllerStandIn::Note);
      // Journal each delivery before the method runs, so nested sends keep their order.
      for (platform::MessageInfo& message : table.messages) {
        auto deliver = message.invoke;
        message.invoke = [deliver, name = message.name](platform::Component& self, const platform::MessageArg& arg,
                                                        std::string& problem) {
          static_cast<ControllerStandIn&>(self).received.push_back({name, arg});
          return deliver(self, arg, problem);
        };
      }
      return table;
    }();
    return info;
  }

  // Called in the first step of GameOver, so a test can see what had happened by then.
  static std::function<void()>& onGameOver() {
    static std::function<void()> hook;
    return hook;
  }

  std::int32_t hitTargetBonus = 10;
  std::int32_t killCount = 0;
  std::int32_t streak = 1;
  float scoreCount = 0.0f;
  bool runLost = false;
  std::vector<Received> received;
  // Arguments as the receiving methods got them.
  std::vector<std::int32_t> scores;
  std::vector<std::int32_t> lanes;
  std::vector<float> notes;

  void ChangeKillCount(std::int32_t change) { killCount += change; }
  void HitBonus(platform::Transform* /*hitSource*/) { scoreCount += static_cast<float>(hitTargetBonus * streak); }
  void ChangeStreak(std::int32_t change) { streak += change; }
  void ChangeScore(std::int32_t change) {
    scores.push_back(change);
    scoreCount += static_cast<float>(change);
  }
  void ChangeLane(std::int32_t change) { lanes.push_back(change); }
  platform::Routine GameOver(float delay) {
    runLost = true;
    if (onGameOver()) onGameOver()();
    co_await platform::wait(delay);
  }
  // As the controller's KillAll: "Die" to every enemy, in the order found.
  void KillAll() {
    for (Quorrel::ZibEnemy* enemy : registry().findObjectsOfType<Quorrel::ZibEnemy>()) {
      platform::send(enemy->gameObject(), "Die", {}, platform::Receiver::Required);
    }
  }
  void Die() {}
  void Note(float value) { notes.push_back(value); }

  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const Received& message : received) list.push_back(message.name);
    return list;
  }
  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (const Received& message : received) n += message.name == name ? 1 : 0;
    return n;
  }
  const Received* last(const std::string& name) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
};

// A whole engine (physics, animation, audio with the recording back end) over a data folder with the
// engine's physics, input and advertising files, clips and sounds of known lengths, and the templates and
// scenes a test writes. Frames run at 1/50 s, one physics step each.
//
// Clips: "appear" (once, 0.5 s), "spawn" (once, 1.5 s), "walk" (loop, 1 s), "hurt" (once, 0.5 s),
// "attack" (once, 0.5 s), "idle" (loop, 1 s), "die" (once, 2 s).
// Sounds: "hurt", "hitTarget", "hit", "shoot", "death", "zone" (0.05 s each).
// Every scene starts with "Controller", tagged "GameController", with an audio player (the sound source)
// and a ControllerStandIn.
class ActorsFixture : public testsupport::EngineFixture {
 protected:
  static constexpr double kFrame = 1.0 / 50.0;

  ActorsFixture() : EngineFixture("actors", kFrame) {
    data_.copyFromData({"physics.json", "input.json", "ads.json"});
    const std::pair<const char*, const char*> clips[] = {
        {"appear", "once\", \"length\": 0.5"}, {"spawn", "once\", \"length\": 1.5"},  {"walk", "loop\", \"length\": 1"},
        {"hurt", "once\", \"length\": 0.5"},   {"attack", "once\", \"length\": 0.5"}, {"idle", "loop\", \"length\": 1"},
        {"die", "once\", \"length\": 2"}};
    for (const auto& [name, wrapAndLength] : clips) {
      write(std::string("clips/") + name + ".json",
            std::string(R"({"wrap": ")") + wrapAndLength +
                R"(, "tracks": {"position": [{"time": 0, "value": [0, 0, 0]}]}})");
    }
    for (const char* name : {"hurt", "hitTarget", "hit", "shoot", "death", "zone"}) {
      write(std::string("sounds/") + name + ".json", R"({"duration": 0.05, "layers": [{"wave": "sine"}]})");
    }
    platform::registerPhysicsTypes(types_);
    platform::registerAnimationTypes(types_);
    platform::registerAudioTypes(types_);
    registerActorTypes(types_);
    types_.add<ControllerStandIn>();
    // The enemies' multiplier outlives scenes by design, so it would outlive tests too.
    Quorrel::ZibEnemy::speedMultiplier = 1.0f;
    ControllerStandIn::onGameOver() = nullptr;
  }
  ~ActorsFixture() override {
    engine_.reset();
    Quorrel::ZibEnemy::speedMultiplier = 1.0f;
    ControllerStandIn::onGameOver() = nullptr;
  }

  void writeTemplate(const std::string& name, const std::string& object) {
    write("templates/" + name + ".json", object);
  }

  // Writes the scene "Arena" (the controller, then `objects`, a comma-separated list of JSON objects) and the
  // scene list, builds the engine and loads the scene; no frame has run yet.
  void start(const std::string& objects = "") {
    const std::string controller =
        R"({"name": "Controller", "tag": "GameController", "components": [{"type": "AudioPlayer"},
            {"type": "ControllerStandIn"}]})";
    write("scenes/Arena.json", "{\"objects\": [" + controller + (objects.empty() ? "" : ", " + objects) + "]}");
    write("scenes.json", R"({"first": "Arena", "scenes": ["Arena"]})");
    engine_.reset();
    capture_.clear();
    platform::EngineOptions options;
    options.seed = 5;
    buildEngine(options).start();
  }

  // Runs frames until `done` holds, at most `limit` of them; false if it never did.
  bool runUntil(const std::function<bool()>& done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine_->frame(kFrame);
    }
    return done();
  }

  ControllerStandIn& controller() { return component<ControllerStandIn>("Controller"); }

  // Clones a template as the spawner does: at a position, turned 180 degrees about the up axis to face the
  // player, then "SetSpeed" before its scene start.
  platform::GameObject& spawn(const std::string& name, platform::Vec3 position, float speed) {
    const platform::GameObject* source = world().templates().find(name);
    if (source == nullptr) throw std::runtime_error("no template named " + name);
    platform::GameObject& clone =
        objects().instantiate(*source, position, platform::quatFromEuler({0.0f, 180.0f, 0.0f}));
    platform::send(clone, "SetSpeed", speed, platform::Receiver::Required);
    return clone;
  }

  // Puts `toucher` where `target` is; the contact is reported in the next frame's physics step.
  void touch(platform::GameObject& target, platform::GameObject& toucher) {
    toucher.transform().setPosition(target.transform().position());
    frames(1);
  }

  std::size_t playsOf(const std::string& clip) {
    std::size_t n = 0;
    for (const auto& play : plays()) n += play.clip == clip ? 1 : 0;
    return n;
  }
};

}  // namespace actorstest
