#pragma once

#include "platform/core/Math.hpp"

namespace platform {

// What Input needs from the interface: whether a point of the reference frame lies over an element that
// takes pointer input. The interface system provides it through the registry (provide<InterfaceHitTest>),
// so the input folder does not depend on the interface folder; without one, nothing is over the interface.
class InterfaceHitTest {
 public:
  virtual bool isPointerOverInterface(Vec2 point) const = 0;

 protected:
  ~InterfaceHitTest() = default;
};

}  // namespace platform
