/*
 * Turns the events queued between frames into input state that stays fixed while the game reads
 * it. sampleInput() clears the old edges, lets go of held-back taps, applies the queue in order
 * and then looks for a captured press. A change to a device control goes through feeds_ to the
 * named buttons bound to it, whose held state is worked out again from their bindings, while axes
 * are computed only when asked for. The queries by name share one lookup per kind, which logs an
 * unknown name once and, for axes and buttons, hides the real state while withheld_ is set.
 */
#include "platform/input/Input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/InterfaceHitTest.hpp"

namespace platform {

namespace {

constexpr std::size_t kSourceCount = kKeyCount + kMouseButtonCount + kGamepadButtonCount + kGamepadAxisCount;

// std::clamp would pass NaN through, so NaN becomes rest first.
float clampAxis(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// Past the dead zone the value is rescaled, so the stick reads 0 at the zone's edge and 1 at full tilt.
float outsideDeadZone(float value, float deadZone) {
  // With a dead zone of 0.2, a value of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and gets its sign back
  // as -0.5. A dead zone of 1 returns 0 for every clamped value, before the division by zero could
  // happen.
  float magnitude = std::fabs(value);
  if (magnitude <= deadZone) return 0.0f;
  return std::copysign(std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone)), value);
}

template <std::size_t N>
bool validCode(int code) {
  // The sign is tested first, since a negative code would become a huge index in the cast.
  return code >= 0 && static_cast<std::size_t>(code) < N;
}

}  // namespace

// The defaults are copied from the parameter before it is moved into map_. This relies on
// defaults_ being declared before map_ in the class.
Input::Input(ObjectRegistry& objects, InputMap map)
    : objects_(&objects), log_(&objects.log()), defaults_(map), map_(std::move(map)) {
  buttons_.resize(map_.buttons().size());
  scriptedButtons_.resize(map_.buttons().size());
  scriptedAxes_.resize(map_.axes().size(), 0.0f);
  buildFeeds();
  objects_->provide<Input>(this);
}

// Builds the reverse of the map: from each device source to the indices of the named buttons it
// can change. It must run again whenever map_ changes, or presses would reach the buttons of the
// old bindings.
void Input::buildFeeds() {
  feeds_.assign(kSourceCount, {});
  for (std::size_t b = 0; b < map_.buttons().size(); ++b) {
    for (const InputMap::ButtonBinding& binding : map_.buttons()[b].bindings) {
      auto& fed = feeds_[source(binding.device, binding.code)];
      // Two bindings of one button can share a source, such as both directions of one gamepad
      // axis; the button is still listed once.
      if (std::find(fed.begin(), fed.end(), b) == fed.end()) fed.push_back(b);
    }
  }
}

// buttons_, scriptedButtons_ and scriptedAxes_ keep the sizes and positions they got in the
// constructor, so the new map must have the same buttons and axes in the same order.
void Input::rebind(InputMap map) {
  map_ = std::move(map);
  buildFeeds();
  // Writes held directly instead of calling press(), which would record a down or up edge.
  for (std::size_t b = 0; b < buttons_.size(); ++b) buttons_[b].held = bindingsHeld(b);
}

void Input::beginCapture() {
  capturing_ = true;
  captured_.reset();
}

void Input::endCapture() { capturing_ = false; }

// Reads the applied events rather than the control states, so the first fitting event in posting
// order decides. Releases, stick movement and unknown codes are passed over and the capture goes
// on.
void Input::takeCapture() {
  using Type = InputEvent::Type;
  for (const InputEvent& event : applied_) {
    if (event.type == Type::KeyDown && validCode<kKeyCount>(event.code)) {
      captured_ = event.code == static_cast<int>(kBackKey) ? Captured{Captured::Kind::Cancelled, 0}
                                                           : Captured{Captured::Kind::Key, event.code};
    } else if (event.type == Type::GamepadDown && validCode<kGamepadButtonCount>(event.code)) {
      captured_ = Captured{Captured::Kind::GamepadButton, event.code};
    } else if (event.type == Type::MouseDown) {
      captured_ = Captured{Captured::Kind::Cancelled, 0};
    }
    if (captured_) break;
  }
  if (captured_) capturing_ = false;
  // Also set in the frame that ends the capture, so the press just taken stays hidden from the
  // queries.
  withheld_ = true;
}

Input::~Input() {
  // Another Input may have registered since; its entry is left alone.
  if (objects_->service<Input>() == this) objects_->provide<Input>(nullptr);
}

