#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/WorldSystem.hpp"
#include "platform/input/InterfaceHitTest.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/Toasts.hpp"

namespace platform {

class Canvas;
class Clock;
class GameObject;
class Input;
class Log;
class ObjectRegistry;
class Selectable;

// The interface's event system and hit testing, in the core so that tests and scripts press buttons
// exactly as a player would.
//
// Input phase (frame step 2; the system must be added to the world after Input):
//   1. each press of the primary mouse button this frame, at the pointer's position at that press, goes to
//      the topmost element under it that takes pointer input; the first enabled control on that element or
//      its ancestors is pressed (a control that is not interactable swallows the click);
//   2. presses queued by name (queuePress) are carried out;
//   3. keyboard and gamepad focus: the "Horizontal" / "Vertical" axes move the selected element to the
//      nearest control of its canvas within 45 degrees of that direction (again after 0.5 s held, then
//      every 0.1 s), and "Submit" presses the selected control. With nothing selected, navigation does
//      nothing: the game's screens select their first button (ZibSelectButton). A pointer press does not
//      move the focus, so Submit never repeats a click.
//      The Tab key moves the focus to the next control of the canvas in tree order (Shift+Tab: the
//      previous one), round to the first again; with nothing selected it selects the first control (last
//      with Shift) of the topmost canvas that has one, as keyboard users expect of Tab.
//   4. when the topmost canvas is modal, "Cancel" or the back key presses its cancel button, and the input
//      is withheld from the game for the rest of the frame.
// After-routines phase (frame step 8): the toast counts down (see Toasts).
//
// Hit testing: root canvases are searched from the top (highest sort order, later on a tie); inside a
// canvas later elements in tree order lie over earlier ones. Elements that take pointer input are enabled
// controls (buttons) and enabled images whose raycast target flag is set; canvases and texts do not.
// Inactive objects take nothing. The topmost canvas with a hit hides the ones below it.
//
// It registers as the registry services Interface, InterfaceHitTest (for Input's pointer-over-interface
// test) and Toasts.
class Interface final : public WorldSystem, public InterfaceHitTest {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  static Rect referenceFrame() { return Rect{Vec2(0.0f), Vec2(kReferenceWidth, kReferenceHeight)}; }

  // The input names the event system reads.
  static constexpr std::string_view kHorizontalAxis = "Horizontal";
  static constexpr std::string_view kVerticalAxis = "Vertical";
  static constexpr std::string_view kSubmitButton = "Submit";
  static constexpr std::string_view kCancelButton = "Cancel";
  static constexpr float kNavigationThreshold = 0.5f;
  static constexpr float kRepeatDelay = 0.5f;
  static constexpr float kRepeatInterval = 0.1f;

  explicit Interface(ObjectRegistry& objects);
  ~Interface() override;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  void sampleInput() override;
  void afterRoutines() override;

  // Presses the control on the first active object of that name (or the control above it) exactly as a
  // click would, now; false when there is none or it refuses (inactive, disabled, not interactable). The
  // pointer does not move.
  bool pressButton(std::string_view objectName);
  // The same, carried out in the next input phase (scripted timelines, the bot). A press that finds no
  // control is noted in the log: at info level, or, when the press names where it came from (`origin`, a
  // timeline's event), as a warning that names it, since a script that presses nothing has gone wrong.
  void queuePress(std::string objectName, std::string origin = {});

  bool isPointerOverInterface(Vec2 point) const override;
  // The control a pointer press at the point reaches, or null (nothing there, or an element without one).
  Selectable* selectableAt(Vec2 point) const;

  // The event system's selected element (keyboard and gamepad focus); null when none or it is gone.
  GameObject* selected() const { return selected_.get(); }
  void setSelected(GameObject* object) { selected_ = object; }

  Toasts& toasts() { return toasts_; }
  const Toasts& toasts() const { return toasts_; }

  // Active, enabled root canvases in drawing order (bottom first), for the renderer.
  std::vector<Canvas*> canvases() const;
  // The rect of an element in reference pixels; nothing for an object outside any canvas.
  static std::optional<Rect> rectOf(const GameObject& object);

  // Canvases register while active.
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);

 private:
  struct Hit {
    const GameObject* element = nullptr;
    Selectable* control = nullptr;
  };
  Hit hitAt(Vec2 point) const;
  static Selectable* controlOf(const GameObject& element);
  Selectable* focused() const;
  void navigate(const Input& input);
  void moveFocus(Vec2 direction);
  void cycleFocus(int step);
  void takeModalInput(Input& input);

  ObjectRegistry* objects_;
  Log* log_;
  const Clock* clock_;
  std::vector<Canvas*> canvases_;
  Ref<GameObject> selected_;
  Toasts toasts_;
  struct QueuedPress {
    std::string objectName;
    std::string origin;
  };
  std::vector<QueuedPress> queuedPresses_;
  Vec2 heldDirection_{0.0f};
  float repeatIn_ = 0.0f;
  bool orderReported_ = false;
};

}  // namespace platform
