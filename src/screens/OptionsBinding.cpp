/*
 * Links one row of slot buttons to the OptionsControls above it. A button's Rebind message is
 * checked and handed up with the row itself and the slot; OptionsControls does the capture and the
 * binding, and later calls show with the resulting text. The row keeps no key codes.
 */
#include "screens/OptionsBinding.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/InputBindings.hpp"
#include "platform/ui/Text.hpp"
#include "screens/OptionsControls.hpp"

const platform::TypeInfo& OptionsBinding::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsBinding>("OptionsBinding")
                                             .field("action", &OptionsBinding::action)
                                             .field("label", &OptionsBinding::label)
                                             .field("key0Text", &OptionsBinding::key0Text)
                                             .field("key1Text", &OptionsBinding::key1Text)
                                             .field("padText", &OptionsBinding::padText)
                                             .message("Rebind", &OptionsBinding::Rebind);
  return info;
}

void OptionsBinding::Rebind(std::int32_t slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= platform::InputBindings::kSlots) {
    log().error("OptionsBinding \"" + gameObject().name() + "\": Rebind takes slot 0, 1 or 2, not " +
                std::to_string(slot));
    return;
  }
  // The search starts at the parent, so an OptionsControls on the row's own object is not found;
  // with several above, the nearest takes the capture.
  for (platform::Transform* at = gameObject().transform().parent(); at != nullptr; at = at->parent()) {
    if (auto* controls = at->gameObject().getComponent<OptionsControls>()) {
      controls->capture(*this, static_cast<std::size_t>(slot));
      return;
    }
  }
  log().error("OptionsBinding \"" + gameObject().name() + "\" lies under no OptionsControls");
}

void OptionsBinding::show(std::size_t slot, const std::string& text) {
  const platform::Ref<platform::GameObject>* refs[] = {&key0Text, &key1Text, &padText};
  // Slot 3 and above, or an unset reference, is skipped silently, whereas Rebind logs a bad slot.
  if (slot >= std::size(refs) || !*refs[slot]) return;
  if (auto* shown = (*refs[slot])->getComponent<platform::Text>()) shown->text = text;
}