// Keys come first, then mouse buttons, gamepad buttons and gamepad axes. Gamepad button 2, for
// example, is source kKeyCount + kMouseButtonCount + 2.
std::size_t Input::source(InputMap::Device device, int code) {
  auto at = static_cast<std::size_t>(code);
  switch (device) {
    case InputMap::Device::Key:
      return at;
    case InputMap::Device::Mouse:
      return kKeyCount + at;
    case InputMap::Device::GamepadButton:
      return kKeyCount + kMouseButtonCount + at;
    case InputMap::Device::GamepadAxis:
      return kKeyCount + kMouseButtonCount + kGamepadButtonCount + at;
  }
  return 0;
}

void Input::sampleInput() {
  auto clearEdges = [](auto& controls) {
    for (Control& control : controls) control.down = control.up = false;
  };
  clearEdges(keys_);
  clearEdges(mouse_);
  clearEdges(pad_);
  clearEdges(buttons_);
  clearEdges(scriptedButtons_);
  pointerPresses_.clear();
  applied_.clear();
  withheld_ = false;
  sampledFrame_ = objects_->clock().frame();
  // Comes after the edges are cleared: with down still set, takesChange() would hold the same
  // release back again.
  if (tapsPending_) releaseTaps();

  // Events posted while these are applied (none should be) wait for the next frame.
  std::vector<InputEvent> events;
  events.swap(queue_);
  for (const InputEvent& event : events) apply(event);
  // Keeps every event of the batch, including those apply() ignored.
  applied_ = std::move(events);
  // A capture's outcome lasts for one input phase, so the old one goes before a new one can be
  // taken.
  captured_.reset();
  if (capturing_) takeCapture();
}

void Input::apply(const InputEvent& event) {
  using Type = InputEvent::Type;
  auto bad = [&](const char* kind) {
    log_->error(std::string("Input: ignored a ") + kind + " event with the unknown code " + std::to_string(event.code));
  };
  switch (event.type) {
    case Type::KeyDown:
    case Type::KeyUp:
      if (!validCode<kKeyCount>(event.code)) return bad("key");
      setControl(keys_[static_cast<std::size_t>(event.code)], source(InputMap::Device::Key, event.code),
                 event.type == Type::KeyDown);
      return;
    case Type::MouseDown:
    case Type::MouseUp: {
      if (!validCode<kMouseButtonCount>(event.code)) return bad("mouse button");
      Control& button = mouse_[static_cast<std::size_t>(event.code)];
      // A press after a release held back in this frame is a click of its own (a double click between frames).
      bool click = event.type == Type::MouseDown && (!button.held || button.releaseLater);
      setControl(button, source(InputMap::Device::Mouse, event.code), event.type == Type::MouseDown);
      // Uses the pointer as the events before this press left it, so a move later in the batch
      // does not shift the click. Without a pointer no press is recorded.
      if (event.code == static_cast<int>(MouseButton::Left) && click && pointer_) pointerPresses_.push_back(*pointer_);
      return;
    }
    case Type::PointerMove:
      // A move that is not finite leaves the last position in place.
      if (std::isfinite(event.point.x) && std::isfinite(event.point.y)) pointer_ = event.point;
      return;
    case Type::PointerLeave:
      pointer_.reset();
      return;
    case Type::GamepadDown:
    case Type::GamepadUp:
      if (!validCode<kGamepadButtonCount>(event.code)) return bad("gamepad button");
      setControl(pad_[static_cast<std::size_t>(event.code)], source(InputMap::Device::GamepadButton, event.code),
                 event.type == Type::GamepadDown);
      return;
    case Type::GamepadAxis:
      if (!validCode<kGamepadAxisCount>(event.code)) return bad("gamepad axis");
      setGamepadAxis(static_cast<std::size_t>(event.code), event.value);
      return;
    case Type::Button:
      // The lookup serves only to check the name and report an unknown one. It is non-null for a
      // known button even while input is withheld, so scripted changes still get through.
      if (namedButton(event.name) != nullptr) setScriptedButton(*map_.buttonIndex(event.name), event.value != 0.0f);
      return;
    case Type::Axis:
      if (auto axis = map_.axisIndex(event.name)) {
        scriptedAxes_[*axis] = clampAxis(event.value);
      } else {
        getAxisRaw(event.name);  // reports the unknown name once
      }
      return;
    // Goes through the usual setters, so bound buttons get their up edges and a control pressed
    // earlier in this batch still waits for the next phase. Axes drop to 0 at once, and the
    // pointer stays where it is.
    case Type::ReleaseAll:
      for (std::size_t i = 0; i < kKeyCount; ++i)
        setControl(keys_[i], source(InputMap::Device::Key, static_cast<int>(i)), false);
      for (std::size_t i = 0; i < kMouseButtonCount; ++i) {
        setControl(mouse_[i], source(InputMap::Device::Mouse, static_cast<int>(i)), false);
      }
      for (std::size_t i = 0; i < kGamepadButtonCount; ++i) {
        setControl(pad_[i], source(InputMap::Device::GamepadButton, static_cast<int>(i)), false);
      }
      for (std::size_t i = 0; i < kGamepadAxisCount; ++i) setGamepadAxis(i, 0.0f);
      for (std::size_t i = 0; i < scriptedButtons_.size(); ++i) setScriptedButton(i, false);
      std::fill(scriptedAxes_.begin(), scriptedAxes_.end(), 0.0f);
      return;
  }
}

