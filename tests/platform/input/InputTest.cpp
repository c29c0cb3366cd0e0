/*
 * Posts made-up input events to the input system, runs frames, and checks what buttons, axes,
 * keys, pointer and key capture read afterwards. Most tests go through frameWith, because posted
 * events take effect only when a frame runs. Button edges, axis values and axis taps are tables of
 * cases; the other tests tell one story each. The expected values rest on the shipped bindings the
 * fixture loads, so a changed default in data/input.json can fail a test here. Errors caught in
 * the fixture's log are part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "InputFixture.hpp"
#include "platform/input/InputBindings.hpp"
#include "platform/input/InputEvent.hpp"

namespace {

using platform::GamepadAxis;
using platform::GamepadButton;
using platform::InputEvent;
using platform::Key;
using platform::LogLevel;
using platform::MouseButton;
using platform::Vec2;

class InputTest : public testsupport::InputFixture {
 protected:
  // The whole list is posted before the one frame runs, so a press and its release in one list
  // reach the same input phase, in list order. An empty list just lets a frame pass.
  void frameWith(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) input().post(event);
    frames(1);
  }
};

// ---- "Fire1" over a run of frames: each step posts its events, runs one frame and reads the button.

struct Step {
  // May be empty: such a step checks that a held button stays held, or that an edge has ended.
  std::vector<InputEvent> events;
  // The three readings are independent. A release and a new press within one frame make all of
  // them true.
  bool down;
  bool held;
  bool up;
};

// The steps of a case run in one world, so each step starts from the state the one before it left.
struct ButtonCase {
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this through the argument's namespace and prints the case by name instead of
// dumping its bytes, so it has to stay in the same namespace as the struct.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class InputButtonEdgesTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(InputButtonEdgesTest, WentDownAndUpAreTrueForExactlyOneFrame) {
  const ButtonCase& c = GetParam();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    // The frame runs first, and the trace is set up after it: it labels the three checks below
    // with the case and the frame's index, counted from 0.
    frameWith(step.events);
    SCOPED_TRACE(c.name + std::string(", frame ") + std::to_string(i));
    EXPECT_EQ(input().getButtonDown("Fire1"), step.down);
    EXPECT_EQ(input().getButton("Fire1"), step.held);
    EXPECT_EQ(input().getButtonUp("Fire1"), step.up);
  }
  // Reading a button the map doesn't have logs an error, so this also shows that Fire1 is set up.
  EXPECT_EQ(capture_.count(LogLevel::Error), 0u);
}

// Each row lists its events, then down, held and up. Fire1 is held as long as one of its bindings
// is: in the "second binding" case the key goes down in frame 0, pad X joins in frame 1 without a
// new press, the key's release in frame 2 leaves the button held, and it goes up only in frame 3
// with pad X. Losing the focus drops the key and the scripted hold together, and the key's late
// release is then no second edge.
INSTANTIATE_TEST_SUITE_P(
    InputButtonEdges, InputButtonEdgesTest,
    ::testing::Values(
        ButtonCase{"held key",
                   {{{InputEvent::keyDown(Key::LeftCtrl)}, true, true, false},
                    {{}, false, true, false},
                    {{}, false, true, false},
                    {{InputEvent::keyUp(Key::LeftCtrl)}, false, false, true},
                    {{}, false, false, false}}},
        // A tap between two frames is held for the next frame and goes up in the one after.
        ButtonCase{"tap between two frames",
                   {{{InputEvent::keyDown(Key::LeftCtrl), InputEvent::keyUp(Key::LeftCtrl)}, true, true, false},
                    {{}, false, false, true},
                    {{}, false, false, false}}},
        ButtonCase{
            "gamepad tap between two frames",
            {{{InputEvent::gamepadDown(GamepadButton::X), InputEvent::gamepadUp(GamepadButton::X)}, true, true, false},
             {{}, false, false, true}}},
        ButtonCase{
            "mouse click between two frames",
            {{{InputEvent::mouseDown(MouseButton::Left), InputEvent::mouseUp(MouseButton::Left)}, true, true, false},
             {{}, false, false, true}}},
        ButtonCase{"scripted tap by name",
                   {{{InputEvent::button("Fire1", true), InputEvent::button("Fire1", false)}, true, true, false},
                    {{}, false, false, true}}},
        // The held-back release comes before the next frame's press: up and down again in that frame.
        ButtonCase{"tap, then a press in the next frame",
                   {{{InputEvent::keyDown(Key::LeftCtrl), InputEvent::keyUp(Key::LeftCtrl)}, true, true, false},
                    {{InputEvent::keyDown(Key::LeftCtrl)}, true, true, true},
                    {{}, false, true, false}}},
        ButtonCase{"tap and press again to hold before the next frame",
                   {{{InputEvent::keyDown(Key::LeftCtrl), InputEvent::keyUp(Key::LeftCtrl),
                      InputEvent::keyDown(Key::LeftCtrl)},
                     true,
                     true,
                     false},
                    {{}, false, true, false},
                    {{InputEvent::keyUp(Key::LeftCtrl)}, false, false, true}}},
        ButtonCase{"tap of one binding while another stays held",
                   {{{InputEvent::gamepadDown(GamepadButton::X)}, true, true, false},
                    {{InputEvent::keyDown(Key::LeftCtrl), InputEvent::keyUp(Key::LeftCtrl)}, false, true, false},
                    {{InputEvent::gamepadUp(GamepadButton::X)}, false, false, true}}},
        ButtonCase{
            "release and press again between two frames",
            {{{InputEvent::mouseDown(MouseButton::Left)}, true, true, false},
             {{InputEvent::mouseUp(MouseButton::Left), InputEvent::mouseDown(MouseButton::Left)}, true, true, true},
             {{}, false, true, false}}},
        ButtonCase{"a second binding while one is held is not a new press",
                   {{{InputEvent::keyDown(Key::LeftCtrl)}, true, true, false},
                    {{InputEvent::gamepadDown(GamepadButton::X)}, false, true, false},
                    {{InputEvent::keyUp(Key::LeftCtrl)}, false, true, false},
                    {{InputEvent::gamepadUp(GamepadButton::X)}, false, false, true}}},
        ButtonCase{"key repeat from the system",
                   {{{InputEvent::keyDown(Key::LeftCtrl)}, true, true, false},
                    {{InputEvent::keyDown(Key::LeftCtrl), InputEvent::keyDown(Key::LeftCtrl)}, false, true, false}}},
        ButtonCase{"a stray release changes nothing", {{{InputEvent::keyUp(Key::LeftCtrl)}, false, false, false}}},
        ButtonCase{"scripted by name",
                   {{{InputEvent::button("Fire1", true)}, true, true, false},
                    {{}, false, true, false},
                    {{InputEvent::button("Fire1", false)}, false, false, true}}},
        ButtonCase{"the window loses the focus",
                   {{{InputEvent::keyDown(Key::LeftCtrl), InputEvent::button("Fire1", true)}, true, true, false},
                    {{InputEvent::releaseAll()}, false, false, true},
                    {{InputEvent::keyUp(Key::LeftCtrl)}, false, false, false}}},
        ButtonCase{"an unbound key", {{{InputEvent::keyDown(Key::Q)}, false, false, false}}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "held key" becomes
      // "held_key".
      std::string name = info.param.name;
      // std::isalnum is undefined for negative values, which a plain char can have; hence the
      // cast.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Uses Space, which the checks expect to be both a key by name and a binding of Jump.
TEST_F(InputTest, EventsWaitForTheInputPhaseAndAreRecordedInOrder) {
  input().keyDown(Key::Space);
  input().keyUp(Key::Space);
  EXPECT_FALSE(input().getKeyDown(Key::Space));  // nothing changes between frames
  frames(1);
  EXPECT_TRUE(input().getKeyDown("Space"));
  EXPECT_TRUE(input().getButtonDown("Jump"));
  // Both events are on record in the frame that took them in, although the tap cases above show a
  // button's release waiting for the next frame.
  ASSERT_EQ(input().appliedEvents().size(), 2u);
  EXPECT_EQ(input().appliedEvents()[0].type, InputEvent::Type::KeyDown);
  EXPECT_EQ(input().appliedEvents()[1].type, InputEvent::Type::KeyUp);
  // Frames are numbered from 0, so after one frame the number is 0, not 1.
  EXPECT_EQ(input().sampledFrame(), 0);
  frames(1);
  // The record covers one frame. The tap's release is not listed again here.
  EXPECT_TRUE(input().appliedEvents().empty());
}

TEST_F(InputTest, TheBackKeyIsEscapeWentDownOnceAndHeldAfter) {
  // One Escape press has to show in two places: the back key and the Cancel button.
  frameWith({InputEvent::keyDown(Key::Escape)});
  EXPECT_TRUE(input().backKeyDown());
  EXPECT_TRUE(input().backKey());
  EXPECT_TRUE(input().getButtonDown("Cancel"));
  // No event is posted for this frame, so the edge ends while the key still counts as held.
  frames(1);
  EXPECT_FALSE(input().backKeyDown());
  EXPECT_TRUE(input().backKey());
}

// ---- Axes

struct AxisCase {
  const char* name;
  std::vector<InputEvent> events;
  const char* axis;
  // The value after a single frame that starts from rest, since each case gets its own fixture.
  float expected;
};

void PrintTo(const AxisCase& c, std::ostream* out) { *out << c.name; }

class InputAxisTest : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

// The bindings of an axis are compared, not added up. With Right held and the stick at -0.8, the
// key gives 1 and the stick -(0.8 - 0.19) / 0.81, about -0.75; the axis reads 1, where a sum would
// give about 0.25.
TEST_P(InputAxisTest, ReadsTheLargestMagnitudeOfItsBindings) {
  frameWith(GetParam().events);
  EXPECT_FLOAT_EQ(input().getAxisRaw(GetParam().axis), GetParam().expected);
}

// Has to equal the dead zone the input system applies to the stick, as the expected values are
// worked out from it: a stick at 0.6 reads (0.6 - 0.19) / (1 - 0.19), about 0.51.
constexpr float kDeadZone = 0.19f;
// Ordered comparisons with NaN are false, so it can slip through a dead zone check or a clamp
// written with them. The case below wants a plain 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Left and Right together count as one binding that reads 0, so a stick at -0.6 wins with about
// -0.51. In the tie the stick's event is posted first and the key still wins: the order of the
// bindings decides, not that of the events. A scripted 0.3 reads 0.3, as it is clamped but not
// rescaled for the dead zone. The stick's y axis is positive downwards, so a full push down reads
// -1 on Vertical.
INSTANTIATE_TEST_SUITE_P(
    InputAxis, InputAxisTest,
    ::testing::Values(
        AxisCase{"nothing held", {}, "Horizontal", 0.0f},
        AxisCase{"right arrow", {InputEvent::keyDown(Key::Right)}, "Horizontal", 1.0f},
        AxisCase{"left arrow", {InputEvent::keyDown(Key::Left)}, "Horizontal", -1.0f},
        AxisCase{"both arrows cancel",
                 {InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::Right)},
                 "Horizontal",
                 0.0f},
        AxisCase{"letter keys", {InputEvent::keyDown(Key::A)}, "Horizontal", -1.0f},
        AxisCase{"d-pad", {InputEvent::gamepadDown(GamepadButton::DPadRight)}, "Horizontal", 1.0f},
        AxisCase{
            "stick inside the dead zone", {InputEvent::gamepadAxis(GamepadAxis::LeftX, 0.15f)}, "Horizontal", 0.0f},
        AxisCase{"stick past the dead zone is rescaled",
                 {InputEvent::gamepadAxis(GamepadAxis::LeftX, 0.6f)},
                 "Horizontal",
                 (0.6f - kDeadZone) / (1.0f - kDeadZone)},
        AxisCase{"stick at full tilt", {InputEvent::gamepadAxis(GamepadAxis::LeftX, -1.0f)}, "Horizontal", -1.0f},
        AxisCase{"stick beyond the range is clamped",
                 {InputEvent::gamepadAxis(GamepadAxis::LeftX, 3.0f)},
                 "Horizontal",
                 1.0f},
        AxisCase{
            "stick reporting NaN reads 0", {InputEvent::gamepadAxis(GamepadAxis::LeftX, kNaN)}, "Horizontal", 0.0f},
        AxisCase{"key beats a smaller stick the other way",
                 {InputEvent::keyDown(Key::Right), InputEvent::gamepadAxis(GamepadAxis::LeftX, -0.8f)},
                 "Horizontal",
                 1.0f},
        AxisCase{"stick beats a key pair that cancels",
                 {InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::Right),
                  InputEvent::gamepadAxis(GamepadAxis::LeftX, -0.6f)},
                 "Horizontal",
                 -(0.6f - kDeadZone) / (1.0f - kDeadZone)},
        AxisCase{"a tie goes to the earlier binding",
                 {InputEvent::gamepadAxis(GamepadAxis::LeftX, -1.0f), InputEvent::keyDown(Key::Right)},
                 "Horizontal",
                 1.0f},
        AxisCase{"scripted value", {InputEvent::axis("Horizontal", 0.3f)}, "Horizontal", 0.3f},
        AxisCase{"scripted value is clamped", {InputEvent::axis("Horizontal", -2.0f)}, "Horizontal", -1.0f},
        AxisCase{"up arrow is positive", {InputEvent::keyDown(Key::Up)}, "Vertical", 1.0f},
        AxisCase{"stick pushed down reads negative",
                 {InputEvent::gamepadAxis(GamepadAxis::LeftY, 1.0f)},
                 "Vertical",
                 -1.0f}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Names must still differ after this step: "d-pad" and "d pad" would both become "d_pad",
      // and GoogleTest refuses duplicates.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// A key or gamepad button of an axis tapped between two frames moves the axis for the next frame only.
struct AxisTapCase {
  const char* name;
  // Has to be the same control as the release below, or the axis would still be held when the
  // second frame is read.
  InputEvent down;
  InputEvent up;
  const char* axis;
  float expected;
};

void PrintTo(const AxisTapCase& c, std::ostream* out) { *out << c.name; }

class InputAxisTapTest : public InputTest, public ::testing::WithParamInterface<AxisTapCase> {};

TEST_P(InputAxisTapTest, MovesTheAxisForOneFrame) {
  const AxisTapCase& c = GetParam();
  // Both events arrive before the frame, yet the axis must move. The release is held back, and the
  // next frame applies it without a new event.
  frameWith({c.down, c.up});
  EXPECT_FLOAT_EQ(input().getAxisRaw(c.axis), c.expected);
  frames(1);
  EXPECT_FLOAT_EQ(input().getAxisRaw(c.axis), 0.0f);
}

// Between them the rows push both axes both ways, by key and by pad button.
INSTANTIATE_TEST_SUITE_P(
    InputAxisTap, InputAxisTapTest,
    ::testing::Values(
        AxisTapCase{"right arrow", InputEvent::keyDown(Key::Right), InputEvent::keyUp(Key::Right), "Horizontal", 1.0f},
        AxisTapCase{"letter key", InputEvent::keyDown(Key::A), InputEvent::keyUp(Key::A), "Horizontal", -1.0f},
        AxisTapCase{"d-pad left", InputEvent::gamepadDown(GamepadButton::DPadLeft),
                    InputEvent::gamepadUp(GamepadButton::DPadLeft), "Horizontal", -1.0f},
        AxisTapCase{"down arrow", InputEvent::keyDown(Key::Down), InputEvent::keyUp(Key::Down), "Vertical", -1.0f},
        AxisTapCase{"d-pad up", InputEvent::gamepadDown(GamepadButton::DPadUp),
                    InputEvent::gamepadUp(GamepadButton::DPadUp), "Vertical", 1.0f}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(InputTest, AxisValuesStayUntilChanged) {
  // Two sources hold the axis at once. The scripted 1 hides the stick, whose 0.5 is only (0.5 -
  // 0.19) / 0.81, about 0.38.
  frameWith({InputEvent::axis("Horizontal", 1.0f), InputEvent::gamepadAxis(GamepadAxis::LeftX, 0.5f)});
  frames(3);
  EXPECT_FLOAT_EQ(input().getAxisRaw("Horizontal"), 1.0f);
  // Setting the scripted value to 0 lets the stick show through. It has sent nothing since the
  // first frame, so its value must have been kept.
  frameWith({InputEvent::axis("Horizontal", 0.0f)});
  EXPECT_FLOAT_EQ(input().getAxisRaw("Horizontal"), (0.5f - kDeadZone) / (1.0f - kDeadZone));
}

TEST_F(InputTest, UnknownNamesReadNothingAndAreReportedOncePerName) {
  // Events may carry unknown names too. They must set nothing, as the reads below show.
  frameWith({InputEvent::button("Fire9", true), InputEvent::axis("Sideways", 1.0f)});
  // Three rounds of the same reads, to show that repeats are not logged again.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(input().getAxisRaw("Sideways"), 0.0f);
    EXPECT_FALSE(input().getButtonDown("Fire9"));
    EXPECT_FALSE(input().getButton("Fire9"));
    // The misspelling is deliberate: it has to be a name no key has, and the message checked below
    // quotes it.
    EXPECT_FALSE(input().getKey("Escpae"));
  }
  EXPECT_FALSE(input().getButton("Horizontal"));  // axes and buttons are separate lists
  // One error each for Sideways, Fire9, Escpae and Horizontal read as a button. Fire9 counts once
  // although it was posted as an event and read through two methods in every round.
  ASSERT_EQ(capture_.count(LogLevel::Error), 4u);
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "Input axis \"Sideways\" is not set up"));
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "Input button \"Fire9\" is not set up"));
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "Input button \"Horizontal\" is not set up"));
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "Input key \"Escpae\" is not a key name"));
}

TEST_F(InputTest, EventsWithCodesOutsideTheirListAreDroppedWithAnError) {
  InputEvent garbled = InputEvent::keyDown(Key::A);
  // The code is overwritten by hand because keyDown takes a Key, and no listed key has this
  // number.
  garbled.code = 100000;
  frameWith({garbled});
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "unknown code 100000"));
}

TEST_F(InputTest, PointerPressesKeepThePointerPositionOfEachPress) {
  frameWith({InputEvent::mouseDown(MouseButton::Left)});
  EXPECT_FALSE(input().pointerPosition().has_value());
  EXPECT_TRUE(input().pointerPresses().empty());  // no pointer yet: a press with nowhere to land
  EXPECT_FALSE(input().isPointerOverInterface());

  // The left button is still down from the first frame, so it is released before it can press
  // again. It then clicks at (100, 50) and presses at (700, 400), after the right button was
  // pressed there.
  frameWith({InputEvent::mouseUp(MouseButton::Left), InputEvent::pointerMove({100, 50}),
             InputEvent::mouseDown(MouseButton::Left), InputEvent::mouseUp(MouseButton::Left),
             InputEvent::pointerMove({700, 400}), InputEvent::mouseDown(MouseButton::Right),
             InputEvent::mouseDown(MouseButton::Left)});
  // Three presses were posted but two positions are kept: the right button adds none. The first
  // keeps (100, 50) even though the pointer moved on within the same frame.
  EXPECT_EQ(input().pointerPresses(), (std::vector<Vec2>{{100, 50}, {700, 400}}));
  EXPECT_EQ(input().pointerPosition(), Vec2(700, 400));

  // Once the pointer leaves there is no position at all, rather than the last one known.
  frameWith({InputEvent::pointerLeave()});
  EXPECT_FALSE(input().pointerPosition().has_value());
}

// A screen over the game took this frame's input: every way of reading it reads at rest until the next
// input phase, which reads the held controls again; the events themselves stay readable.
TEST_F(InputTest, WithheldInputReadsAtRestForTheRestOfTheFrameOnly) {
  struct Read {
    const char* name;
    // True while this way of reading shows something other than rest.
    std::function<bool(const platform::Input&)> active;
    // What the reading gives one frame later without new events: true for what is still held,
    // false for the edge of a press.
    bool heldNextFrame;
  };
  const std::vector<Read> reads = {
      {"button held", [](const platform::Input& in) { return in.getButton("Fire1"); }, true},
      {"button went down", [](const platform::Input& in) { return in.getButtonDown("Cancel"); }, false},
      {"scripted button", [](const platform::Input& in) { return in.getButton("Fire2"); }, true},
      {"key by name", [](const platform::Input& in) { return in.getKeyDown("Space"); }, false},
      {"key held", [](const platform::Input& in) { return in.getKey(Key::Space); }, true},
      {"back key", [](const platform::Input& in) { return in.backKeyDown(); }, false},
      {"mouse button", [](const platform::Input& in) { return in.getMouseButton(MouseButton::Left); }, true},
      {"pad axis", [](const platform::Input& in) { return in.getAxisRaw("Horizontal") != 0.0f; }, true},
      {"scripted axis", [](const platform::Input& in) { return in.getAxisRaw("Vertical") != 0.0f; }, true},
  };
  // These two are set by direct calls, so that withholding is checked for scripted values as well
  // as for devices.
  input().setButton("Fire2", true);
  input().setAxis("Vertical", -1.0f);
  // Nothing here presses Fire1 by key or pad; the left mouse button holds it. Escape serves both
  // the Cancel and the back key reading.
  frameWith({InputEvent::keyDown(Key::Space), InputEvent::keyDown(Key::Escape),
             InputEvent::mouseDown(MouseButton::Left), InputEvent::gamepadAxis(GamepadAxis::LeftX, 0.8f)});
  // Without this check a reading that never became active would pass the withheld check below for
  // nothing.
  for (const Read& read : reads) EXPECT_TRUE(read.active(input())) << read.name << " before withholding";
  const std::size_t events = input().appliedEvents().size();

  input().withholdFromGame();
  EXPECT_TRUE(input().withheld());
  for (const Read& read : reads) EXPECT_FALSE(read.active(input())) << read.name << " withheld";
  EXPECT_EQ(input().appliedEvents().size(), events);

  // No events are posted, so whatever reads as active afterwards comes from controls still held,
  // without a second press.
  frames(1);
  EXPECT_FALSE(input().withheld());
  for (const Read& read : reads) EXPECT_EQ(read.active(input()), read.heldNextFrame) << read.name << " next frame";
}

}  // namespace

// ---- Rebinding: the next key or pad button is taken before the interface or the game can see it.

TEST_F(InputTest, ACaptureTakesTheFirstKeyOrPadButtonAndWithholdsTheFrames) {
  using Kind = platform::Input::Captured::Kind;
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    Kind kind;
    // The key or pad button as a number, depending on the kind; 0 when the capture was cancelled.
    int code;
  };
  // Escape and a mouse press end the capture without a choice. In the last case the release of A
  // does not count, J is taken, and K comes too late.
  const std::vector<Case> cases = {
      {"Return, which is Submit", {InputEvent::keyDown(Key::Return)}, Kind::Key, static_cast<int>(Key::Return)},
      {"a pad button",
       {InputEvent::gamepadDown(GamepadButton::Y)},
       Kind::GamepadButton,
       static_cast<int>(GamepadButton::Y)},
      {"Escape", {InputEvent::keyDown(Key::Escape)}, Kind::Cancelled, 0},
      {"a mouse press", {InputEvent::mouseDown(MouseButton::Left)}, Kind::Cancelled, 0},
      {"the first of two",
       {InputEvent::keyUp(Key::A), InputEvent::keyDown(Key::J), InputEvent::keyDown(Key::K)},
       Kind::Key,
       static_cast<int>(Key::J)},
  };
  // The cases share one input system, so each round has to end with nothing held and no capture
  // running.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input().beginCapture();
    // A stick at full tilt is neither a key nor a pad button: the capture goes on waiting, and the
    // game does not see the stick.
    frameWith({InputEvent::gamepadAxis(GamepadAxis::LeftX, 1.0f)});
    EXPECT_FALSE(input().captured());
    EXPECT_TRUE(input().capturing());
    EXPECT_TRUE(input().withheld()) << "waiting withholds the frame";
    frameWith(c.events);
    // Stops the test here on failure, because the next lines dereference the result.
    ASSERT_TRUE(input().captured());
    EXPECT_EQ(input().captured()->kind, c.kind);
    EXPECT_EQ(input().captured()->code, c.code);
    EXPECT_FALSE(input().capturing());
    // The captured press must not act as well: Return would submit and Escape would go back in the
    // same frame.
    EXPECT_FALSE(input().getButtonDown("Submit"));
    EXPECT_FALSE(input().backKeyDown());
    // The result lasts for one frame. Releasing everything also lets go of the stick and the
    // captured key, which would otherwise still be held in the next round.
    frameWith({InputEvent::releaseAll()});
    EXPECT_FALSE(input().captured());
    EXPECT_FALSE(input().withheld());
  }
  // Ending a capture before any frame has run leaves no trace: Return is an ordinary Submit press
  // again.
  input().beginCapture();
  input().endCapture();
  frameWith({InputEvent::keyDown(Key::Return)});
  EXPECT_TRUE(input().getButtonDown("Submit"));
  EXPECT_FALSE(input().captured());
}

// A new map plays from the next read; what is held stays held without a new press, and what the new map no
// longer binds lets go without one.
TEST_F(InputTest, ARebindTakesEffectAtOnce) {
  frameWith({InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::Space)});
  platform::InputBindings bindings(input().defaults());
  // "Horizontal-" is the negative side of the axis: holding J reads -1 further down.
  bindings.bind("Horizontal-", 0, static_cast<int>(Key::J));
  // This changes more than Fire2. The checks below expect Space to be gone from Jump and Fire1,
  // and X to press Fire1.
  bindings.bind("Fire2", 0, static_cast<int>(Key::Space));
  input().rebind(bindings.map());
  // Left is still held but no longer bound, so the axis is at rest. No frame has run since the
  // rebind.
  EXPECT_EQ(input().getAxisRaw("Horizontal"), 0.0f);
  EXPECT_TRUE(input().getButton("Fire2"));
  EXPECT_FALSE(input().getButton("Fire1"));
  EXPECT_FALSE(input().getButton("Jump")) << "Space left Jump too";
  frameWith({InputEvent::keyDown(Key::J)});
  EXPECT_EQ(input().getAxisRaw("Horizontal"), -1.0f);
  // Space has held Fire2 since the rebind, and that must not turn into a press in the following
  // frame either.
  EXPECT_FALSE(input().getButtonDown("Fire2"));
  frameWith({InputEvent::keyUp(Key::Space), InputEvent::keyDown(Key::X)});
  EXPECT_TRUE(input().getButtonUp("Fire2"));
  EXPECT_TRUE(input().getButtonDown("Fire1")) << "X went to Fire1 in the swap";
  // The two maps list equally many buttons: rebinding changes what presses a button, not how many
  // there are.
  EXPECT_EQ(input().defaults().buttons().size(), input().map().buttons().size());
  EXPECT_EQ(capture_.count(LogLevel::Error), 0u);
}
