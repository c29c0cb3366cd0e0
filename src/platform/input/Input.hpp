#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/StringHash.hpp"
#include "platform/core/WorldSystem.hpp"
#include "platform/input/InputCodes.hpp"
#include "platform/input/InputEvent.hpp"
#include "platform/input/InputMap.hpp"

namespace platform {

class Log;
class ObjectRegistry;

// The input state the game reads, sampled once per frame in the input phase (frame step 2).
//
// Contract:
// - Front ends post raw events (post(), or the shorthands) at any time between frames; they are applied in
//   order at the next sampleInput(), so every query gives the same answer for the whole frame.
// - "Down" and "up" are true for exactly the one frame in which the control went down or up. A key, mouse
//   button, gamepad button or scripted button that goes down and up again between two frames (a tap) is
//   held for the next frame, down in it and seen by the axes it feeds, and goes up in the frame after: a
//   release that reaches a control in the frame it went down waits for the next input phase, where it
//   comes before that frame's events (a press in between keeps the control held). A named button goes
//   down when the first of its bindings is pressed and up when the last one is released, so pressing a
//   second bound key while one is held is not a new press.
// - getAxisRaw() is in [-1, 1] without smoothing: key and gamepad button pairs give -1, 0 or 1, sticks their
//   value past the map's dead zone (rescaled so full tilt still reads 1); of several bindings the largest
//   magnitude wins, the earlier binding on a tie, scripted values last.
// - An axis, button or key name that is not set up writes one error per name and reads 0 / false.
// - The back key is Escape: Android delivers its system back button as that key.
// - The pointer is absent until the first pointer event (and after PointerLeave), so keyboard-only play
//   never finds a pointer resting over the interface.
//
// It registers as a registry service (service<Input>()), so behaviours and other systems find it. The
// interface system must be added to the world after Input, since it reads this frame's presses.
class Input final : public WorldSystem {
 public:
  static constexpr Key kBackKey = Key::Escape;

  Input(ObjectRegistry& objects, InputMap map);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Feeding, from the front end, between frames.
  void post(InputEvent event) { queue_.push_back(std::move(event)); }
  void keyDown(Key key) { post(InputEvent::keyDown(key)); }
  void keyUp(Key key) { post(InputEvent::keyUp(key)); }
  void mouseDown(MouseButton button) { post(InputEvent::mouseDown(button)); }
  void mouseUp(MouseButton button) { post(InputEvent::mouseUp(button)); }
  void pointerMove(Vec2 point) { post(InputEvent::pointerMove(point)); }
  void gamepadDown(GamepadButton button) { post(InputEvent::gamepadDown(button)); }
  void gamepadUp(GamepadButton button) { post(InputEvent::gamepadUp(button)); }
  void gamepadAxis(GamepadAxis axis, float value) { post(InputEvent::gamepadAxis(axis, value)); }
  // Scripted input by name (the headless runner): the button stays held, the axis keeps its value, until
  // set again.
  void setButton(std::string name, bool down) { post(InputEvent::button(std::move(name), down)); }
  void setAxis(std::string name, float value) { post(InputEvent::axis(std::move(name), value)); }

  // Frame step 2.
  void sampleInput() override;

  float getAxisRaw(std::string_view name) const;
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  bool hasButton(std::string_view name) const { return map_.buttonIndex(name).has_value(); }

  bool getKey(std::string_view name) const;
  bool getKeyDown(std::string_view name) const;
  bool getKey(Key key) const { return !withheld_ && keys_[index(key)].held; }
  bool getKeyDown(Key key) const { return !withheld_ && keys_[index(key)].down; }
  bool backKey() const { return getKey(kBackKey); }
  bool backKeyDown() const { return getKeyDown(kBackKey); }

  bool getMouseButton(MouseButton button) const { return !withheld_ && mouse_[index(button)].held; }
  bool getMouseButtonDown(MouseButton button) const { return !withheld_ && mouse_[index(button)].down; }

  // Until the next input phase every axis, button and key reads as at rest: a screen over the game (the
  // options screen) has taken this frame's input, so its Escape or Enter does not also reach the game
  // below. The events stay in appliedEvents().
  void withholdFromGame() { withheld_ = true; }
  bool withheld() const { return withheld_; }

