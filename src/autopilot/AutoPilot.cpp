#include "autopilot/AutoPilot.hpp"

#include <algorithm>

#include "autopilot/LanePlanner.hpp"
#include "autopilot/PlayField.hpp"
#include "autopilot/ScreenButtons.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "platform/ui/Interface.hpp"

namespace {

// The frame length the planner rounds the fire rate with before any frame has a length (the first one).
constexpr float kDefaultFrameSeconds = 1.0f / 60.0f;

}  // namespace

AutoPilot::AutoPilot(Options options) : options_(std::move(options)) {}

void AutoPilot::attach(platform::Engine& engine) {
  input_ = &engine.input();
  interface_ = &engine.interface();
  ads_ = &engine.ads();
  objects_ = &engine.world().objects();
  clock_ = &engine.world().clock();
}

void AutoPilot::sampleInput() {
  if (input_ == nullptr) return;
  noticeReleases();
  // The length of the frame the world was last seen after (this frame's is not known yet).
  const float seconds = clock_->unscaledDeltaTime();

  if (ads_->showing() != nullptr) {
    releaseAll();
    return;
  }
  adUpFor_ = 0.0f;

  const auto* controller = objects_->findObjectOfType<Quorrel::ZibGameController>();
  if (controller != nullptr && controller->startDelay <= 0.0f && !controller->isGameOver && !controller->isGameWon &&
      !controller->isPaused) {
    if (std::optional<PlayField> field = PlayField::look(*objects_, *controller)) {
      screenControl_.reset();
      float frame = clock_->deltaTime() > 0.0f ? clock_->deltaTime() : kDefaultFrameSeconds;
      play(*field, frame);
      return;
    }
  }
  releaseAll();
  if (controller != nullptr && controller->isPaused) {
    screenControl_.reset();
    return;
  }
  pressScreenControl(seconds);
}

void AutoPilot::play(const PlayField& field, float frameSeconds) {
  const LanePlanner::Decision decision = LanePlanner::decide(field, frameSeconds);

  // The game takes one lane change per move delay while the axis is held; it is let go on arrival, in the
  // input phase before the game would read it again.
  float axis = decision.lane > field.heading ? 1.0f : decision.lane < field.heading ? -1.0f : 0.0f;
  if (!axis_.empty() && axis_ != field.moveAxis) setAxis(axis_, 0.0f);
  setAxis(field.moveAxis, axis);

  bool pressedControl = false;
  for (std::size_t type = 0; type < field.guns.size(); ++type) {
    const PlayField::Gun& gun = field.guns[type];
    bool fire = decision.gun == type;
    if (!gun.button.empty()) {
      bool held = std::find(held_.begin(), held_.end(), gun.button) != held_.end();
      // A shot is a press: a button held since the last frame goes up first.
      if (held) {
        setButton(gun.button, false);
      } else if (fire) {
        setButton(gun.button, true);
      }
    } else if (fire && !gun.control.empty() && !pressedControlLastFrame_) {
      interface_->queuePress(gun.control);
      pressedControl = true;
    }
  }
  pressedControlLastFrame_ = pressedControl;
}

void AutoPilot::pressScreenControl(float seconds) {
  std::optional<std::string> control = ScreenButtons::choose(*objects_);
  if (control != screenControl_) {
    screenControl_ = control;
    lookedFor_ = 0.0f;
  }
  if (!control) return;
  lookedFor_ += seconds;
  if (lookedFor_ < kLookSeconds) return;
  interface_->queuePress(*control);
  lookedFor_ = kLookSeconds - kRetrySeconds;
}

void AutoPilot::standStill(double realSeconds) {
  if (input_ == nullptr || ads_->showing() == nullptr) return;
  releaseAll();
  waitForAdvertisement(static_cast<float>(realSeconds));
}

void AutoPilot::waitForAdvertisement(float seconds) {
  adUpFor_ += seconds;
  if (adUpFor_ < kAdPatienceSeconds || !options_.dismissAdvertisement) return;
  options_.dismissAdvertisement();
  // Again after as long, should the advertisement still be up.
  adUpFor_ = 0.0f;
}

void AutoPilot::setAxis(const std::string& name, float value) {
  if (name == axis_ && value == axisValue_) return;
  if (name != axis_ && value == 0.0f) return;
  input_->post(platform::InputEvent::axis(name, value));
  axis_ = name;
  axisValue_ = value;
}

void AutoPilot::setButton(const std::string& name, bool down) {
  auto at = std::find(held_.begin(), held_.end(), name);
  if (down == (at != held_.end())) return;
  input_->post(platform::InputEvent::button(name, down));
  if (down) {
    held_.push_back(name);
  } else {
    held_.erase(at);
  }
}

void AutoPilot::releaseAll() {
  if (!axis_.empty()) setAxis(axis_, 0.0f);
  while (!held_.empty()) setButton(held_.back(), false);
  pressedControlLastFrame_ = false;
}

void AutoPilot::noticeReleases() {
  for (const platform::InputEvent& event : input_->appliedEvents()) {
    if (event.type != platform::InputEvent::Type::ReleaseAll) continue;
    axisValue_ = 0.0f;
    held_.clear();
  }
}
