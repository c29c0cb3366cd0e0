/*
 * Describes the page's references to the type system and holds no logic: OptionsScreen::ShowPage
 * reads all three and writes lastSelected on leaving.
 */
#include "screens/OptionsPage.hpp"

const platform::TypeInfo& OptionsPage::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsPage>("OptionsPage")
                                             .field("backButton", &OptionsPage::backButton)
                                             .field("firstButton", &OptionsPage::firstButton)
                                             .state("lastSelected", &OptionsPage::lastSelected);
  return info;
}
