/*
 * Checks how a timeline of scripted input is read from JSON and written back. Bad input must end
 * in a LoadError with the file, the JSON path of the faulty entry and a reason, which a table of
 * cases checks one by one. The other tests cover files on disk, the order of events after loading,
 * and the round trip through toJson and fromJson. Button and axis names are looked up in an input
 * map, so the tests share one loaded from the data folder.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessFixture.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/input/InputMap.hpp"
#include "session/InputTimeline.hpp"

namespace {

using headlesstest::DataFolder;
using headlesstest::Json;
using platform::InputEvent;

// Loaded on first use and then shared. Fire1, Fire2, Horizontal and Vertical have to exist in this
// file, or the valid events below would be refused as unknown names.
const platform::InputMap& inputMap() {
  static const platform::InputMap map = platform::InputMap::load(LANEFIRE_DATA_DIR "/input.json");
  return map;
}

// The name "t.json" is no file, just the label that an error reports. The text must be well-formed
// JSON: Json::parse throws its own exception type for bad syntax, not a LoadError.
InputTimeline parse(const std::string& text) {
  return InputTimeline::fromJson(Json::parse(text), "t.json", inputMap());
}

struct BadTimeline {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters and
  // digits.
  const char* what;
  const char* text;
  // JSON pointer to the faulty entry, counted from 0: "/1/when" is the entry "when" of the second
  // event, and an empty text means the whole document.
  const char* path;
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it the parameter would be printed as raw bytes.
void PrintTo(const BadTimeline& c, std::ostream* out) { *out << c.what; }

class InputTimelineErrorTest : public ::testing::TestWithParam<BadTimeline> {};

TEST_P(InputTimelineErrorTest, NamesTheEventsPathAndWhatIsWrong) {
  const BadTimeline& c = GetParam();
  try {
    parse(c.text);
    // FAIL returns from the test, so a timeline accepted by mistake cannot pass silently. An
    // exception of another type is not caught here and fails the test as well.
    FAIL() << "no error for " << c.text;
  } catch (const platform::LoadError& error) {
    EXPECT_EQ(error.file(), "t.json");
    EXPECT_EQ(error.path(), c.path) << error.what();
    EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
  }
}

// The path goes as deep as the fault can be placed. A missing frame gives "/0/frame" although no
// such entry exists, an event with two kinds gives the second one, "/0/key", and an event with no
// kind at all gives just "/0".
INSTANTIATE_TEST_SUITE_P(
    Timelines, InputTimelineErrorTest,
    ::testing::Values(
        BadTimeline{"notAnArray", R"({"frame": 1})", "", "expected an array of events"},
        BadTimeline{"notAnEvent", R"([{"frame": 1, "press": "A"}, 3])", "/1", "expected an event"},
        BadTimeline{"noKind", R"([{"frame": 1}])", "/0", "an event needs one of button, axis, key"},
        BadTimeline{"twoKinds", R"([{"frame": 1, "button": "Fire1", "key": "A", "down": true}])", "/0/key",
                    "has both \"button\" and \"key\""},
        BadTimeline{"unknownKey", R"([{"frame": 1, "press": "A"}, {"frame": 2, "press": "B", "when": 3}])", "/1/when",
                    "unknown entry \"when\" (a press event has frame, press)"},
        BadTimeline{"keyOfAnotherKind", R"([{"frame": 1, "axis": "Horizontal", "value": 1, "down": true}])", "/0/down",
                    "unknown entry \"down\""},
        BadTimeline{"noFrame", R"([{"press": "A"}])", "/0/frame", "missing"},
        BadTimeline{"negativeFrame", R"([{"frame": -1, "press": "A"}])", "/0/frame", "cannot be negative"},
        BadTimeline{"fractionalFrame", R"([{"frame": 2.5, "press": "A"}])", "/0/frame", "whole number"},
        BadTimeline{"frameAsText", R"([{"frame": "2", "press": "A"}])", "/0/frame", "found a string"},
        BadTimeline{"buttonWithoutDown", R"([{"frame": 1, "press": "A"}, {"frame": 1, "button": "Fire1"}])", "/1/down",
                    "a button event needs \"down\""},
        BadTimeline{"keyWithoutDown", R"([{"frame": 1, "key": "A"}])", "/0/down", "a key event needs \"down\""},
        BadTimeline{"downNotABoolean", R"([{"frame": 1, "key": "A", "down": 1}])", "/0/down", "expected true or false"},
        BadTimeline{"unknownButton", R"([{"frame": 1, "button": "Fire9", "down": true}])", "/0/button",
                    "no button \"Fire9\" in"},
        BadTimeline{"unknownAxis", R"([{"frame": 1, "axis": "Sideways", "value": 1}])", "/0/axis",
                    "no axis \"Sideways\""},
        BadTimeline{"axisOutOfRange", R"([{"frame": 1, "axis": "Horizontal", "value": 1.5}])", "/0/value",
                    "from -1 to 1, found 1.5"},
        BadTimeline{"unknownKeyName", R"([{"frame": 1, "key": "Esc", "down": true}])", "/0/key", "unknown key \"Esc\""},
        BadTimeline{"keyNamesAreExact", R"([{"frame": 1, "key": "back", "down": true}])", "/0/key", "unknown key"},
        BadTimeline{"unknownMouseButton", R"([{"frame": 1, "mouse": "Centre", "down": true}])", "/0/mouse",
                    "unknown mouse button"},
        BadTimeline{"unknownGamepadButton", R"([{"frame": 1, "gamepad": "Z", "down": true}])", "/0/gamepad",
                    "unknown gamepad button"},
        BadTimeline{"unknownGamepadAxis", R"([{"frame": 1, "gamepadAxis": "LeftZ", "value": 0}])", "/0/gamepadAxis",
                    "unknown gamepad axis"},
        BadTimeline{"pointerOfOneNumber", R"([{"frame": 1, "pointer": [3]}])", "/0/pointer", "expected [x, y]"},
        BadTimeline{"pointerOfText", R"([{"frame": 1, "pointer": [3, "y"]}])", "/0/pointer/1", "expected a number"},
        BadTimeline{"unknownOutcome", R"([{"frame": 50, "ad": "Done"}])", "/0/ad",
                    "unknown advertisement outcome \"Done\""},
        BadTimeline{"outcomeNotText", R"([{"frame": 50, "ad": 2}])", "/0/ad", "Finished, Skipped or Failed"},
        BadTimeline{"fillNotABoolean", R"([{"frame": 0, "adsReady": {"video": "no"}}])", "/0/adsReady/video",
                    "expected true or false"},
        BadTimeline{"fillOfNothing", R"([{"frame": 0, "adsReady": {}}])", "/0/adsReady", "an empty object"},
        BadTimeline{"initializedNotABoolean", R"([{"frame": 0, "adsInitialized": "no"}])", "/0/adsInitialized",
                    "expected true or false"},
        BadTimeline{"errorNotText", R"([{"frame": 0, "adError": 5}])", "/0/adError", "expected the error text"},
        BadTimeline{"pressOfNoName", R"([{"frame": 0, "press": ""}])", "/0/press", "an empty string"},
        BadTimeline{"releaseAllFalse", R"([{"frame": 0, "releaseAll": false}])", "/0/releaseAll", "expected true"},
        BadTimeline{"focusNotABoolean", R"([{"frame": 3, "focus": 0}])", "/0/focus", "expected true or false"},
        BadTimeline{"negativeFrameTime", R"([{"frame": 0, "frameTime": -0.1}])", "/0/frameTime", "0 or more"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(InputTimelineFile, SyntaxErrorsNameTheLineAndColumn) {
  DataFolder data;
  // The comma after the 2 is left out on the third line. There "press" with its quotes fills
  // columns 15 to 21, and the column reported is its last character, where the parser has finished
  // reading the unexpected token.
  data.write("broken.json", "[\n  {\"frame\": 1, \"press\": \"A\"},\n  {\"frame\": 2 \"press\": \"B\"}\n]\n");
  try {
    InputTimeline::load(data.path("broken.json"), inputMap());
    FAIL();
  } catch (const platform::LoadError& error) {
    EXPECT_EQ(error.file(), data.path("broken.json"));
    EXPECT_NE(error.reason().find("line 3, column 21"), std::string::npos) << error.what();
  }
  EXPECT_THROW(InputTimeline::load(data.path("missing.json"), inputMap()), platform::LoadError);
}

TEST(InputTimelineFile, KeepsFileOrderWithinAFrameAndSortsByFrame) {
  InputTimeline timeline = parse(R"([
    {"frame": 9, "press": "Late"},
    {"frame": 2, "key": "Back", "down": true},
    {"frame": 2, "adsReady": {"video": false, "banner": true}},
    {"frame": 2, "key": "Back", "down": false},
    {"frame": 0, "adError": "x"}
  ])");
  // Each event is noted as frame:index, where index is its place in the array, so 9:0 comes last
  // although it stands first in the text. The one adsReady entry turns into two events that share
  // index 2, with banner before video because Json objects keep their keys sorted.
  std::vector<std::string> seen;
  for (const TimelineEvent& event : timeline.events()) {
    std::string text = std::to_string(event.frame) + ":" + std::to_string(event.index);
    if (event.kind == TimelineEvent::Kind::AdFill) text += ":" + event.text;
    seen.push_back(text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0:4", "2:1", "2:2:banner", "2:2:video", "2:3", "9:0"}));
  // "Back" is the back key, which the desktop delivers as Escape.
  EXPECT_EQ(timeline.events()[1].input.type, InputEvent::Type::KeyDown);
  EXPECT_EQ(timeline.events()[1].input.code, static_cast<int>(platform::Key::Escape));
  // Fill and error entries do not count as scripted outcomes; a single "ad" entry does, even as
  // late as frame 80.
  EXPECT_FALSE(timeline.scriptsAdOutcomes());
  EXPECT_TRUE(parse(R"([{"frame": 0, "press": "A"}, {"frame": 80, "ad": "Failed"}])").scriptsAdOutcomes());
}

TEST(InputTimelineFile, WritesEveryInputEventInAFormItReadsBack) {
  const std::vector<InputEvent> events{
      InputEvent::keyDown(platform::Key::LeftCtrl),
      InputEvent::keyUp(platform::Key::Digit7),
      InputEvent::mouseDown(platform::MouseButton::Right),
      InputEvent::mouseUp(platform::MouseButton::X2),
      InputEvent::pointerMove({0.1f, 719.9f}),
      InputEvent::pointerLeave(),
      InputEvent::gamepadDown(platform::GamepadButton::DPadLeft),
      InputEvent::gamepadUp(platform::GamepadButton::Start),
      InputEvent::gamepadAxis(platform::GamepadAxis::RightTrigger, 0.3f),
      InputEvent::button("Fire2", true),
      InputEvent::button("Fire2", false),
      InputEvent::axis("Vertical", -0.7f),
      InputEvent::releaseAll(),
  };
  Json written = Json::array();
  for (std::size_t i = 0; i < events.size(); ++i) {
    // The index serves as the frame, so sorting by frame keeps the order of the list and the
    // events can be compared pair by pair.
    auto entry = InputTimeline::toJson(static_cast<std::int64_t>(i), events[i]);
    ASSERT_TRUE(entry.has_value()) << i;
    // Going through text, as a file would, lets lost float digits show up in the exact comparisons
    // below.
    written.push_back(Json::parse(entry->dump()));
  }
  InputTimeline timeline = InputTimeline::fromJson(written, "written.json", inputMap());
  ASSERT_EQ(timeline.events().size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const InputEvent& read = timeline.events()[i].input;
    EXPECT_EQ(read.type, events[i].type) << written[i];
    EXPECT_EQ(read.code, events[i].code) << written[i];
    EXPECT_EQ(read.value, events[i].value) << written[i];
    EXPECT_EQ(read.point, events[i].point) << written[i];
    EXPECT_EQ(read.name, events[i].name) << written[i];
  }
  // Values are written as the shortest text of the float, which reads back as the same float.
  EXPECT_EQ(written[4]["pointer"][0].dump(), "0.1");
  // Out-of-range axis values are written as Input reads them; codes outside the lists are not written.
  EXPECT_EQ(InputTimeline::toJson(0, InputEvent::gamepadAxis(platform::GamepadAxis::LeftX, -1.5f)).value()["value"],
            -1.0);
  // 9999 names no key, so the result is an empty optional rather than an entry that the reader
  // would refuse.
  InputEvent bad = InputEvent::keyDown(platform::Key::A);
  bad.code = 9999;
  EXPECT_FALSE(InputTimeline::toJson(0, bad).has_value());
}

}  // namespace
