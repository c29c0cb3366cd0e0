/*
 * Turns a JSON array of events into input events and frame times sorted by frame, and turns single
 * events back into JSON entries. load() reads the file and hands the document to fromJson(), which
 * passes the items one by one to an EventReader. The reader settles which kind an item is and
 * which entries it may have before it reads the value. The first problem throws a LoadError with
 * the file and the entry's path, so no half-read timeline is returned. The writing functions at
 * the end use the same key names as the reader, so a change to one side must be made on the other.
 */
#include "session/InputTimeline.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/input/InputCodes.hpp"
#include "platform/input/InputMap.hpp"

namespace {

using platform::InputEvent;
using platform::Json;
using platform::LoadError;
using OrderedJson = nlohmann::ordered_json;

// The back key of Android, which the desktop delivers as Escape.
constexpr std::string_view kBackKeyName = "Back";

// The kind keys of an event and the further keys each kind takes (all of them required).
struct EventShape {
  // Matched letter for letter against the entry's key, and used again to pick the branch in
  // EventReader::read().
  std::string_view key;
  std::string_view extra;  // "" when the kind takes nothing more
};
// The order here is the order in which an error message lists the kinds. A kind added here also
// needs a branch in EventReader::read(): without one its event would pass the checks and be added
// with nothing filled in. The array's size must grow with it.
constexpr std::array<EventShape, 16> kKinds{{
    {"button", "down"},
    {"axis", "value"},
    {"key", "down"},
    {"mouse", "down"},
    {"pointer", ""},
    {"gamepad", "down"},
    {"gamepadAxis", "value"},
    {"releaseAll", ""},
    {"press", ""},
    {"ad", ""},
    {"adsReady", ""},
    {"adsInitialized", ""},
    {"adsAutomatic", ""},
    {"adError", ""},
    {"frameTime", ""},
    {"focus", ""},
}};

// The pointer leads into the constant table, so it stays valid. A null result is not an error in
// itself: "frame", "down" and "value" are not kinds either, and read() judges the leftover keys in
// its second pass.
const EventShape* kindOf(std::string_view key) {
  for (const EventShape& shape : kKinds) {
    if (shape.key == key) return &shape;
  }
  return nullptr;
}

std::string kindList() {
  std::string list;
  for (const EventShape& shape : kKinds) {
    if (!list.empty()) list += ", ";
    list += shape.key;
  }
  return list;
}

// A JSON pointer segment: "~" and "/" in a key are escaped so the path stays readable back.
std::string pointerSegment(const std::string& key) {
  // Working character by character keeps the "~" of a freshly written "~1" from being escaped
  // again: "a/b~c" becomes "a~1b~0c".
  std::string segment;
  for (char c : key) {
    if (c == '~') {
      segment += "~0";
    } else if (c == '/') {
      segment += "~1";
    } else {
      segment += c;
    }
  }
  return segment;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Reads the items of one document in turn. read() sets the path of the current item in `at_`, and
// the private readers build their error paths from it, so they are meaningful only while read()
// runs.
class EventReader {
 public:
  EventReader(const std::string& file, const platform::InputMap& map) : file_(file), map_(map) {}

  // Adds the event at `index` to `events` (an adsReady naming several placements adds one per placement),
  // or a frame time to `frameTimes`.
  void read(const Json& item, std::size_t index, std::vector<TimelineEvent>& events,
            std::vector<InputTimeline::FrameTime>& frameTimes) {
    // Set before the first check because the failures below name it; the fourth item is "/3".
    at_ = "/" + std::to_string(index);
    if (!item.is_object()) {
      fail(at_, "expected an event {\"frame\": …, …}, found " + platform::jsonKindName(item));
    }
    const EventShape* found = nullptr;
    // The first pass only looks for the kind, since which other entries are allowed depends on it.
    // Both kinds are named when an item has two, as in {"frame": 3, "key": "A", "mouse": "Left"}.
    for (const auto& [key, value] : item.items()) {
      const EventShape* kind = kindOf(key);
      if (kind == nullptr) continue;
      if (found != nullptr) {
        fail(at_ + "/" + key,
             "an event does one thing; this one has both " + inQuotes(found->key) + " and " + inQuotes(key));
      }
      found = kind;
    }
    if (found == nullptr) fail(at_, "an event needs one of " + kindList());
    // The second pass catches misspelt entries. It runs before the test for a missing one, so
    // {"frame": 0, "key": "A", "dwon": true} is reported as the unknown "dwon" and not as a
    // missing "down".
    for (const auto& [key, value] : item.items()) {
      if (key == "frame" || key == found->key || key == found->extra) continue;
      std::string takes = "frame, " + std::string(found->key);
      if (!found->extra.empty()) takes += ", " + std::string(found->extra);
      fail(at_ + "/" + pointerSegment(key),
           "unknown entry " + inQuotes(key) + " (a " + std::string(found->key) + " event has " + takes + ")");
    }
    // readDown() and readAxisValue() index the constant item directly, which the JSON library does
    // not allow for an absent key, so presence has to be settled here.
    if (!found->extra.empty() && !item.contains(found->extra)) {
      const char* what = found->extra == "down" ? "true or false" : "a number from -1 to 1";
      fail(at_ + "/" + std::string(found->extra),
           "missing: a " + std::string(found->key) + " event needs " + inQuotes(found->extra) + " (" + what + ")");
    }

    TimelineEvent event;
    // The position in the document survives the later sort by frame. Frame times use up positions
    // too, so the indexes of the events can have gaps.
    event.index = index;
    // The same presence check for "frame", needed before it is indexed on the next line.
    if (!item.contains("frame")) fail(at_ + "/frame", "missing: every event needs the frame it applies at");
    event.frame = readFrame(item["frame"]);

    const std::string key(found->key);
    const Json& value = item[key];
    const std::string path = at_ + "/" + key;
    if (key == "button") {
      std::string name = readName(value, path, "a button name");
      // Names are looked up while loading, so a misspelt button stops the load with the list of
      // known ones. The message needs `name`, so it is moved only afterwards.
      if (!map_.buttonIndex(name)) fail(path, "no button " + inQuotes(name) + " in " + map_.file() + namesOf(true));
      event.input = InputEvent::button(std::move(name), readDown(item));
    } else if (key == "axis") {
      std::string name = readName(value, path, "an axis name");
      if (!map_.axisIndex(name)) fail(path, "no axis " + inQuotes(name) + " in " + map_.file() + namesOf(false));
      event.input = InputEvent::axis(std::move(name), readAxisValue(item));
    } else if (key == "key") {
      std::string name = readName(value, path, "a key name");
      // "Back" is tested before parseKey() sees the name. It means Escape only for a "key" event;
      // in a "gamepad" event the same word goes to parseGamepadButton().
      std::optional<platform::Key> code =
          name == kBackKeyName ? std::optional<platform::Key>(platform::Key::Escape) : platform::parseKey(name);
      if (!code) {
        fail(path, "unknown key " + inQuotes(name) +
                       " (keys are named as in the input map: \"A\", \"Digit1\" is \"1\", \"Left\", \"Escape\", "
                       "\"Space\", \"LeftCtrl\", …; \"Back\" is the back key)");
      }
      event.input = readDown(item) ? InputEvent::keyDown(*code) : InputEvent::keyUp(*code);
    } else if (key == "mouse") {
      std::string name = readName(value, path, "a mouse button name");
      std::optional<platform::MouseButton> code = platform::parseMouseButton(name);
      if (!code) fail(path, "unknown mouse button " + inQuotes(name) + " (Left, Right, Middle, X1, X2)");
      event.input = readDown(item) ? InputEvent::mouseDown(*code) : InputEvent::mouseUp(*code);
    } else if (key == "gamepad") {
      std::string name = readName(value, path, "a gamepad button name");
      std::optional<platform::GamepadButton> code = platform::parseGamepadButton(name);
      if (!code) {
        fail(path, "unknown gamepad button " + inQuotes(name) +
                       " (A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, "
                       "DPadUp, DPadDown, DPadLeft, DPadRight)");
      }
      event.input = readDown(item) ? InputEvent::gamepadDown(*code) : InputEvent::gamepadUp(*code);
    } else if (key == "gamepadAxis") {
      std::string name = readName(value, path, "a gamepad axis name");
      std::optional<platform::GamepadAxis> code = platform::parseGamepadAxis(name);
      if (!code) {
        fail(path,
             "unknown gamepad axis " + inQuotes(name) + " (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
      }
      event.input = InputEvent::gamepadAxis(*code, readAxisValue(item));
    } else if (key == "pointer") {
      event.input = readPointer(value, path);
    } else if (key == "releaseAll") {
      // Only a literal true is taken: false would read as an event that does nothing, so it is
      // refused like a value of another type.
      if (value != Json(true)) fail(path, "expected true, found " + platform::jsonKindName(value));
      event.input = InputEvent::releaseAll();
    } else if (key == "press") {
      event.kind = TimelineEvent::Kind::Press;
      // Only checked to be a non-empty string; no object is looked up at this point.
      event.text = readName(value, path, "the name of the object whose control is pressed");
    } else if (key == "ad") {
      event.kind = TimelineEvent::Kind::AdOutcome;
      event.outcome = readOutcome(value, path);
    } else if (key == "adsReady") {
      event.kind = TimelineEvent::Kind::AdFill;
      // readFill() adds the events itself, since there may be several, so this branch returns
      // before the push at the end of the function.
      readFill(value, path, event, events);
      return;
    } else if (key == "frameTime") {
      // The type is tested first because get<double>() is valid only on a number. A time of 0 is
      // accepted; negative and non-finite ones are not.
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
        fail(path, "expected the real seconds of the frame, a number of 0 or more, found " +
                       (value.is_number() ? value.dump() : platform::jsonKindName(value)));
      }
      // Goes to a list of its own and is not an event, hence the early return here as well.
      frameTimes.push_back({event.frame, value.get<double>()});
      return;
    } else if (key == "adsInitialized") {
      event.kind = TimelineEvent::Kind::AdInitialization;
      event.flag = readBool(value, path);
    } else if (key == "adsAutomatic") {
      event.kind = TimelineEvent::Kind::AdAutomatic;
      event.flag = readBool(value, path);
    } else if (key == "focus") {
      event.kind = TimelineEvent::Kind::Focus;
      event.flag = readBool(value, path);
    } else if (key == "adError") {
      event.kind = TimelineEvent::Kind::AdError;
      // readName() is not used here because it refuses an empty string, while an empty error text
      // is accepted.
      if (!value.is_string()) fail(path, "expected the error text, found " + platform::jsonKindName(value));
      event.text = value.get<std::string>();
    }
    events.push_back(std::move(event));
  }

 private:
  // Being noreturn lets the readers below end in a call to it without returning a value, and lets
  // read() use a parsed code straight after the test that it exists.
  [[noreturn]] void fail(const std::string& path, const std::string& reason) const {
    throw LoadError(file_, path, reason);
  }

  // The JSON library keeps whole numbers as unsigned or signed and others as floating point, so
  // each form has its own range check. 12 and 12.0 both give frame 12, while 12.5 and -1 are
  // refused.
  std::int64_t readFrame(const Json& value) const {
    const std::string path = at_ + "/frame";
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    if (value.is_number_unsigned()) {
      // Checked before the cast, which would otherwise turn a value above the signed maximum into
      // a negative frame.
      if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) fail(path, "the frame is too large");
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    // The library counts unsigned values as integers too, so this test must come after the
    // unsigned one.
    if (value.is_number_integer()) {
      std::int64_t frame = value.get<std::int64_t>();
      if (frame < 0) fail(path, "a frame cannot be negative (" + std::to_string(frame) + "); frames count from 0");
      return frame;
    }
    if (value.is_number_float()) {
      double frame = value.get<double>();
      // The finite test has to be here because infinity equals its own floor and would pass as a
      // whole number.
      if (!std::isfinite(frame) || frame != std::floor(frame)) {
        fail(path, "expected a whole number of frames, found " + value.dump());
      }
      if (frame < 0) fail(path, "a frame cannot be negative (" + value.dump() + "); frames count from 0");
      // The limit lies a little under 2^63, about 9.223e18. Converting a double beyond the signed
      // range is undefined, so the value is refused before the cast.
      if (frame >= 9.2e18) fail(path, "the frame is too large");
      return static_cast<std::int64_t>(frame);
    }
    fail(path, "expected a whole number of 0 or more, found " + platform::jsonKindName(value));
  }

  // `what` goes into the message as it stands, so callers pass it with its article, as in "a key
  // name".
  std::string readName(const Json& value, const std::string& path, const char* what) const {
    if (!value.is_string()) fail(path, std::string("expected ") + what + ", found " + platform::jsonKindName(value));
    std::string name = value.get<std::string>();
    if (name.empty()) fail(path, std::string("expected ") + what + ", found an empty string");
    return name;
  }

  bool readBool(const Json& value, const std::string& path) const {
    if (!value.is_boolean()) fail(path, "expected true or false, found " + platform::jsonKindName(value));
    return value.get<bool>();
  }

  // Relies on read() having checked that "down" is present, which it does for the kinds whose
  // table row asks for it.
  bool readDown(const Json& item) const { return readBool(item["down"], at_ + "/down"); }

  float readAxisValue(const Json& item) const {
    const Json& value = item["value"];
    const std::string path = at_ + "/value";
    if (!value.is_number()) fail(path, "expected a number from -1 to 1, found " + platform::jsonKindName(value));
    double number = value.get<double>();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. A value out of range is an error here, whereas toJson() clamps it.
    if (!(number >= -1.0 && number <= 1.0)) fail(path, "expected a number from -1 to 1, found " + value.dump());
    return static_cast<float>(number);
  }

  InputEvent readPointer(const Json& value, const std::string& path) const {
    // null stands for the pointer leaving, the form toJson() writes for PointerLeave.
    if (value.is_null()) return InputEvent::pointerLeave();
    const char* expected = "expected [x, y] in the 1280 x 720 reference frame, or null, found ";
    if (!value.is_array() || value.size() != 2) {
      fail(path, expected + (value.is_array() ? "an array of " + std::to_string(value.size())
                                              : platform::jsonKindName(value)));
    }
    platform::Vec2 point(0.0f);
    // Each coordinate is checked on its own so that the path names the bad one: a wrong y in the
    // fourth item is "/3/pointer/1".
    for (std::size_t i = 0; i < 2; ++i) {
      const Json& coordinate = value[i];
      if (!coordinate.is_number() || !std::isfinite(coordinate.get<double>())) {
        fail(path + "/" + std::to_string(i), "expected a number, found " + platform::jsonKindName(coordinate));
      }
      point[static_cast<int>(i)] = static_cast<float>(coordinate.get<double>());
    }
    return InputEvent::pointerMove(point);
  }

  platform::ShowResult readOutcome(const Json& value, const std::string& path) const {
    if (value.is_string()) {
      // Compares with showResultName(), which adOutcomeJson() also writes with, so a recorded
      // outcome of these three reads back as the same result.
      for (platform::ShowResult result :
           {platform::ShowResult::Finished, platform::ShowResult::Skipped, platform::ShowResult::Failed}) {
        if (value.get<std::string>() == platform::showResultName(result)) return result;
      }
      fail(path, "unknown advertisement outcome " + value.dump() + " (Finished, Skipped or Failed)");
    }
    fail(path,
         "expected an advertisement outcome (Finished, Skipped or Failed), found " + platform::jsonKindName(value));
  }

  // true/false for every placement, or {"placement": true/false, …}: one event per placement named.
  void readFill(const Json& value, const std::string& path, TimelineEvent& event,
                std::vector<TimelineEvent>& events) const {
    // A single event stands for all placements and its text is left unset. The caller's event is
    // moved from here, so read() must not use it afterwards.
    if (value.is_boolean()) {
      event.flag = value.get<bool>();
      events.push_back(std::move(event));
      return;
    }
    // An empty object is refused because it would add no event at all and the item would vanish
    // unnoticed.
    if (!value.is_object() || value.empty()) {
      fail(path, "expected true or false for every placement, or {\"placement\": true or false, …}, found " +
                     (value.is_object() ? std::string("an empty object") : platform::jsonKindName(value)));
    }
    // {"a": true, "b": false} adds two events that share the item's frame and index and differ in
    // text and flag.
    for (const auto& [placement, fill] : value.items()) {
      TimelineEvent entry = event;
      entry.text = placement;
      entry.flag = readBool(fill, path + "/" + pointerSegment(placement));
      events.push_back(std::move(entry));
    }
  }

  // Ends an error message with the names the map does have: " (it has Fire, Jump)" for two buttons
  // with those names. The opening bracket comes with the first name, so an empty list is still
  // recognisable at the end.
  std::string namesOf(bool buttons) const {
    std::string list;
    auto add = [&list](const std::string& name) { list += (list.empty() ? " (it has " : ", ") + name; };
    if (buttons) {
      for (const auto& button : map_.buttons()) add(button.name);
    } else {
      for (const auto& axis : map_.axes()) add(axis.name);
    }
    return list.empty() ? " (it has none)" : list + ")";
  }

  // This and the map are references, so both must outlive the reader; fromJson() keeps its reader
  // local for that reason.
  const std::string& file_;
  const platform::InputMap& map_;
  std::string at_;
};

// Widening 0.1f straight to double would write 0.10000000149011612; going through the short text
// writes 0.1.
OrderedJson number(float value) {
  // The shortest text that reads back as the same float, so a recorded value replays exactly.
  return OrderedJson(platform::floatJson(value).get<double>());
}

// Keeps recorded values within what readAxisValue() accepts: 1.2 becomes 1. NaN is handled apart
// because std::clamp would hand it back unchanged.
float clampedAxis(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// Tested before a code is cast to its enum and named: with N = 5 the codes 0 to 4 pass, and -1 and
// 5 do not.
template <std::size_t N>
bool inRange(int code) {
  return code >= 0 && static_cast<std::size_t>(code) < N;
}

}  // namespace

// The path is passed on as well, to name the file in the errors of fromJson().
InputTimeline InputTimeline::load(const std::string& path, const platform::InputMap& map) {
  return fromJson(platform::JsonFile::read(path, platform::JsonFile::kTimelineBytes), path, map);
}

InputTimeline InputTimeline::fromJson(const Json& document, const std::string& file, const platform::InputMap& map) {
  if (!document.is_array()) {
    throw LoadError(file, "",
                    "expected an array of events [{\"frame\": …, …}, …], found " + platform::jsonKindName(document));
  }
  InputTimeline timeline;
  EventReader reader(file, map);
  // The reader fills two lists, events and frame times, which are sorted separately below.
  for (std::size_t i = 0; i < document.size(); ++i) reader.read(document[i], i, timeline.events_, timeline.frameTimes_);
  auto byFrame = [](const auto& a, const auto& b) { return a.frame < b.frame; };
  // The sort must be stable: events of one frame keep their order in the document, which matters
  // when a key goes down and up in the same frame. Items at frames 5, 2, 5 come out as the second,
  // the first, the third.
  std::stable_sort(timeline.events_.begin(), timeline.events_.end(), byFrame);
  std::stable_sort(timeline.frameTimes_.begin(), timeline.frameTimes_.end(), byFrame);
  // Worked out once, after all items are read. Only "ad" events count; "adsReady" and the other
  // advertising kinds leave it false.
  timeline.scriptsAdOutcomes_ =
      std::any_of(timeline.events_.begin(), timeline.events_.end(),
                  [](const TimelineEvent& event) { return event.kind == TimelineEvent::Kind::AdOutcome; });
  return timeline;
}

// Writes one event in the form EventReader::read() takes, or nothing when it has no such form: a
// code outside its enum or a pointer position that is not finite. The caller must be ready to get
// no entry. The ordered JSON type keeps the keys as inserted, with "frame" first.
std::optional<OrderedJson> InputTimeline::toJson(std::int64_t frame, const InputEvent& event) {
  using Type = InputEvent::Type;
  OrderedJson entry;
  entry["frame"] = frame;
  switch (event.type) {
    case Type::KeyDown:
    case Type::KeyUp:
      if (!inRange<platform::kKeyCount>(event.code)) return std::nullopt;
      entry["key"] = platform::keyName(static_cast<platform::Key>(event.code));
      // The two event types share this branch, and the type alone tells press from release.
      entry["down"] = event.type == Type::KeyDown;
      return entry;
    case Type::MouseDown:
    case Type::MouseUp:
      if (!inRange<platform::kMouseButtonCount>(event.code)) return std::nullopt;
      entry["mouse"] = platform::mouseButtonName(static_cast<platform::MouseButton>(event.code));
      entry["down"] = event.type == Type::MouseDown;
      return entry;
    case Type::PointerMove:
      // JSON has no NaN or infinity; the library would write null in their place, which
      // readPointer() refuses as a coordinate.
      if (!std::isfinite(event.point.x) || !std::isfinite(event.point.y)) return std::nullopt;
      entry["pointer"] = OrderedJson::array({number(event.point.x), number(event.point.y)});
      return entry;
    case Type::PointerLeave:
      entry["pointer"] = nullptr;
      return entry;
    case Type::GamepadDown:
    case Type::GamepadUp:
      if (!inRange<platform::kGamepadButtonCount>(event.code)) return std::nullopt;
      entry["gamepad"] = platform::gamepadButtonName(static_cast<platform::GamepadButton>(event.code));
      entry["down"] = event.type == Type::GamepadDown;
      return entry;
    case Type::GamepadAxis:
      if (!inRange<platform::kGamepadAxisCount>(event.code)) return std::nullopt;
      entry["gamepadAxis"] = platform::gamepadAxisName(static_cast<platform::GamepadAxis>(event.code));
      // Clamped because the reader throws on an axis value outside -1 to 1, and one such entry
      // would make the whole recording fail to load.
      entry["value"] = number(clampedAxis(event.value));
      return entry;
    case Type::Button:
      entry["button"] = event.name;
      // A button event carries its state in `value`: 0 is released, anything else is pressed.
      entry["down"] = event.value != 0.0f;
      return entry;
    case Type::Axis:
      entry["axis"] = event.name;
      entry["value"] = number(clampedAxis(event.value));
      return entry;
    case Type::ReleaseAll:
      // The reader accepts no value but true for this key.
      entry["releaseAll"] = true;
      return entry;
  }
  // Reached when the type matches none of the cases above, so a new event type yields no entry
  // until it gets a case.
  return std::nullopt;
}

// Outcomes, frame times, focus and the automatic setting are not InputEvents, so they have writers
// of their own beside toJson().
OrderedJson InputTimeline::adOutcomeJson(std::int64_t frame, platform::ShowResult result) {
  OrderedJson entry;
  entry["frame"] = frame;
  entry["ad"] = platform::showResultName(result);
  return entry;
}

// The seconds are written unchecked, while the reader refuses negative and non-finite ones, so the
// caller must pass a finite time of 0 or more.
OrderedJson InputTimeline::frameTimeJson(std::int64_t frame, double seconds) {
  OrderedJson entry;
  entry["frame"] = frame;
  entry["frameTime"] = seconds;
  return entry;
}

// Reads back as an event of kind Focus with the flag set to `focused`.
OrderedJson InputTimeline::focusJson(std::int64_t frame, bool focused) {
  OrderedJson entry;
  entry["frame"] = frame;
  entry["focus"] = focused;
  return entry;
}

// The key is "adsAutomatic", with an s that the function's name lacks; it must match the row in
// the table of kinds.
OrderedJson InputTimeline::adAutomaticJson(std::int64_t frame, bool automatic) {
  OrderedJson entry;
  entry["frame"] = frame;
  entry["adsAutomatic"] = automatic;
  return entry;
}