  // In the reference frame (1280 × 720, origin bottom left); absent before the first pointer event.
  std::optional<Vec2> pointerPosition() const { return pointer_; }
  // True while the pointer is over an interface element that takes pointer input (asks the interface).
  bool isPointerOverInterface() const;
  // Where the pointer was at each press of the primary (left) mouse button in this frame, in order: the
  // interface turns these into button clicks.
  const std::vector<Vec2>& pointerPresses() const { return pointerPresses_; }

  // Rebinding. The next key or gamepad button pressed is taken, in the input phase, before the interface
  // or the game sees it: from beginCapture() until it comes, every frame is withheld, so the Escape that
  // cancels or the Return being bound does not also close a screen or press the focused button. Escape
  // and a mouse press end it as cancelled (the press still clicks). captured() is the outcome of the last
  // input phase, until the next one.
  struct Captured {
    enum class Kind { Key, GamepadButton, Cancelled };
    Kind kind = Kind::Cancelled;
    int code = 0;
  };
  void beginCapture();
  void endCapture();
  bool capturing() const { return capturing_; }
  std::optional<Captured> captured() const { return captured_; }

  // The player's bindings take effect at once (held controls stay held, with no new edges). The map keeps
  // the names of the one it replaces; `defaults()` is the map the engine was built with.
  void rebind(InputMap map);
  const InputMap& defaults() const { return defaults_; }

  // The events applied in the last input phase, in order (for recording an input timeline).
  const std::vector<InputEvent>& appliedEvents() const { return applied_; }
  // The frame of the last input phase, or -1.
  std::int64_t sampledFrame() const { return sampledFrame_; }
  const InputMap& map() const { return map_; }

 private:
  struct Control {
    bool held = false;
    bool down = false;
    bool up = false;
    // Released in the frame it went down: it goes up at the start of the next input phase.
    bool releaseLater = false;
    void press(bool now) {
      if (now && !held) down = true;
      if (!now && held) up = true;
      held = now;
    }
  };

  template <class E>
  static std::size_t index(E value) {
    return static_cast<std::size_t>(value);
  }
  // Device controls share one numbering for the index of which named buttons each one feeds.
  static std::size_t source(InputMap::Device device, int code);

  void apply(const InputEvent& event);
  void setControl(Control& control, std::size_t sourceIndex, bool held);
  void setGamepadAxis(std::size_t axis, float value);
  void setScriptedButton(std::size_t button, bool held);
  // The releases held back from the last frame's taps.
  void releaseTaps();
  // Whether a change of `control` to `held` applies now; false when it is a tap's release held back, or a
  // press that keeps a held-back release from happening.
  bool takesChange(Control& control, bool held);
  // Runs a change of one source and records the went-down/went-up edges of the named buttons it feeds.
  template <class Change>
  void changeButtons(const std::vector<std::size_t>& fed, Change&& change);
  bool bindingsHeld(std::size_t button) const;
  template <class Controls>
  static bool held(const Controls& controls, std::size_t code);
  float axisValue(std::size_t axis) const;
  const Control* namedButton(std::string_view name) const;
  std::optional<Key> namedKey(std::string_view name) const;

  void buildFeeds();
  void takeCapture();

  ObjectRegistry* objects_;
  Log* log_;
  InputMap defaults_;
  InputMap map_;
  bool capturing_ = false;
  std::optional<Captured> captured_;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applied_;
  std::int64_t sampledFrame_ = -1;
  bool withheld_ = false;

  std::array<Control, kKeyCount> keys_{};
  std::array<Control, kMouseButtonCount> mouse_{};
  std::array<Control, kGamepadButtonCount> pad_{};
  std::array<float, kGamepadAxisCount> padAxes_{};
  std::vector<Control> buttons_;
  std::vector<Control> scriptedButtons_;
  std::vector<float> scriptedAxes_;
  // Some control has a release held back.
  bool tapsPending_ = false;
  // For each device source, the named buttons bound to it.
  std::vector<std::vector<std::size_t>> feeds_;

  std::optional<Vec2> pointer_;
  std::vector<Vec2> pointerPresses_;

  using NameSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
  mutable NameSet reportedAxes_;
  mutable NameSet reportedButtons_;
  mutable NameSet reportedKeys_;
};

}  // namespace platform
