#pragma once

#include "platform/core/TypeRegistry.hpp"

namespace platform {

// The interface's component types: Canvas, UiRect, Text, RichText, Image and Button.
void registerUiTypes(TypeRegistry& types);

}  // namespace platform
