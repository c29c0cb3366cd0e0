/*
 * Reads an input map from JSON and refuses the whole document at the first entry it cannot accept.
 * InputMap::fromJson walks the axes and then the buttons, passing each binding to a MapReader
 * whose helpers receive a value along with its path in the document, so the LoadError they throw
 * can point at the exact entry. The map-wide dead zone has to be read before the axes, which take
 * it as their starting value. Names are indexed to list positions, which axisIndex and buttonIndex
 * look up.
 */
#include "platform/input/InputMap.hpp"

#include <cmath>

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/Text.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// Reads one file, keeping the JSON path of the value being read for error messages.
class MapReader {
 public:
  explicit MapReader(const std::string& file) : file_(file) {}

  // Does not return, so callers go on without a return of their own; code(), for one, dereferences
  // parsed right after its check.
  [[noreturn]] void fail(const std::string& path, const std::string& reason) const {
    throw LoadError(file_, path, reason);
  }

  // Without this check a misspelt optional entry such as "treshold" would be skipped and the
  // default used in silence.
  void expectOnly(const Json& object, const std::string& path, std::initializer_list<std::string_view> allowed,
                  std::string_view what) const {
    for (const auto& [key, value] : object.items()) {
      bool known = false;
      for (std::string_view name : allowed) known = known || key == name;
      if (!known) fail(path + "/" + key, "unknown entry in " + std::string(what));
    }
  }

  // Gives the position of the name in its enum, which is the form bindings keep. The wrappers
  // below name E to pick the list.
  template <class E>
  int code(const Json& value, const std::string& path, std::optional<E> (*parse)(std::string_view),
           std::string_view kind, std::string_view examples) const {
    if (!value.is_string()) fail(path, "expected the name of a " + std::string(kind));
    std::string name = value.get<std::string>();
    std::optional<E> parsed = parse(name);
    if (!parsed) {
      fail(path, "unknown " + std::string(kind) + " \"" + name + "\" (names are like " + std::string(examples) + ")");
    }
    return static_cast<int>(*parsed);
  }

  int key(const Json& value, const std::string& path) const {
    return code<Key>(value, path, &parseKey, "key", "\"Left\", \"A\", \"Return\", \"LeftCtrl\"");
  }
  int gamepadButton(const Json& value, const std::string& path) const {
    return code<GamepadButton>(value, path, &parseGamepadButton, "gamepad button", "\"A\", \"Start\", \"DPadLeft\"");
  }
  int gamepadAxis(const Json& value, const std::string& path) const {
    return code<GamepadAxis>(value, path, &parseGamepadAxis, "gamepad axis", "\"LeftX\", \"RightTrigger\"");
  }
  int mouseButton(const Json& value, const std::string& path) const {
    return code<MouseButton>(value, path, &parseMouseButton, "mouse button", "\"Left\", \"Right\", \"Middle\"");
  }

  // low itself is accepted, high only with highIncluded: 1 is refused as a dead zone but accepted
  // as a threshold. Integers count as numbers, strings such as "0.5" do not.
  float fraction(const Json& value, const std::string& path, float low, float high, bool highIncluded) const {
    if (!value.is_number()) fail(path, "expected a number");
    double number = value.get<double>();
    bool inside = number >= low && (highIncluded ? number <= high : number < high);
    if (!std::isfinite(number) || !inside) {
      fail(path, "expected a number from " + toText(low) + (highIncluded ? " to " : " up to (not including) ") +
                     toText(high));
    }
    return static_cast<float>(number);
  }

  bool flag(const Json& value, const std::string& path) const {
    if (!value.is_boolean()) fail(path, "expected true or false");
    return value.get<bool>();
  }

  // [negative, positive]
  std::pair<const Json*, const Json*> pair(const Json& value, const std::string& path) const {
    if (!value.is_array() || value.size() != 2) fail(path, "expected a pair [negative, positive]");
    // The pointers lead into the document, so they hold only as long as it does.
    return {&value[0], &value[1]};
  }

  // The first of keys, gamepadButtons and gamepadAxis that is present decides the kind. expectOnly
  // then refuses an entry that mixes kinds, so the order of the tests does not silently pick a
  // winner.
  InputMap::AxisBinding axisBinding(const Json& value, const std::string& path, float deadZone) const {
    if (!value.is_object()) fail(path, "expected a binding such as {\"keys\": [\"Left\", \"Right\"]}");
    InputMap::AxisBinding binding;
    // Set first so that a gamepad axis can override it: with 0.2 for the map and 0.1 on the
    // binding, the binding gets 0.1.
    binding.deadZone = deadZone;
    if (value.contains("keys")) {
      expectOnly(value, path, {"keys"}, "a key pair binding (keys)");
      auto [negative, positive] = pair(value["keys"], path + "/keys");
      binding.device = InputMap::Device::Key;
      binding.negative = key(*negative, path + "/keys/0");
      binding.positive = key(*positive, path + "/keys/1");
    } else if (value.contains("gamepadButtons")) {
      expectOnly(value, path, {"gamepadButtons"}, "a gamepad button pair binding (gamepadButtons)");
      auto [negative, positive] = pair(value["gamepadButtons"], path + "/gamepadButtons");
      binding.device = InputMap::Device::GamepadButton;
      binding.negative = gamepadButton(*negative, path + "/gamepadButtons/0");
      binding.positive = gamepadButton(*positive, path + "/gamepadButtons/1");
    } else if (value.contains("gamepadAxis")) {
      expectOnly(value, path, {"gamepadAxis", "invert", "deadZone"},
                 "a gamepad axis binding (gamepadAxis, invert, deadZone)");
      binding.device = InputMap::Device::GamepadAxis;
      binding.axis = gamepadAxis(value["gamepadAxis"], path + "/gamepadAxis");
      if (value.contains("invert")) binding.invert = flag(value["invert"], path + "/invert");
      if (value.contains("deadZone")) binding.deadZone = fraction(value["deadZone"], path + "/deadZone", 0, 1, false);
    } else {
      fail(path, "an axis binding needs \"keys\", \"gamepadButtons\" or \"gamepadAxis\"");
    }
    return binding;
  }

