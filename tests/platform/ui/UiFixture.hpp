#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Text.hpp"
#include "platform/input/InputFixture.hpp"
#include "platform/ui/Interface.hpp"
#include "platform/ui/UiTypes.hpp"

namespace testsupport {

// A behaviour whose messages write "<object>.<message> <argument>" into a shared list.
class Receiver final : public platform::Behaviour {
 public:
  static std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
  }
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Receiver>("Receiver")
                                               .message("Ping", &Receiver::Ping)
                                               .message("ChangeLane", &Receiver::ChangeLane)
                                               .message("SetVolume", &Receiver::SetVolume)
                                               .message("Pause", &Receiver::Pause);
    return info;
  }

  void Ping() { note("Ping"); }
  void ChangeLane(std::int32_t change) { note("ChangeLane " + platform::toText(change)); }
  void SetVolume(float volume) { note("SetVolume " + platform::toText(volume)); }
  void Pause(bool showMenu) { note("Pause " + platform::toText(showMenu)); }

 private:
  void note(const std::string& call) { calls().push_back(gameObject().name() + "." + call); }
};

// A world with the input system (over data/input.json) and the interface system in the game's order, and
// helpers to lay out canvases in reference pixels.
class UiFixture : public InputFixture {
 protected:
  using Json = nlohmann::json;

  UiFixture() {
    platform::registerUiTypes(types_);
    types_.add<Receiver>();
    Receiver::calls().clear();
    interface_ = std::make_unique<platform::Interface>(world().objects());
    world().addSystem(*interface_);
  }

  platform::Interface& ui() { return *interface_; }
  std::vector<std::string>& calls() { return Receiver::calls(); }

  // An element whose rect is (x, y, w, h) inside its parent: anchored and pivoted at the lower left.
  static Json element(const std::string& name, float x, float y, float w, float h, Json components = Json::array(),
                      Json children = Json::array()) {
    Json rect = {{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                 {"pivot", {0, 0}},  {"offset", {x, y}},    {"size", {w, h}}};
    components.insert(components.begin(), rect);
    return Json{{"name", name}, {"components", components}, {"children", children}};
  }
  static Json button(const std::string& message, Json argument = nullptr, Json extra = Json::object()) {
    Json button = {{"type", "Button"}, {"message", message}, {"argument", argument}};
    button.update(extra);
    return button;
  }
  static Json canvas(const std::string& name, int sortOrder, Json children) {
    return Json{{"name", name},
                {"components", Json::array({{{"type", "Canvas"}, {"sortOrder", sortOrder}}})},
                {"children", children}};
  }
  void build(const Json& objects) { world().buildObjects(objects); }

  // A click as the desktop sends it: the pointer moves there, the left button goes down and up.
  void clickAt(platform::Vec2 point) {
    input().pointerMove(point);
    input().mouseDown(platform::MouseButton::Left);
    input().mouseUp(platform::MouseButton::Left);
    frames(1);
  }

  std::unique_ptr<platform::Interface> interface_;
};

}  // namespace testsupport
