#pragma once

#include <cstdint>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// The options screen's root. Opened over another screen (OptionsOpener), Close removes it and gives the
// focus back to the control that opened it, and whatever stood still behind it (a paused game) stands
// still still; loaded as a scene of its own, Close goes to the menu.
//
// Contract: its object is the options scene's one root, so removing it removes the whole screen.
class OptionsScreen final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  // Set by the opener: the screen lies over another one, and where the focus goes back to.
  bool overlay = false;
  platform::Ref<platform::GameObject> returnFocus;

  void Close();
  // Shows the page with that index among the OptionsPage objects under the screen, in tree order, and
  // hides the others.
  void ShowPage(std::int32_t index);

 private:
  bool closing_ = false;
};
