/*
 * Turns a toggle's number into the opacity of its image.
 */
#include "screens/ToggleDisplay.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"

namespace Quorrel::Types {

void ToggleDisplay::show(platform::GameObject& object, float state) {
  platform::Image* image = object.getComponent<platform::Image>();
  if (image == nullptr) return;
  const platform::Color& material = image->materialColor;
  // The comparison is exact, so a state of 0.7 is drawn at alpha 0.5 just like 0.
  image->color = platform::Color{material.r, material.g, material.b, state == 1.0f ? 1.0f : 0.5f};
}

}  // namespace Quorrel::Types
