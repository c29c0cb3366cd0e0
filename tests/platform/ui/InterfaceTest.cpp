/*
 * Builds small interfaces from JSON, drives them with pointer, key and gamepad input, and checks
 * which object received which message, what has the focus and what input is left for the game.
 * Events posted to input() take effect when frames() runs the world; receivers then add entries
 * such as "Player.Pause True" to calls(), which tests compare and clear between steps. The
 * parameterized tests rebuild one scene per case and vary the point. InterfaceFocusTest builds its
 * own menu on top of the helpers of InterfaceTest, while the last test adds the systems itself
 * because their order is its subject.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Selectable.hpp"

namespace {

using platform::Key;
using platform::LogLevel;
using platform::Vec2;
using Strings = std::vector<std::string>;
using Json = nlohmann::json;

std::string testName(std::string name) {
  // GoogleTest accepts letters, digits and underscores in the names of parameterized tests, so
  // "int argument" becomes "int_argument". The cast matters because isalnum is undefined for
  // negative char values. Case names must still differ after the replacement.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// ---- A click sends the button's message with its argument to its target.

struct ClickCase {
  const char* name;
  Vec2 point;
  // The expected record in order; empty when the click must reach no receiver.
  Strings calls;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class InterfaceClickTest : public testsupport::UiFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(InterfaceClickTest, SendsTheButtonsMessageWithItsArgument) {
  // The reference goes by name to an object that comes after the canvas in the same array, so it
  // can be resolved only once that object exists.
  Json player = {{"ref", "Player"}};
  build(Json::array(
      {canvas("Hud", 0,
              Json::array({element("Left", 0, 0, 100, 100,
                                   Json::array({button("ChangeLane", {{"int", -1}}, {{"target", player}})})),
                           element("Volume", 200, 0, 100, 100,
                                   Json::array({button("SetVolume", {{"float", 0.5}}, {{"target", player}})})),
                           element("PauseButton", 400, 0, 100, 100,
                                   Json::array({button("Pause", {{"int", 1}}, {{"target", player}})})),
                           element("NoArgument", 600, 0, 100, 100,
                                   Json::array({button("Ping", nullptr, {{"target", player}})})),
                           element("Self", 800, 0, 100, 100, Json::array({button("Ping"), {{"type", "Receiver"}}}))})),
       {{"name", "Player"}, {"components", Json::array({{{"type", "Receiver"}}})}}}));

  clickAt(GetParam().point);
  EXPECT_EQ(calls(), GetParam().calls);
  // Holds for the clicks that hit nothing too: a miss is not an error.
  EXPECT_EQ(capture_.count(LogLevel::Error), 0u);
}

// The elements are 100 wide and start every 200, so x = 150 falls in a gap. The point (100, 100)
// is the far corner of "Left" and still counts as inside. "Pause" is sent the int 1 and its
// receiver sees True.
INSTANTIATE_TEST_SUITE_P(InterfaceClick, InterfaceClickTest,
                         ::testing::Values(ClickCase{"int argument", {50, 50}, {"Player.ChangeLane -1"}},
                                           ClickCase{"float argument", {250, 50}, {"Player.SetVolume 0.5"}},
                                           ClickCase{"int to a bool receiver", {450, 50}, {"Player.Pause True"}},
                                           ClickCase{"no argument", {650, 50}, {"Player.Ping"}},
                                           ClickCase{"no target is the button's own object", {850, 50}, {"Self.Ping"}},
                                           ClickCase{"on the edge of the rect", {100, 100}, {"Player.ChangeLane -1"}},
                                           ClickCase{"between buttons", {150, 50}, {}},
                                           ClickCase{"above the buttons", {50, 300}, {}}),
                         [](const auto& info) { return testName(info.param.name); });

// ---- Which element a click reaches: the topmost one that takes pointer input.

class InterfaceClickTargetTest : public testsupport::UiFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(InterfaceClickTargetTest, AClickGoesToTheTopmostElementThatTakesPointerInput) {
  // A button without a target sends to its own object, where the Receiver records it under that
  // object's name; the record therefore tells which element took the click.
  auto selfPing = [](Json extra = Json::object()) {
    return Json::array({button("Ping", nullptr, extra), {{"type", "Receiver"}}});
  };
  Json image = {{"type", "Image"}};
  Json glass = {{"type", "Image"}, {"raycastTarget", false}};
  Json hidden = element("Hidden", 1000, 0, 100, 100, selfPing());
  // "Hidden" has the same rect as "Floor" and comes after it, so it would take the click if being
  // inactive did not rule it out.
  hidden["active"] = false;
  // The overlay is created first but sorts above the HUD.
  build(Json::array({canvas("Overlay", 5, Json::array({element("Shade", 800, 0, 100, 100, Json::array({image}))})),
                     canvas("Hud", 0,
                            Json::array({element("Under", 0, 0, 300, 300, selfPing()),
                                         element("Cover", 200, 200, 100, 100, Json::array({image})),
                                         element("Glass", 0, 200, 100, 100, Json::array({glass})),
                                         element("Locked", 200, 0, 100, 100, selfPing({{"interactable", false}})),
                                         element("WithIcon", 500, 0, 100, 100, selfPing(),
                                                 Json::array({element("Icon", 10, 10, 50, 50, Json::array({image}))})),
                                         element("UnderShade", 800, 0, 100, 100, selfPing()),
                                         element("Floor", 1000, 0, 100, 100, selfPing()), hidden}))}));

  clickAt(GetParam().point);
  EXPECT_EQ(calls(), GetParam().calls);
}

// The point (250, 250) lies in both "Under" and "Cover"; the image comes later and takes the
// click, and having no button it sends nothing. "Icon" sits at 10 inside "WithIcon" at 500 and so
// spans 510 to 560: a click at (530, 30) hits the image and goes up to the button that holds it.
// "Locked" also stops its click, which does not fall through to "Under".
INSTANTIATE_TEST_SUITE_P(
    InterfaceClickTarget, InterfaceClickTargetTest,
    ::testing::Values(ClickCase{"a plain button", {50, 50}, {"Under.Ping"}},
                      ClickCase{"an image over a button blocks it", {250, 250}, {}},
                      ClickCase{"an image with raycast target off lets it through", {50, 250}, {"Under.Ping"}},
                      ClickCase{"a button that is not interactable swallows the click", {250, 50}, {}},
                      ClickCase{"a click on a button's icon presses the button", {530, 30}, {"WithIcon.Ping"}},
                      ClickCase{"a canvas of higher sort order lies on top", {850, 50}, {}},
                      ClickCase{"an inactive button takes nothing", {1050, 50}, {"Floor.Ping"}}),
    [](const auto& info) { return testName(info.param.name); });

// ---- The pointer-over-interface test, as the game asks it through Input.

struct OverCase {
  const char* name;
  Vec2 point;
  bool over;
};

void PrintTo(const OverCase& c, std::ostream* out) { *out << c.name; }

class InterfacePointerOverTest : public testsupport::UiFixture, public ::testing::WithParamInterface<OverCase> {};

TEST_P(InterfacePointerOverTest, IsTrueOverButtonsAndImagesOnly) {
  // An inactive button in a spot of its own, so that a true answer there could come from nothing
  // else.
  Json off = element("Off", 0, 200, 100, 100, Json::array({button("Ping")}));
  off["active"] = false;
  build(Json::array({canvas(
      "Hud", 0,
      Json::array({element("Button", 0, 0, 100, 100, Json::array({button("Ping")})),
                   element("Image", 200, 0, 100, 100, Json::array({{{"type", "Image"}}})),
                   element("Label", 400, 0, 100, 100, Json::array({{{"type", "Text"}, {"text", "SCORE"}}})),
                   element("Rich", 600, 0, 100, 100, Json::array({{{"type", "RichText"}, {"text", "<b>1</b>"}}})),
                   element("Glass", 800, 0, 100, 100, Json::array({{{"type", "Image"}, {"raycastTarget", false}}})),
                   element("Panel", 0, 400, 500, 200), off}))}));

  input().pointerMove(GetParam().point);
  // Input answers for the pointer position it has processed, so the move needs a frame first; ui()
  // is handed the point directly, and both must agree.
  frames(1);
  EXPECT_EQ(input().isPointerOverInterface(), GetParam().over);
  EXPECT_EQ(ui().isPointerOverInterface(GetParam().point), GetParam().over);
}

// Text and rich text are drawn but do not count as interface under the pointer. The point (250,
// 500) lies in "Panel", which spans 0 to 500 by 400 to 600 and has no component that could take
// it.
INSTANTIATE_TEST_SUITE_P(InterfacePointerOver, InterfacePointerOverTest,
                         ::testing::Values(OverCase{"button", {50, 50}, true}, OverCase{"image", {250, 50}, true},
                                           OverCase{"text", {450, 50}, false}, OverCase{"rich text", {650, 50}, false},
                                           OverCase{"image with raycast target off", {850, 50}, false},
                                           OverCase{"bare canvas", {1100, 600}, false},
                                           OverCase{"element with no graphic", {250, 500}, false},
                                           OverCase{"inactive button", {50, 250}, false}),
                         [](const auto& info) { return testName(info.param.name); });

// ---- Presses by name.

class InterfaceTest : public testsupport::UiFixture {
 protected:
  void buildPanel() {
    build(
        Json::array({canvas("Hud", 0,
                            Json::array({element("Ping", 0, 0, 100, 100, Json::array({button("Ping")}),
                                                 Json::array({element("Icon", 0, 0, 10, 10)})),
                                         element("Locked", 200, 0, 100, 100,
                                                 Json::array({button("Ping", nullptr, {{"interactable", false}})}))})),
                     {{"name", "Target"}, {"components", Json::array({{{"type", "Receiver"}}})}}}));
    // The buttons talk to the receiver object.
    for (const char* name : {"Ping", "Locked"}) {
      // The targets are set once both objects exist. Left without one, the buttons would send to
      // themselves, and neither carries a Receiver.
      named(name)->getComponent<platform::Button>()->target = named("Target");
    }
  }
  // Press and release get a frame each, so the next tap of the same key is a new press and no
  // direction stays held long enough to repeat.
  void tap(Key key) {
    input().keyDown(key);
    frames(1);
    input().keyUp(key);
    frames(1);
  }
};

TEST_F(InterfaceTest, PressButtonActsAsAClickAndOnlyOnActiveInteractableButtons) {
  buildPanel();
  EXPECT_TRUE(ui().pressButton("Ping"));
  // "Icon" has no components of its own; the press is passed up to "Ping", which is why the target
  // records two pings.
  EXPECT_TRUE(ui().pressButton("Icon"));  // as a click on the icon would
  EXPECT_EQ(calls(), (Strings{"Target.Ping", "Target.Ping"}));
  EXPECT_FALSE(input().pointerPosition().has_value());  // a press does not move the pointer

  calls().clear();
  EXPECT_FALSE(ui().pressButton("Locked"));
  EXPECT_FALSE(ui().pressButton("Nobody"));
  named("Ping")->setActive(false);
  EXPECT_FALSE(ui().pressButton("Ping"));
  // "Ping" is active again before its canvas is switched off, so the next refusal can come only
  // from the inactive parent.
  named("Ping")->setActive(true);
  named("Hud")->setActive(false);
  EXPECT_FALSE(ui().pressButton("Ping"));
  EXPECT_TRUE(calls().empty());
  // Just the two successful presses are counted; the refused ones leave the number alone.
  EXPECT_EQ(named("Ping")->getComponent<platform::Button>()->presses(), 2);
}

TEST_F(InterfaceTest, QueuedPressesWaitForTheInputPhase) {
  buildPanel();
  ui().queuePress("Ping");
  ui().queuePress("Locked");
  EXPECT_TRUE(calls().empty());
  frames(1);
  EXPECT_EQ(calls(), (Strings{"Target.Ping"}));
  // A queued press has no caller left to return false to, so a failed one shows up in the log.
  EXPECT_TRUE(capture_.contains(LogLevel::Info, "Press of \"Locked\""));
}

TEST_F(InterfaceTest, AButtonWhoseTargetIsGoneSendsNothingAndSaysSo) {
  buildPanel();
  world().objects().destroy(*named("Target"));
  frames(1);
  // The press itself succeeds and returns true; the lost target appears in the log alone. A target
  // that is gone is not treated like one that was never set, which would send to the button's own
  // object.
  EXPECT_TRUE(ui().pressButton("Ping"));
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "Button \"Ping\": its target object is gone"));
}

TEST_F(InterfaceTest, AMessageNobodyReceivesIsTheDispatchError) {
  build(
      Json::array({canvas("Hud", 0, Json::array({element("Lonely", 0, 0, 100, 100, Json::array({button("Ping")}))}))}));
  // With no target and no Receiver the message goes to "Lonely" itself and finds no taker, yet the
  // button still counts as pressed.
  EXPECT_TRUE(ui().pressButton("Lonely"));
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "SendMessage Ping has no receiver!"));
}

// ---- Keyboard and gamepad focus.

class InterfaceFocusTest : public InterfaceTest {
 protected:
  // Heights grow upwards, so y = 400 is the upper row. "Off" is level with TR and "Far" level with
  // BR, each to the right, so a move to the right would land on them if interactability or the
  // canvas were ignored.
  InterfaceFocusTest() {
    auto selfPing = [](Json extra = Json::object()) {
      return Json::array({button("Ping", nullptr, extra), {{"type", "Receiver"}}});
    };
    //   TL  TR  Off        (Off is not interactable)
    //   BL      BR   Far   (Far is on another canvas)
    build(Json::array(
        {canvas("Menu", 0,
                Json::array(
                    {element("TL", 100, 400, 100, 100, selfPing()), element("TR", 400, 400, 100, 100, selfPing()),
                     element("Off", 700, 400, 100, 100, selfPing({{"interactable", false}})),
                     element("BL", 100, 100, 100, 100, selfPing()), element("BR", 500, 100, 100, 100, selfPing())})),
         canvas("Other", 0, Json::array({element("Far", 800, 100, 100, 100, selfPing())}))}));
  }
  // Gives "none" for an empty selection, so comparisons need no null check and failures print a
  // name.
  std::string selectedName() { return ui().selected() != nullptr ? ui().selected()->name() : "none"; }
};

TEST_F(InterfaceFocusTest, ArrowsMoveBetweenTheButtonsOfTheCanvasAndSubmitPressesTheSelected) {
  ui().setSelected(named("TL"));
  struct Move {
    Key key;
    const char* expected;
  };
  // Each move starts where the one before ended. Down from TR goes to BR, whose centre is 100 to
  // the side, and not to BL, which is 300 away. Moves that find no candidate leave the selection
  // in place.
  for (Move move : {Move{Key::Right, "TR"}, Move{Key::Right, "TR"},  // nothing interactable further right
                    Move{Key::Down, "BR"}, Move{Key::Right, "BR"},   // the other canvas is not reached
                    Move{Key::Left, "BL"}, Move{Key::Up, "TL"}, Move{Key::Down, "BL"}}) {
    tap(move.key);
    EXPECT_EQ(selectedName(), move.expected) << platform::keyName(move.key);
  }
  EXPECT_TRUE(calls().empty());
  tap(Key::Return);
  EXPECT_EQ(calls(), (Strings{"BL.Ping"}));

  // The gamepad does the same through the same axes and button.
  calls().clear();
  input().gamepadAxis(platform::GamepadAxis::LeftY, -1.0f);  // stick pushed up
  frames(1);
  // The stick is centred before A goes down, so the second frame carries the submit without a
  // direction. The record names TL and not BL, which shows that the move came first.
  input().gamepadAxis(platform::GamepadAxis::LeftY, 0.0f);
  input().gamepadDown(platform::GamepadButton::A);
  frames(1);
  EXPECT_EQ(selectedName(), "TL");
  EXPECT_EQ(calls(), (Strings{"TL.Ping"}));
}

TEST_F(InterfaceFocusTest, WithNothingSelectedNavigationAndSubmitDoNothing) {
  tap(Key::Right);
  tap(Key::Return);
  EXPECT_EQ(ui().selected(), nullptr);
  EXPECT_TRUE(calls().empty());

  // A selected control that went inactive holds no focus either.
  ui().setSelected(named("TL"));
  // The selection keeps pointing at TL, as the last check shows, but neither submit nor an arrow
  // acts from it while it is inactive.
  named("TL")->setActive(false);
  tap(Key::Return);
  tap(Key::Right);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(selectedName(), "TL");
}

TEST_F(InterfaceFocusTest, TabCyclesThroughTheControlsOfTheCanvasInTreeOrder) {
  // From nothing, Tab starts on the topmost canvas that has a control ("Other" was made last).
  tap(Key::Tab);
  EXPECT_EQ(selectedName(), "Far");

  ui().setSelected(named("TL"));
  // "Off" is not interactable and is passed over; after the last control Tab comes round to the first.
  for (const char* expected : {"TR", "BL", "BR", "TL"}) {
    tap(Key::Tab);
    EXPECT_EQ(selectedName(), expected);
  }
  // Shift stays down across the whole tap, so Tab runs backwards: from TL, the first control, it
  // wraps round to BR, the last.
  input().keyDown(Key::LeftShift);
  tap(Key::Tab);
  EXPECT_EQ(selectedName(), "BR");
  input().keyUp(Key::LeftShift);
  tap(Key::Return);
  EXPECT_EQ(calls(), (Strings{"BR.Ping"}));
}

TEST_F(InterfaceFocusTest, AHeldDirectionMovesOnceAndRepeatsOnlyAfterADelay) {
  // This canvas is added to the menu from the constructor. Its four buttons stand in one line, so
  // the name of the selected one tells how many moves were made.
  build(Json::array({canvas("Row", 10,
                            Json::array({element("R0", 0, 600, 50, 50, Json::array({button("Ping")})),
                                         element("R1", 100, 600, 50, 50, Json::array({button("Ping")})),
                                         element("R2", 200, 600, 50, 50, Json::array({button("Ping")})),
                                         element("R3", 300, 600, 50, 50, Json::array({button("Ping")}))}))}));
  ui().setSelected(named("R0"));
  input().keyDown(Key::Right);
  // The key is held for 0.3 seconds here. A move on every frame would already have reached R3, so
  // R1 shows a single step.
  frames(3, 0.1);
  EXPECT_EQ(selectedName(), "R1");
  // Another second of holding must bring at least two repeats. R3 is the end of the row, so
  // further repeats change nothing and the test does not depend on the exact rate.
  frames(10, 0.1);
  EXPECT_EQ(selectedName(), "R3");
}

TEST_F(InterfaceTest, ClicksDoNotMoveTheFocus) {
  buildPanel();
  // "Locked" cannot be pressed but can be selected, which lets the click on the other button show
  // that focus stays where it was.
  ui().setSelected(named("Locked"));
  clickAt({50, 50});
  EXPECT_EQ(ui().selected(), named("Locked"));
}

// A modal canvas on top takes the frame's input: Cancel presses its cancel button once, and the game below
// reads nothing, Cancel included. Under another canvas, or not modal, it takes nothing.
TEST_F(InterfaceTest, AModalCanvasOnTopPressesItsCancelButtonAndWithholdsTheInput) {
  struct Case {
    const char* name;
    std::vector<platform::InputEvent> events;
    // The sort order of the modal canvas, against 0 for the game's: 5 puts it on top and -5
    // underneath.
    int overOrder;
    bool modal;
    bool backActive;
    bool pressed;
    // Whether the game is kept from reading the frame's input, which is separate from whether the
    // cancel button was pressed.
    bool withheld;
  };
  using platform::GamepadButton;
  using platform::InputEvent;
  // "another key" and "cancel button hidden" press nothing yet still withhold: being modal and on
  // top is enough. The last two rows lack one of those two conditions each, and the Escape passes
  // through.
  const std::vector<Case> cases = {
      {"Escape", {InputEvent::keyDown(Key::Escape)}, 5, true, true, true, true},
      {"pad B", {InputEvent::gamepadDown(GamepadButton::B)}, 5, true, true, true, true},
      {"pad Start", {InputEvent::gamepadDown(GamepadButton::Start)}, 5, true, true, true, true},
      {"another key", {InputEvent::keyDown(Key::Space)}, 5, true, true, false, true},
      {"cancel button hidden", {InputEvent::keyDown(Key::Escape)}, 5, true, false, false, true},
      {"under another canvas", {InputEvent::keyDown(Key::Escape)}, -5, true, true, false, false},
      {"not modal", {InputEvent::keyDown(Key::Escape)}, 5, false, true, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // All cases share one world, so the objects of the previous case must go, or a lookup by name
    // could find an old one.
    for (const char* root : {"Game", "Over", "Target"}) {
      if (platform::GameObject* old = named(root)) world().objects().destroy(*old);
    }
    // The cases post key and button presses without releases. Letting go of everything, and
    // running a frame on it, makes the next Escape a new press.
    input().post(InputEvent::releaseAll());
    frames(1);
    calls().clear();
    build(Json::array(
        {canvas("Game", 0, Json::array({element("Play", 0, 0, 100, 100)})),
         canvas("Over", test.overOrder, Json::array({element("Back", 0, 0, 100, 100, Json::array({button("Ping")}))})),
         {{"name", "Target"}, {"components", Json::array({{{"type", "Receiver"}}})}}}));
    auto* over = named("Over")->getComponent<platform::Canvas>();
    // These fields are set on the built component, before the frame that handles the events, so
    // the whole case runs with them in place.
    over->modal = test.modal;
    over->cancelButton = named("Back");
    named("Back")->getComponent<platform::Button>()->target = named("Target");
    named("Back")->setActive(test.backActive);

    for (const InputEvent& event : test.events) input().post(event);
    frames(1);
    EXPECT_EQ(calls(), test.pressed ? Strings{"Target.Ping"} : Strings{});
    EXPECT_EQ(input().withheld(), test.withheld);
    // Every case the canvas leaves alone is an Escape, which the game below then reads.
    EXPECT_EQ(input().getButtonDown("Cancel"), !test.withheld);
  }
}

// Starts from the plain world fixture, since the test has to create and add the two systems in the
// wrong order itself.
class InterfaceOrderTest : public testsupport::WorldFixture {};

TEST_F(InterfaceOrderTest, AnInterfaceAddedBeforeInputIsReportedOnce) {
  platform::Interface ui(world().objects());
  platform::Input input(world().objects(), platform::InputMap::load(LANEFIRE_DATA_DIR "/input.json"));
  world().addSystem(ui);
  world().addSystem(input);
  // Three frames with one error show that the complaint is not repeated on every frame.
  frames(3);
  EXPECT_EQ(capture_.count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture_.contains(LogLevel::Error, "add Input to the world first"));
}

}  // namespace
