/*
 * Picks one of three designer texts by runtime platform and writes it to the label once, at start.
 * Nothing is watched afterwards, so a later change to the text fields does not reach the label.
 */
#include "screens/ZibTextByPlatform.hpp"

#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/SystemServices.hpp"
#include "platform/ui/Text.hpp"

namespace Quorrel::Types {

const platform::TypeInfo& ZibTextByPlatform::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibTextByPlatform>("ZibTextByPlatform")
                                             .field("computerText", &ZibTextByPlatform::computerText)
                                             .field("mobileText", &ZibTextByPlatform::mobileText)
                                             .field("consoleText", &ZibTextByPlatform::consoleText);
  return info;
}

void ZibTextByPlatform::start() {
  auto* label = gameObject().getComponent<platform::Text>();
  auto* system = registry().service<platform::SystemServices>();
  // Both lookups are tested together before the switch, because it needs the service to choose and
  // the label to write to.
  if (label == nullptr || system == nullptr) return;
  using platform::RuntimePlatform;
  // With no default case, a platform value that is not listed leaves the label untouched.
  switch (system->platform()) {
    case RuntimePlatform::Windows:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::OSX:
    case RuntimePlatform::Linux:
      label->text = computerText;
      break;
    case RuntimePlatform::IOS:
    case RuntimePlatform::Android:
      label->text = mobileText;
      break;
    case RuntimePlatform::PS4:
    case RuntimePlatform::XboxOne:
      label->text = consoleText;
      break;
    // Listed explicitly to keep the designed text.
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::LinuxEditor:
      break;
  }
}

}  // namespace Quorrel::Types
