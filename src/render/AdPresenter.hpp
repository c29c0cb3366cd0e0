#pragma once

#include <optional>
#include <vector>

#include "platform/input/InputEvent.hpp"
#include "platform/services/ShowResult.hpp"
#include "platform/ui/Rect.hpp"
#include "render/ReferenceFrame.hpp"

namespace platform {

class SimulatedAdService;
class TextPainter;
class UiBatch;

// The front ends' face of the simulated advertising service: it draws the banner and the full-screen
// advertisement, both marked as advertisements, and turns the player's choice on the overlay into the
// service's outcome.
//
// - The banner (when the game shows it) is a 640 × 100 strip at the position the game set, drawn over the
//   interface; a click on it goes no further.
// - While a full-screen advertisement is up it covers the whole window and takes every button and key
//   (pointer moves still reach the game). It offers Close (the advertisement was watched: Finished) and, when
//   the placement may be skipped, Skip (Skipped). Keys: Return, keypad Enter or Space press the focused
//   control, Escape skips, Left, Right and Tab move the focus; on a gamepad A presses, B skips and the d-pad
//   moves. The click or key chooses; the outcome is handed to the service in the next frame's input phase
//   (takeOutcome(), from the front end's input feed), and the overlay is gone from the moment of the choice.
// Layout is in the interface's reference frame.
class AdPresenter {
 public:
  static constexpr Vec2 kBannerSize{640.0f, 100.0f};

  explicit AdPresenter(const SimulatedAdService& ads);

  // Offers one input event; true when the advertisement took it and the game must not see it.
  bool handle(const InputEvent& event);
  // True while a full-screen advertisement is up and no choice is waiting.
  bool overlayUp() const;
  // The player's choice, once; empty when there is none.
  std::optional<ShowResult> takeOutcome();

  void draw(UiBatch& batch, TextPainter& painter, const ReferenceFrame& frame) const;

  // Where things are, in reference pixels.
  std::optional<Rect> bannerRect() const;
  struct Control {
    ShowResult result;
    Rect rect;
    const char* label;
  };
  std::vector<Control> controls() const;
  // The control with the focus, index into controls().
  std::size_t focus() const;

 private:
  void choose(ShowResult result);
  void press(std::size_t index);
  void moveFocus(int step);
  bool skippable() const;

  const SimulatedAdService* ads_;
  std::optional<ShowResult> outcome_;
  std::size_t focus_ = 0;
  std::optional<Vec2> pointer_;
  // The overlay that the focus belongs to: a new one starts with the focus on Close.
  const void* focusFor_ = nullptr;
};

}  // namespace platform
