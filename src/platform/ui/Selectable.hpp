#pragma once

#include "platform/core/Component.hpp"

namespace platform {

// An interface control that can be pressed and can hold the keyboard and gamepad focus. The interface
// system moves the focus between the selectables of a canvas by their geometry and presses the focused
// one on Submit; a pointer press presses the one under the pointer.
//
// A control takes part only while its object is active, the component is enabled and it is interactable;
// a control that is not interactable still takes pointer input (it blocks the click) but does nothing.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Presses the control as a click would; false when it is inactive, disabled or not interactable.
  virtual bool press() = 0;

  bool canPress() const;
};

}  // namespace platform
