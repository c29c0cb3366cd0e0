/*
 * Moves the interface selection to one button whenever the object is enabled.
 */
#include "screens/ZibSelectButton.hpp"

#include "platform/core/ObjectRegistry.hpp"
#include "platform/ui/Interface.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibSelectButton::typeInfo() {
  static const platform::TypeInfo info =
      platform::describe<ZibSelectButton>("ZibSelectButton").field("selectedButton", &ZibSelectButton::selectedButton);
  return info;
}

// Hooked to enabling rather than to start, so a panel that is hidden and shown again selects its
// button again.
void ZibSelectButton::onEnable() {
  auto* events = registry().service<platform::Interface>();
  if (events != nullptr && selectedButton) events->setSelected(selectedButton.get());
}

}  // namespace Quorrel
