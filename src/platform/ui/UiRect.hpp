#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/Rect.hpp"

namespace platform {

// The placement of an interface element inside its parent's rect, in reference pixels:
// - anchorMin / anchorMax: corners of the anchor box as fractions of the parent rect ((0, 0) is its lower
//   left, (1, 1) its upper right). Equal anchors pin the element to one point of the parent; different
//   anchors stretch it with the parent.
// - pivot: the element's own reference point as a fraction of its rect ((0.5, 0.5) is its centre).
// - offset: where the pivot sits relative to the pivot's place in the anchor box.
// - size: added to the anchor box's size; with both anchors at one point it simply is the element's size.
// An element without a UiRect fills its parent's rect; a root canvas fills the whole reference frame.
class UiRect final : public Component {
 public:
  static const TypeInfo& typeInfo();

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0.0f, 0.0f};
  Vec2 size{100.0f, 100.0f};

  // The element's rect for a parent rect.
  Rect resolve(const Rect& parent) const;
  // Where an element sits in its parent's rect: its UiRect's rect (the parent's rect without one), moved by
  // its transform's local position and scaled about its pivot by its local scale, in reference pixels.
  // Designers place elements with UiRect and leave the transform at rest; animation clips move and scale
  // an element through its transform, as they do a model in the scene.
  static Rect place(const GameObject& object, const Rect& parent);
};

}  // namespace platform
