#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

// Opens the options screen over the running one (the menu, the paused game): the options scene is added
// to the running scene, so nothing behind it is reset, and closing it gives the focus to the opener's own
// object (the OPTIONS button). A second OpenOptions while the screen is open does nothing.
class OptionsOpener final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string optionsScene = "OptionsScreen";

  void OpenOptions();
};
