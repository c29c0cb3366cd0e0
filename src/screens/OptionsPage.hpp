#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

// One page of the options screen (the volumes and switches, the controls). OptionsScreen.ShowPage shows
// one page and hides the others; the shown page's `backButton` becomes the canvas's cancel button, so
// Escape on the controls page goes back to the first page and only there closes the screen. The focus
// goes to the button that led away from the page when it was last left, the first time to `firstButton`.
class OptionsPage final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::GameObject> backButton;
  platform::Ref<platform::GameObject> firstButton;
  // Where the focus goes when the page shows again.
  platform::Ref<platform::GameObject> lastSelected;
};
