/*
 * Adds the behaviour classes of the screens to the registry it is given, one call per class, and
 * keeps nothing itself.
 */
#include "screens/ScreenTypes.hpp"

#include "screens/GameOverScript.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/MainMenuScript.hpp"
#include "screens/OptionsBinding.hpp"
#include "screens/OptionsControls.hpp"
#include "screens/OptionsOpener.hpp"
#include "screens/OptionsPage.hpp"
#include "screens/OptionsScreen.hpp"
#include "screens/OptionsSwitch.hpp"
#include "screens/OptionsVolume.hpp"
#include "screens/PauseOnFocusLoss.hpp"
#include "screens/RateUsScript.hpp"
#include "screens/ZibLoadLevel.hpp"
#include "screens/ZibPause.hpp"
#include "screens/ZibSelectButton.hpp"
#include "screens/ZibTextByPlatform.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"

// A new screen behaviour needs its header included above and a line here before data files can
// name it. Static helpers such as ToggleDisplay are no behaviours and stay out of the list. The
// classes come from three scopes, so the global ones stand without the Quorrel or Quorrel::Types
// prefix.
void registerScreenTypes(platform::TypeRegistry& types) {
  types.add<Quorrel::ZibLoadLevel>();
  types.add<GameWonScript>();
  types.add<GameOverScript>();
  types.add<MainMenuScript>();
  types.add<RateUsScript>();
  types.add<Quorrel::Types::ZibToggleSound>();
  types.add<Quorrel::Types::ZibToggleState>();
  types.add<Quorrel::Types::ZibTextByPlatform>();
  types.add<Quorrel::ZibSelectButton>();
  types.add<Quorrel::ZibPause>();
  types.add<PauseOnFocusLoss>();
  types.add<OptionsBinding>();
  types.add<OptionsControls>();
  types.add<OptionsOpener>();
  types.add<OptionsPage>();
  types.add<OptionsScreen>();
  types.add<OptionsSwitch>();
  types.add<OptionsVolume>();
}
