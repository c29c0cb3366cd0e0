/*
 * Adds the interface's component types to the registry passed in, one call for each; Selectable,
 * which is abstract, is not among them.
 */
#include "platform/ui/UiTypes.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RichText.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"

namespace platform {

void registerUiTypes(TypeRegistry& types) {
  types.add<Canvas>();
  types.add<UiRect>();
  types.add<Text>();
  types.add<RichText>();
  types.add<Image>();
  types.add<Button>();
}

}  // namespace platform
