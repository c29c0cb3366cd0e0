#pragma once

#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "validate/LoadedData.hpp"

// The designer rules of the settings-store keys that data names: the controller's tips key and the keys
// of the setting toggles. The store keeps one value per key, so a key means one thing everywhere.
//
// Checked:
// - no key is empty, none is one of the game's own whole-number keys (level, coins, diamonds, best score,
//   rating, the four tip flags), a scene's high-score key ("<scene>HighScore"), the desktop's window
//   keys ("desktop."…) or the options screen's bindings ("bind."…) and advertisements switch
//   ("simulatedAds"): a toggle stores a float and would overwrite them;
// - the tips toggles (ZibToggleState sending "ToggleTips") store under the key every controller reads its
//   tips switch from (showTipsPref), so a change reaches the next game;
// - toggles that share a key switch the same thing: sound toggles the same sound object, state toggles
//   the same message to the same tag; a sound toggle and a state toggle (or the tips switch) never share one.
class SettingKeyRules {
 public:
  SettingKeyRules(const LoadedData& data, std::vector<platform::LoadError>& problems);
  void check();

 private:
  struct Use {
    platform::LoadError place;  // where the key is named (its reason unused)
    std::string meaning;        // what a value under the key switches, in words
    std::string key;
  };

  void checkKey(const Use& use);

  const LoadedData& data_;
  std::vector<platform::LoadError>& problems_;
};
