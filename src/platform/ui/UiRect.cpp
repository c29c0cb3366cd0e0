#include "platform/ui/UiRect.hpp"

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
  Vec2 extent = anchorSpan + size;
  Vec2 pivotAt = anchorLow + anchorSpan * pivot + offset;
  return Rect{pivotAt - extent * pivot, extent};
}

}  // namespace platform
