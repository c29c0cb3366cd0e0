/*
 * Turns input events into at most one waiting outcome and draws the banner or the full-screen
 * advertisement from what the service reports at that moment. handle() records the pointer, ties
 * the focus to the showing advertisement and routes a choice to choose(), which fills outcome_;
 * takeOutcome() empties it again. Between those two calls the service still shows the
 * advertisement, so overlayUp() is false while handle() goes on taking clicks and keys. Hit tests,
 * focus and drawing all read controls(), which keeps what is seen and what is pressed in step.
 */
#include "render/AdPresenter.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/InputCodes.hpp"
#include "platform/services/BannerPosition.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "platform/ui/Interface.hpp"
#include "render/TextPainter.hpp"
#include "render/UiBatch.hpp"

namespace platform {

namespace {

// Opaque: a full-screen advertisement hides the game, as a real one does.
constexpr Color kOverlay{0.05f, 0.06f, 0.09f, 1.0f};
constexpr Color kGold{0.98f, 0.78f, 0.18f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGrey{0.72f, 0.74f, 0.8f, 1.0f};
constexpr Color kDark{0.1f, 0.1f, 0.12f, 1.0f};
constexpr Color kBannerBack{0.98f, 0.96f, 0.88f, 1.0f};
constexpr Color kCloseColor{0.16f, 0.62f, 0.32f, 1.0f};
constexpr Color kSkipColor{0.3f, 0.36f, 0.48f, 1.0f};

// Rounds to the nearest pixel but never below 1: 24 points at scale 0.5 give 12, while at scale
// 0.01 they would round to 0 and become 1.
int pixelsFor(float points, const ReferenceFrame& frame) {
  return std::max(1, static_cast<int>(std::lround(points * frame.uniformScale())));
}

void label(TextPainter& painter, const ReferenceFrame& frame, const std::string& text, float points, const Color& color,
           const Rect& box, TextAlignment alignment, bool bold = false) {
  painter.draw({StyledRun{text, bold, false, color, pixelsFor(points, frame)}}, frame.toPixels(box), alignment);
}

}  // namespace

AdPresenter::AdPresenter(const SimulatedAdService& ads) : ads_(&ads) {}

bool AdPresenter::skippable() const {
  const SimulatedAdService::Showing* up = ads_->showing();
  return up != nullptr && up->skippable;
}

bool AdPresenter::overlayUp() const { return ads_->showing() != nullptr && !outcome_; }

// Once the outcome is taken, overlayUp() depends on showing() alone again, so the caller must give
// the outcome to the service before the next draw or the overlay comes back.
std::optional<ShowResult> AdPresenter::takeOutcome() {
  std::optional<ShowResult> outcome = outcome_;
  outcome_.reset();
  return outcome;
}

// Close stays last in both lists, because focus() takes the last entry as its default. Both
// layouts centre on x = 640: the pair spans 380 to 900 with a gap of 40, the single control 520 to
// 760.
std::vector<AdPresenter::Control> AdPresenter::controls() const {
  if (ads_->showing() == nullptr) return {};
  const float y = 80.0f;
  const Vec2 size(240.0f, 76.0f);
  if (skippable()) {
    return {{ShowResult::Skipped, Rect{Vec2(380.0f, y), size}, "Skip"},
            {ShowResult::Finished, Rect{Vec2(660.0f, y), size}, "Close"}};
  }
  return {{ShowResult::Finished, Rect{Vec2(520.0f, y), size}, "Close"}};
}

std::optional<Rect> AdPresenter::bannerRect() const {
  const SimulatedAdService::Banner& banner = ads_->banner();
  if (!banner.visible) return std::nullopt;
  // The anchor is measured from the top left, the reference frame from the bottom left.
  Vec2 anchor = bannerAnchor(banner.position);
  // The anchor is a fraction of the free space, not of the frame, so the strip stays inside it: in
  // a frame 1280 wide, anchor 0.5 gives 0.5 * (1280 - 640) = 320. Likewise in a height of 720,
  // anchor 1 gives top 620 and a lower edge at 720 - 620 - 100 = 0.
  float left = anchor.x * (Interface::kReferenceWidth - kBannerSize.x);
  float top = anchor.y * (Interface::kReferenceHeight - kBannerSize.y);
  return Rect{Vec2(left, Interface::kReferenceHeight - top - kBannerSize.y), kBannerSize};
}

void AdPresenter::choose(ShowResult result) {
  outcome_ = result;
  // The service may reuse its record for the next advertisement; that one must start afresh.
  focusFor_ = nullptr;
}

// An index past the end is ignored, so a focus_ left from a longer list presses nothing.
void AdPresenter::press(std::size_t index) {
  std::vector<Control> all = controls();
  if (index < all.size()) choose(all[index].result);
}

void AdPresenter::moveFocus(int step) {
  auto count = static_cast<int>(controls().size());
  if (count == 0) return;
  // Adding count keeps the dividend from going negative at step -1: with two controls, focus 0
  // moves to (0 - 1 + 2) % 2 = 1. A single control keeps the focus at 0.
  focus_ = static_cast<std::size_t>((static_cast<int>(focus_) + step + count) % count);
}

// Works out the default without storing it, so draw() can show the right focus before the first
// event; handle() is what stores it.
std::size_t AdPresenter::focus() const {
  // A new advertisement starts with the focus on Close, the last control.
  if (focusFor_ != ads_->showing() || focusFor_ == nullptr) return controls().empty() ? 0 : controls().size() - 1;
  return focus_;
}

bool AdPresenter::handle(const InputEvent& event) {
  // Recorded before any return, so hover and hit tests know the pointer's place even for events
  // that are passed on to the game.
  if (event.type == InputEvent::Type::PointerMove) pointer_ = event.point;
  if (event.type == InputEvent::Type::PointerLeave) pointer_.reset();

  const SimulatedAdService::Showing* up = ads_->showing();
  if (up == nullptr) {
    // With nothing showing the tie is dropped, so a later advertisement at the same address is
    // still seen as new.
    focusFor_ = nullptr;
    std::optional<Rect> banner = bannerRect();
    bool onBanner = banner && pointer_ && banner->contains(*pointer_);
    // A click on the banner stays on the banner (its press and its release).
    return onBanner && (event.type == InputEvent::Type::MouseDown || event.type == InputEvent::Type::MouseUp);
  }
  // focus() has to run before focusFor_ is set: it gives the default only while the two differ,
  // and afterwards it would return the old focus_.
  if (focusFor_ != up) {
    focus_ = focus();
    focusFor_ = up;
  }
  // The choice is made but the service has not had it yet. Taking the input here keeps a second
  // key from changing the choice or reaching the game.
  if (outcome_) return event.type != InputEvent::Type::PointerMove && event.type != InputEvent::Type::PointerLeave;

  switch (event.type) {
    case InputEvent::Type::MouseDown:
      // pointer_ is empty after the pointer has left, so such a press hits no control. Whatever
      // the button and wherever it lands, the press is still taken.
      if (event.code == static_cast<int>(MouseButton::Left) && pointer_) {
        std::vector<Control> all = controls();
        for (std::size_t i = 0; i < all.size(); ++i) {
          if (all[i].rect.contains(*pointer_)) press(i);
        }
      }
      return true;
    case InputEvent::Type::KeyDown:
      switch (static_cast<Key>(event.code)) {
        case Key::Return:
        case Key::KeypadEnter:
        case Key::Space:
          press(focus_);
          break;
        case Key::Escape:
          // Without leave to skip, the key does nothing but is still taken.
          if (skippable()) choose(ShowResult::Skipped);
          break;
        case Key::Left:
          moveFocus(-1);
          break;
        case Key::Right:
        case Key::Tab:
          moveFocus(1);
          break;
        default:
          break;
      }
      return true;
    case InputEvent::Type::GamepadDown:
      switch (static_cast<GamepadButton>(event.code)) {
        case GamepadButton::A:
          press(focus_);
          break;
        case GamepadButton::B:
          if (skippable()) choose(ShowResult::Skipped);
          break;
        case GamepadButton::DPadLeft:
          moveFocus(-1);
          break;
        case GamepadButton::DPadRight:
          moveFocus(1);
          break;
        default:
          break;
      }
      return true;
    case InputEvent::Type::PointerMove:
    case InputEvent::Type::PointerLeave:
      return false;
    default:
      // The rest, such as a mouse button's release, is kept from the game too.
      return true;
  }
}

void AdPresenter::draw(UiBatch& batch, TextPainter& painter, const ReferenceFrame& frame) const {
  float unit = frame.uniformScale();
  // The banner gives way to the overlay, and is drawn again as soon as a choice is waiting.
  if (std::optional<Rect> banner = bannerRect(); banner && !overlayUp()) {
    Rect pixels = frame.toPixels(*banner);
    batch.rect(pixels, kBannerBack);
    batch.outline(pixels, kGold, std::max(2.0f, 3.0f * unit));
    // Centred in the strip's height of 100 (30 + 40 + 30). The text box beside it starts at 100
    // and is 640 - 116 = 524 wide, which leaves the same margin of 16 on the right as the badge
    // has on the left.
    Rect badge{banner->min + Vec2(16.0f, 30.0f), Vec2(64.0f, 40.0f)};
    batch.rect(frame.toPixels(badge), kGold);
    label(painter, frame, "AD", 24.0f, kDark, badge, TextAlignment::MiddleCenter, true);
    Rect text{banner->min + Vec2(100.0f, 0.0f), Vec2(kBannerSize.x - 116.0f, kBannerSize.y)};
    label(painter, frame, "Advertisement\nSimulated banner: " + ads_->banner().placement, 22.0f, kDark, text,
          TextAlignment::MiddleLeft);
  }

  if (!overlayUp()) return;
  // overlayUp() has just ruled out a null record.
  const SimulatedAdService::Showing& up = *ads_->showing();
  batch.rect(frame.toPixels(Interface::referenceFrame()), kOverlay);
  label(painter, frame, "ADVERTISEMENT", 48.0f, kGold, Rect{Vec2(0.0f, 600.0f), Vec2(1280.0f, 80.0f)},
        TextAlignment::MiddleCenter, true);
  Rect card{Vec2(240.0f, 200.0f), Vec2(800.0f, 360.0f)};
  batch.outline(frame.toPixels(card), kGold, std::max(2.0f, 3.0f * unit));
  std::string kind =
      up.skippable ? "This advertisement can be skipped." : "Rewarded video: close it once watched to earn the reward.";
  label(painter, frame, "Simulated advertisement", 40.0f, kWhite, Rect{Vec2(240.0f, 440.0f), Vec2(800.0f, 80.0f)},
        TextAlignment::MiddleCenter, true);
  label(painter, frame, "Placement: " + up.placement, 28.0f, kGrey, Rect{Vec2(240.0f, 370.0f), Vec2(800.0f, 60.0f)},
        TextAlignment::MiddleCenter);
  label(painter, frame, kind + "\nNo network is used and nothing is tracked.", 24.0f, kGrey,
        Rect{Vec2(260.0f, 230.0f), Vec2(760.0f, 120.0f)}, TextAlignment::MiddleCenter);

  std::vector<Control> all = controls();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Control& control = all[i];
    // Chosen by result, not by index: index 0 is Skip in the pair but Close when it stands alone.
    Color color = control.result == ShowResult::Finished ? kCloseColor : kSkipColor;
    if (pointer_ && control.rect.contains(*pointer_)) {
      // Under the pointer each channel moves a fifth of the way to white, so it cannot pass 1: red
      // 0.16 becomes 0.16 + 0.84 * 0.2 = 0.328.
      color.r += (1.0f - color.r) * 0.2f;
      color.g += (1.0f - color.g) * 0.2f;
      color.b += (1.0f - color.b) * 0.2f;
    }
    Rect pixels = frame.toPixels(control.rect);
    batch.rect(pixels, color);
    label(painter, frame, control.label, 32.0f, kWhite, control.rect, TextAlignment::MiddleCenter, true);
    if (i == focus()) {
      float width = std::max(2.0f, 4.0f * unit);
      // The ring's rect grows by width on each side, hence twice width in size: at scale 1 a 240 x
      // 76 control gets a 248 x 84 ring.
      batch.outline(Rect{pixels.min - Vec2(width), pixels.size + Vec2(2.0f * width)}, kGold, width);
    }
  }
}

}  // namespace platform
