#pragma once

#include <cstdint>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/RichText.hpp"
#include "platform/ui/Text.hpp"

// The menu scene's script. At scene start it sets up the advertising service and shows the stored coins,
// diamonds and best score. Its buttons quit, open the video channel, or show a "coming soon" toast that
// also asks for an interstitial (two per menu visit at most). On Android the back key leads to the rate-us
// scene until the player has opened the store page from there; after that it is a press-twice exit with
// no time limit between the presses. The play button is a ZibLoadLevel, not part of this script.
//
// Contract: the three labels and the engine's services must be present; nothing is tested. Both counters
// start at 0 with each visit of the menu scene.
class MainMenuScript final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::RichText> diamondNumber;
  platform::Ref<platform::RichText> coinNumber;
  platform::Ref<platform::Text> userScore;
  // Back presses counted since the menu scene started, once the player has rated.
  std::int32_t exitPressTime = 0;
  // Interstitials asked for by commingSoonMessage since the menu scene started.
  std::int32_t NoofAdShows = 0;

  void start() override;
  void update() override;

  void QuiteGame();
  void openEntertainMent();
  void commingSoonMessage();
  void ShowInterstitialAd();
};