  // What code means depends on device: a key, a mouse button, a gamepad button or, for
  // GamepadAxis, an axis. The numbers of these lists overlap, so code has to be read together with
  // device.
  InputMap::ButtonBinding buttonBinding(const Json& value, const std::string& path) const {
    if (!value.is_object()) fail(path, "expected a binding such as {\"key\": \"Space\"}");
    InputMap::ButtonBinding binding;
    if (value.contains("key")) {
      expectOnly(value, path, {"key"}, "a key binding (key)");
      binding.device = InputMap::Device::Key;
      binding.code = key(value["key"], path + "/key");
    } else if (value.contains("mouse")) {
      expectOnly(value, path, {"mouse"}, "a mouse binding (mouse)");
      binding.device = InputMap::Device::Mouse;
      binding.code = mouseButton(value["mouse"], path + "/mouse");
    } else if (value.contains("gamepad")) {
      expectOnly(value, path, {"gamepad"}, "a gamepad button binding (gamepad)");
      binding.device = InputMap::Device::GamepadButton;
      binding.code = gamepadButton(value["gamepad"], path + "/gamepad");
    } else if (value.contains("gamepadAxis")) {
      expectOnly(value, path, {"gamepadAxis", "invert", "threshold"},
                 "a gamepad axis binding (gamepadAxis, invert, threshold)");
      binding.device = InputMap::Device::GamepadAxis;
      binding.code = gamepadAxis(value["gamepadAxis"], path + "/gamepadAxis");
      if (value.contains("invert")) binding.invert = flag(value["invert"], path + "/invert");
      // A threshold of 0 would hold the button with the stick at rest.
      if (value.contains("threshold"))
        binding.threshold = fraction(value["threshold"], path + "/threshold", 0, 1, true);
      // fraction() accepts its lower bound, so 0 is refused here. Testing the float also catches a
      // number so small that it rounds to 0, such as 1e-60.
      if (binding.threshold <= 0.0f) fail(path + "/threshold", "expected a number above 0 and at most 1");
    } else {
      fail(path, "a button binding needs \"key\", \"mouse\", \"gamepad\" or \"gamepadAxis\"");
    }
    return binding;
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive the reader.
  const std::string& file_;
};

}  // namespace

InputMap InputMap::load(const std::string& path) { return fromJson(JsonFile::read(path), path); }

InputMap InputMap::fromJson(const Json& document, const std::string& file) {
  MapReader reader(file);
  if (!document.is_object()) reader.fail("", "expected an object with \"axes\" and \"buttons\"");
  reader.expectOnly(document, "", {"deadZone", "axes", "buttons"}, "the input map (deadZone, axes, buttons)");

  InputMap map;
  map.file_ = file;
  if (document.contains("deadZone")) map.deadZone_ = reader.fraction(document["deadZone"], "/deadZone", 0, 1, false);

  auto section = [&](const char* name) -> const Json* {
    // A section may be absent, leaving the map without axes or buttons. The test must come before
    // document[name], which on a const nlohmann object has undefined behaviour for a missing key.
    if (!document.contains(name)) return nullptr;
    const Json& value = document[name];
    if (!value.is_object()) reader.fail(std::string("/") + name, "expected an object of names to binding lists");
    return &value;
  };
  auto bindingList = [&](const Json& value, const std::string& path) {
    if (!value.is_array()) reader.fail(path, "expected a list of bindings");
  };

  if (const Json* axes = section("axes")) {
    // nlohmann::json iterates object keys in sorted order, so positions follow the names and not
    // the file: with two axes, Horizontal gets 0 and Vertical 1 even if Vertical is written first.
    for (const auto& [name, bindings] : axes->items()) {
      const std::string path = "/axes/" + name;
      if (name.empty()) reader.fail(path, "an axis needs a name");
      bindingList(bindings, path);
      Axis axis{name, {}};
      for (std::size_t i = 0; i < bindings.size(); ++i) {
        axis.bindings.push_back(reader.axisBinding(bindings[i], path + "/" + std::to_string(i), map.deadZone_));
      }
      // size() is the position the axis is about to take, so this must run before the push_back;
      // afterwards the first axis would be recorded as 1, not 0.
      map.axisByName_.emplace(name, map.axes_.size());
      map.axes_.push_back(std::move(axis));
    }
  }
  if (const Json* buttons = section("buttons")) {
    for (const auto& [name, bindings] : buttons->items()) {
      const std::string path = "/buttons/" + name;
      if (name.empty()) reader.fail(path, "a button needs a name");
      bindingList(bindings, path);
      Button button{name, {}};
      for (std::size_t i = 0; i < bindings.size(); ++i) {
        button.bindings.push_back(reader.buttonBinding(bindings[i], path + "/" + std::to_string(i)));
      }
      // Buttons are numbered from 0 on their own, so a button and an axis may share a name or a
      // position.
      map.buttonByName_.emplace(name, map.buttons_.size());
      map.buttons_.push_back(std::move(button));
    }
  }
  return map;
}

// An unknown name gives an empty result and not 0, which is the position of the first axis.
std::optional<std::size_t> InputMap::axisIndex(std::string_view name) const {
  auto found = axisByName_.find(name);
  if (found == axisByName_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::size_t> InputMap::buttonIndex(std::string_view name) const {
  auto found = buttonByName_.find(name);
  if (found == buttonByName_.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
