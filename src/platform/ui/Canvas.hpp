#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

class GameObject;

// The root of a screen-space interface: its object and everything below it are laid out in the 1280 × 720
// reference frame and drawn over the 3D scene. Canvases draw in ascending sort order (creation order on a
// tie), so a higher sort order is on top for drawing and for pointer hits. A canvas inside another canvas
// is part of the outer one and has no order of its own.
//
// An active canvas registers with the interface system, which is how the hit test and the renderer find it.
//
// A modal canvas (a screen opened over another, like the options screen over the paused game) takes the
// input while it is the topmost canvas: Cancel (Escape, the gamepad's B, the Android back key) presses its
// `cancelButton`, and the game below reads no input in that frame (see Input::withholdFromGame).
class Canvas final : public Component {
 public:
  static const TypeInfo& typeInfo();

  std::int32_t sortOrder = 0;
  bool modal = false;
  Ref<GameObject> cancelButton;

  void onEnable() override;
  void onDisable() override;

  // The nearest canvas on the object or its ancestors, whether enabled or not; null outside any canvas.
  static Canvas* enclosing(const GameObject& object);
  // The outermost canvas above (or on) the object; null outside any canvas.
  static Canvas* root(const GameObject& object);
};

}  // namespace platform