template <class Change>
void Input::changeButtons(const std::vector<std::size_t>& fed, Change&& change) {
  // The change must come first, because bindingsHeld() reads the source's new state. If a button
  // has two keys and one is already held, pressing the other gives true again, so no edge is
  // recorded.
  change();
  // Control::press compares with the held state from before the change.
  for (std::size_t button : fed) buttons_[button].press(bindingsHeld(button));
}

void Input::releaseTaps() {
  tapsPending_ = false;
  auto release = [&](auto& controls, InputMap::Device device) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (!controls[i].releaseLater) continue;
      // Cleared before setControl(), since takesChange() refuses changes while the flag is set and
      // the control would stay held.
      controls[i].releaseLater = false;
      setControl(controls[i], source(device, static_cast<int>(i)), false);
    }
  };
  release(keys_, InputMap::Device::Key);
  release(mouse_, InputMap::Device::Mouse);
  release(pad_, InputMap::Device::GamepadButton);
  for (std::size_t i = 0; i < scriptedButtons_.size(); ++i) {
    if (!scriptedButtons_[i].releaseLater) continue;
    scriptedButtons_[i].releaseLater = false;
    setScriptedButton(i, false);
  }
}

// For a tap, the down event sets held and down, and the up event then only sets releaseLater. In
// the next phase releaseTaps() makes held false and up true. If a second press follows within the
// same batch, the flag is dropped and no second down edge appears.
bool Input::takesChange(Control& control, bool held) {
  // Let go in the frame it went down: the frame still sees it held.
  if (!held && control.held && control.down) {
    control.releaseLater = true;
    tapsPending_ = true;
    return false;
  }
  if (control.releaseLater) {
    // Pressed again before the held-back release: the control stays held.
    if (held) control.releaseLater = false;
    return false;
  }
  return true;
}

void Input::setControl(Control& control, std::size_t sourceIndex, bool held) {
  // A repeated down (key repeat) or a stray up changes nothing.
  if (!takesChange(control, held) || control.held == held) return;
  changeButtons(feeds_[sourceIndex], [&] { control.press(held); });
}

// Axes have no held-back release: a push past a button's threshold and back within one batch
// leaves that button with both edges set and not held.
void Input::setGamepadAxis(std::size_t axis, float value) {
  changeButtons(feeds_[source(InputMap::Device::GamepadAxis, static_cast<int>(axis))],
                [&] { padAxes_[axis] = clampAxis(value); });
}

void Input::setScriptedButton(std::size_t button, bool held) {
  Control& scripted = scriptedButtons_[button];
  if (!takesChange(scripted, held) || scripted.held == held) return;
  // A scripted button has no device source, so it names the one button it feeds itself.
  const std::vector<std::size_t> fed{button};
  changeButtons(fed, [&] { scripted.press(held); });
}

// True if the scripted state or any one binding holds the button, which is why it goes up only
// with the last of them. Codes index the arrays unchecked here, so the map must hold valid ones.
bool Input::bindingsHeld(std::size_t button) const {
  if (scriptedButtons_[button].held) return true;
  for (const InputMap::ButtonBinding& binding : map_.buttons()[button].bindings) {
    auto code = static_cast<std::size_t>(binding.code);
    switch (binding.device) {
      case InputMap::Device::Key:
        if (keys_[code].held) return true;
        break;
      case InputMap::Device::Mouse:
        if (mouse_[code].held) return true;
        break;
      case InputMap::Device::GamepadButton:
        if (pad_[code].held) return true;
        break;
      case InputMap::Device::GamepadAxis:
        // Inverting lets a positive threshold match the negative direction: -0.6 inverted is 0.6,
        // which reaches a threshold of 0.5. Reaching it exactly counts as held.
        if (padAxes_[code] * (binding.invert ? -1.0f : 1.0f) >= binding.threshold) return true;
        break;
    }
  }
  return false;
}

