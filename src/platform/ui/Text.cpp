/*
 * Describes the label's fields for the type table and tells canvas labels from world-space ones.
 * The enclosing canvas is looked up on each call, not stored.
 */
#include "platform/ui/Text.hpp"

#include "platform/ui/Canvas.hpp"

namespace platform {

const TypeInfo& Text::typeInfo() {
  static const TypeInfo info = describe<Text>("Text")
                                   .field("text", &Text::text)
                                   .field("fontSize", &Text::fontSize)
                                   .field("color", &Text::color)
                                   .field("alignment", &Text::alignment);
  return info;
}

bool Text::isWorldSpace() const { return Canvas::enclosing(gameObject()) == nullptr; }

}  // namespace platform
