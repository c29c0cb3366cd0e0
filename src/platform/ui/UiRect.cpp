/*
 * Computes interface rectangles from anchors, pivot, offset and size. place starts from resolve,
 * or from the parent's rect when there is no UiRect, then applies the object's local position and
 * scale.
 */
#include "platform/ui/UiRect.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"

namespace platform {

const TypeInfo& UiRect::typeInfo() {
  static const TypeInfo info = describe<UiRect>("UiRect")
                                   .field("anchorMin", &UiRect::anchorMin)
                                   .field("anchorMax", &UiRect::anchorMax)
                                   .field("pivot", &UiRect::pivot)
                                   .field("offset", &UiRect::offset)
                                   .field("size", &UiRect::size);
  return info;
}

Rect UiRect::resolve(const Rect& parent) const {
  Vec2 anchorLow = parent.min + anchorMin * parent.size;
  Vec2 anchorSpan = (anchorMax - anchorMin) * parent.size;
  // With the default fields in a 1280 × 720 parent at the origin, the span is 0, the extent 100 ×
  // 100, the pivot at (640, 360) and the lower-left corner at (590, 310).
  Vec2 extent = anchorSpan + size;
  Vec2 pivotAt = anchorLow + anchorSpan * pivot + offset;
  return Rect{pivotAt - extent * pivot, extent};
}

Rect UiRect::place(const GameObject& object, const Rect& parent) {
  const auto* placement = object.getComponent<UiRect>();
  const Rect rect = placement != nullptr ? placement->resolve(parent) : parent;
  const Transform& transform = object.transform();
  const Vec2 moved(transform.localPosition().x, transform.localPosition().y);
  // Absolute values keep a mirrored element's size from turning negative, which would make
  // Rect::contains reject every point.
  const Vec2 scale(std::fabs(transform.localScale().x), std::fabs(transform.localScale().y));
  if (moved == Vec2(0.0f) && scale == Vec2(1.0f)) return rect;
  const Vec2 pivot = placement != nullptr ? placement->pivot : Vec2(0.5f);
  // The pivot point is moved first and then held fixed while the size scales around it.
  const Vec2 pivotAt = rect.min + rect.size * pivot + moved;
  const Vec2 size = rect.size * scale;
  return Rect{pivotAt - size * pivot, size};
}

}  // namespace platform
