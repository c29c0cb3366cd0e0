#pragma once

namespace platform {
class GameObject;
}

namespace Quorrel::Types {

// How both setting toggles show their state on the image of their own object: the red, green and blue
// of the image's material colour (not of the image's own colour, which the toggle overwrites) with alpha
// 1 when the state is exactly 1, else 0.5. An object without an image shows nothing.
class ToggleDisplay {
 public:
  ToggleDisplay() = delete;
  static void show(platform::GameObject& object, float state);
};

}  // namespace Quorrel::Types