template <class Controls>
bool Input::held(const Controls& controls, std::size_t code) {
  // An empty side of a rebound pair is -1, which the cast to an index puts past the end.
  return code < controls.size() && controls[code].held;
}

float Input::axisValue(std::size_t axis) const {
  float best = 0.0f;
  auto consider = [&best](float value) {
    // The strict comparison keeps the earlier value on a tie. A key pair at -1 followed by a stick
    // at 0.4 leaves -1.
    if (std::fabs(value) > std::fabs(best)) best = value;
  };
  for (const InputMap::AxisBinding& binding : map_.axes()[axis].bindings) {
    auto negative = static_cast<std::size_t>(binding.negative);
    auto positive = static_cast<std::size_t>(binding.positive);
    switch (binding.device) {
      case InputMap::Device::Key:
        // Both keys of a pair held together cancel out to 0.
        consider(static_cast<float>(held(keys_, positive)) - static_cast<float>(held(keys_, negative)));
        break;
      case InputMap::Device::GamepadButton:
        consider(static_cast<float>(held(pad_, positive)) - static_cast<float>(held(pad_, negative)));
        break;
      case InputMap::Device::GamepadAxis: {
        float value = padAxes_[static_cast<std::size_t>(binding.axis)] * (binding.invert ? -1.0f : 1.0f);
        consider(outsideDeadZone(value, binding.deadZone));
        break;
      }
      case InputMap::Device::Mouse:
        break;  // the map has no mouse axes
    }
  }
  consider(scriptedAxes_[axis]);
  return best;
}

float Input::getAxisRaw(std::string_view name) const {
  // The name is looked up before withheld_ is considered, so a wrong name is reported even in a
  // withheld frame.
  if (auto axis = map_.axisIndex(name)) return withheld_ ? 0.0f : axisValue(*axis);
  if (!reportedAxes_.contains(name)) {
    reportedAxes_.emplace(name);
    log_->error("Input axis \"" + std::string(name) + "\" is not set up in " + map_.file());
  }
  return 0.0f;
}

// Null means an unknown name. In a withheld frame a known button gets a shared control at rest, so
// callers need no check of their own.
const Input::Control* Input::namedButton(std::string_view name) const {
  static const Control atRest;
  if (auto button = map_.buttonIndex(name)) return withheld_ ? &atRest : &buttons_[*button];
  if (!reportedButtons_.contains(name)) {
    reportedButtons_.emplace(name);
    log_->error("Input button \"" + std::string(name) + "\" is not set up in " + map_.file());
  }
  return nullptr;
}

bool Input::getButton(std::string_view name) const {
  const Control* button = namedButton(name);
  return button != nullptr && button->held;
}

bool Input::getButtonDown(std::string_view name) const {
  const Control* button = namedButton(name);
  return button != nullptr && button->down;
}

bool Input::getButtonUp(std::string_view name) const {
  const Control* button = namedButton(name);
  return button != nullptr && button->up;
}

std::optional<Key> Input::namedKey(std::string_view name) const {
  std::optional<Key> key = parseKey(name);
  // An unknown name is parsed again on each call, but only the first one writes to the log.
  if (!key && !reportedKeys_.contains(name)) {
    reportedKeys_.emplace(name);
    log_->error("Input key \"" + std::string(name) +
                "\" is not a key name (keys are named like \"Left\", \"A\", "
                "\"Escape\", \"Space\")");
  }
  return key;
}

bool Input::getKey(std::string_view name) const {
  std::optional<Key> key = namedKey(name);
  return key && getKey(*key);
}

bool Input::getKeyDown(std::string_view name) const {
  std::optional<Key> key = namedKey(name);
  return key && getKeyDown(*key);
}

bool Input::isPointerOverInterface() const {
  if (!pointer_) return false;
  // Looked up on each call, so the interface may register after Input; until it does, the answer
  // is false.
  const InterfaceHitTest* hitTest = objects_->service<InterfaceHitTest>();
  return hitTest != nullptr && hitTest->isPointerOverInterface(*pointer_);
}

}  // namespace platform
