/*
 * Each test hands focus changes, keys or clicks to the window feed or the advertisement presenter
 * between frames, then runs one frame and looks at what came of it. The outcomes are read from
 * three places: the journal of a listening behaviour in a one-object scene, the request log of the
 * simulated advertisements, and the text of the timeline recorder. The fixture wires these up in a
 * fixed order: recorder, feed, engine, presenter, then attach before start. The journal is static
 * and outlives a fixture, so each set-up empties it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DesktopSupport.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "render/AdPresenter.hpp"
#include "render/WindowInputFeed.hpp"
#include "session/GameTypes.hpp"
#include "session/TimelineRecorder.hpp"

// The desktop's pieces that talk to the engine, on a real Engine without a window: the input feed (focus
// and the advertisement overlay's outcome at the frame's input phase), the overlay's controls, and the lane
// lines of the debug drawing.
namespace {

using platform::InputEvent;
using platform::Key;
using platform::ShowResult;
using platform::Vec2;

// Notes every focus change it is told about.
class FocusJournal final : public platform::Behaviour {
 public:
  // Static because the engine makes the component from the scene's data and the tests hold no
  // pointer to it.
  static std::vector<std::string>& entries() {
    static std::vector<std::string> list;
    return list;
  }
  // The name given here is the one the scene's JSON asks for in its "type" field, so the two must
  // change together.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<FocusJournal>("FocusJournal");
    return info;
  }
  void onApplicationFocus(bool focused) override {
    // The frame number goes in front, so an entry such as "1 focused" shows both what was told and
    // in which frame.
    entries().push_back(std::to_string(clock().frame()) + (focused ? " focused" : " unfocused"));
  }
};

// A fresh engine for each test, already one frame in, with advertisements that wait for an
// explicit outcome.
class DesktopEngineTest : public ::testing::Test {
 protected:
  DesktopEngineTest() {
    FocusJournal::entries().clear();
    desktoptest::prepareData(data());
    desktoptest::writeFile(data() / "scenes.json", R"({"scenes": ["Only"]})");
    desktoptest::writeFile(data() / "scenes" / "Only.json",
                           R"({"objects": [{"name": "Listener", "components": [{"type": "FocusJournal"}]}]})");
    // Set-up done at once; an interstitial that may be skipped and a rewarded video that may not.
    desktoptest::writeFile(data() / "ads.json", R"({"setupFrames": 0, "placements": {
        "video": {"fill": true, "skippable": true}, "rewardedVideo": {"fill": true, "skippable": false},
        "game_play_banner": {"fill": true}}})");
    log_.addSink(capture_);
    registerGameTypes(types_);
    // The listener is no game type, so it is registered separately, before the engine starts on
    // the scene that names it.
    types_.add<FocusJournal>();
    recorder_ = std::make_unique<TimelineRecorder>(folder_.file("timeline.json"));
    // The feed comes before the engine, whose options take its address; the presenter has to come
    // after, as it needs the engine's advertisement service.
    feed_ = std::make_unique<platform::WindowInputFeed>(recorder_.get());
    platform::EngineOptions options;
    options.dataDir = data().string();
    options.inputFeed = feed_.get();
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    // With no automatic outcome an advertisement stays up over any number of frames, which lets
    // the tests see that a key left it there.
    engine_->ads().setAutomaticOutcome(std::nullopt);
    presenter_ = std::make_unique<platform::AdPresenter>(engine_->ads());
    feed_->attach(*engine_, *presenter_);
    engine_->start();
    // This uses up frame 0, so the first frame() in a test is frame 1, the number the focus test
    // expects.
    engine_->frame(1.0 / 60.0);
  }

  std::filesystem::path data() const { return folder_.path() / "data"; }
  platform::SimulatedAdService& ads() { return engine_->ads(); }
  void frame() { engine_->frame(1.0 / 60.0); }
  void show(const std::string& placement) {
    // The set-up takes no frames, so show() may follow at once. A failed assertion here leaves
    // only this helper, not the test that called it.
    ads().initialize("1234567", true);
    ads().show(placement);
    ASSERT_NE(ads().showing(), nullptr) << "the advertisement did not come up";
  }
  // The request log keeps growing through a test, so callers compare its size with an earlier one
  // or look at its last entries. An entry reads like "video Finished".
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (const auto& request : engine_->ads().requests()) {
      if (request.operation == "result") out.push_back(request.placement + " " + request.detail);
    }
    return out;
  }
  static InputEvent key(Key k) { return InputEvent::keyDown(k); }
  // A left click at a point of the reference frame, as the window sends it.
  bool click(Vec2 point) {
    // The press carries no position of its own, so the move has to go first to tell the presenter
    // where the pointer is.
    bool taken = presenter_->handle(InputEvent::pointerMove(point));
    EXPECT_FALSE(taken) << "pointer moves always reach the game";
    return presenter_->handle(InputEvent::mouseDown(platform::MouseButton::Left));
  }

  // Members are destroyed from the last to the first: the presenter goes before the engine whose
  // service it uses, the engine before its feed, and the feed before the recorder it points to.
  desktoptest::TempFolder folder_{"desktop-engine"};
  platform::Log log_;
  platform::LogCapture capture_;
  platform::TypeRegistry types_;
  std::unique_ptr<TimelineRecorder> recorder_;
  std::unique_ptr<platform::WindowInputFeed> feed_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::AdPresenter> presenter_;
};

TEST_F(DesktopEngineTest, FocusChangesReachTheBehavioursInTheNextFramesInputPhaseInOrder) {
  // Two opposite changes within one gap between frames: both must be told, not just the final
  // state.
  feed_->focusChanged(false);
  feed_->focusChanged(true);
  EXPECT_TRUE(FocusJournal::entries().empty()) << "told between frames";
  frame();
  EXPECT_EQ(FocusJournal::entries(), (std::vector<std::string>{"1 unfocused", "1 focused"}));
  // The recording has them at that frame, for the replay to tell the behaviours at the same point.
  std::string text = recorder_->text();
  // The search is for exact text, so it depends on the key order and on there being no spaces in
  // what the recorder writes.
  std::size_t lost = text.find(R"({"frame":1,"focus":false})");
  std::size_t regained = text.find(R"({"frame":1,"focus":true})");
  EXPECT_NE(lost, std::string::npos) << text;
  EXPECT_NE(regained, std::string::npos) << text;
  EXPECT_LT(lost, regained) << text;
}

TEST_F(DesktopEngineTest, ThePlayersChoiceOnTheOverlayIsTheOutcomeOfTheNextFrameAndIsRecorded) {
  struct Case {
    const char* name;
    const char* placement;
    std::vector<InputEvent> events;
    std::string result;  // empty: still up
  };
  // Corner and size of the two buttons in the reference frame, to be kept in step with the
  // presenter's layout. Their centres, (500, 118) and (780, 118), are what the clicks further down
  // aim at.
  const platform::Rect skip{Vec2(380, 80), Vec2(240, 76)};
  const platform::Rect close{Vec2(660, 80), Vec2(240, 76)};
  // Close has the focus anew for each advertisement. The third case ends on Skip, yet in the
  // fourth two Tabs go to Skip and back, and Enter gives Finished.
  std::vector<Case> cases{
      {"Return presses Close, which has the focus", "video", {key(Key::Return)}, "video Finished"},
      {"Escape skips", "video", {key(Key::Escape)}, "video Skipped"},
      {"Left then Space presses Skip", "video", {key(Key::Left), key(Key::Space)}, "video Skipped"},
      {"Tab comes round to Close", "video", {key(Key::Tab), key(Key::Tab), key(Key::KeypadEnter)}, "video Finished"},
      {"gamepad B skips", "video", {InputEvent::gamepadDown(platform::GamepadButton::B)}, "video Skipped"},
      {"a rewarded video cannot be skipped", "rewardedVideo", {key(Key::Escape)}, ""},
      {"a rewarded video has only Close",
       "rewardedVideo",
       {key(Key::Left), key(Key::Return)},
       "rewardedVideo Finished"},
      {"other keys do nothing", "video", {key(Key::A), key(Key::Up)}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = results().size();
    show(c.placement);
    ASSERT_TRUE(presenter_->overlayUp());
    // The overlay takes even the keys it has no use for, so that nothing typed at an advertisement
    // moves the game behind it.
    for (const InputEvent& event : c.events) EXPECT_TRUE(presenter_->handle(event)) << "the game saw it";
    frame();
    std::vector<std::string> now = results();
    if (c.result.empty()) {
      EXPECT_EQ(now.size(), before);
      EXPECT_NE(ads().showing(), nullptr);
      // The case left its advertisement up; it is ended here so that the next case can show its
      // own.
      ads().completeShow(ShowResult::Finished);
      frame();
    } else {
      ASSERT_EQ(now.size(), before + 1);
      EXPECT_EQ(now.back(), c.result);
      EXPECT_EQ(ads().showing(), nullptr);
      EXPECT_FALSE(presenter_->overlayUp());
    }
  }
  // Clicks: on Skip, then on Close, then beside them (nothing).
  show("video");
  EXPECT_TRUE(click(skip.center()));
  frame();
  show("video");
  EXPECT_TRUE(click({100, 600}));
  frame();
  EXPECT_NE(ads().showing(), nullptr);
  EXPECT_TRUE(click(close.center()));
  frame();
  std::vector<std::string> now = results();
  // Guards the index below: size() is unsigned, and with fewer than two results size() - 2 would
  // wrap round.
  ASSERT_GE(now.size(), 2u);
  EXPECT_EQ(now[now.size() - 2], "video Skipped");
  EXPECT_EQ(now.back(), "video Finished");

  // Each outcome is in the recording, at the frame the game went on with.
  std::string text = recorder_->text();
  EXPECT_NE(text.find("\"ad\":\"Skipped\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"ad\":\"Finished\""), std::string::npos) << text;
}

TEST_F(DesktopEngineTest, TheBannerStandsWhereTheGamePutItAndKeepsItsClicks) {
  EXPECT_FALSE(presenter_->bannerRect());
  ads().initialize("1234567", true);
  ads().setBannerPosition(platform::BannerPosition::BottomCenter);
  ads().showBanner("game_play_banner");
  ASSERT_TRUE(ads().banner().visible) << "the banner was refused";
  std::optional<platform::Rect> banner = presenter_->bannerRect();
  ASSERT_TRUE(banner);
  // Centring leaves 320 on the left and the right corner below leaves 640, twice as much; y is 0
  // at the bottom edge.
  EXPECT_EQ(banner->min, Vec2(320, 0));
  EXPECT_EQ(banner->size, platform::AdPresenter::kBannerSize);
  ads().setBannerPosition(platform::BannerPosition::TopRight);
  // The variable banner still holds the old place. From (320, 0) to (640, 620) is a move of (320,
  // 620), the shift added to its centre for the click below.
  EXPECT_EQ(presenter_->bannerRect()->min, Vec2(640, 620));

  // A click on the banner stays there; one beside it and every key reach the game.
  EXPECT_TRUE(click(banner->center() + Vec2(320, 620)));
  EXPECT_FALSE(click({100, 300}));
  // Return would press Close on an overlay, but a banner takes no keys.
  EXPECT_FALSE(presenter_->handle(key(Key::Return)));
}

TEST_F(DesktopEngineTest, TheDebugDrawingDrawsTheLaneLinesTheControllerPutUpWhileItsObjectIsActive) {
  EXPECT_TRUE(engine_->debugLines().lines().empty());
  platform::GameObject& holder = engine_->world().objects().createObject("Controller");
  holder.setTag("GameController");
  // Disabled: it must not start and run a game here; its designer values are all the lines need.
  auto& controller = holder.addComponent<Quorrel::ZibGameController>();
  controller.enabled = false;
  // Each x becomes one line along z from 0 to laneLength: -2 with a length of 30 runs from (-2, 0,
  // 0) to (-2, 0, 30).
  controller.lanePositions = {-2.0f, 0.0f, 2.0f};
  controller.laneLength = 30.0f;
  engine_->world().objects().wake(holder);
  std::vector<platform::DebugLines::Line> lines = engine_->debugLines().lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].from, platform::Vec3(-2, 0, 0));
  EXPECT_EQ(lines[0].to, platform::Vec3(-2, 0, 30));
  EXPECT_EQ(lines[2].to, platform::Vec3(2, 0, 30));

  engine_->world().objects().destroy(holder);
  frame();
  EXPECT_TRUE(engine_->debugLines().lines().empty());
}

}  // namespace
