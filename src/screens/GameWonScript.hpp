#pragma once

#include <cstdint>

#include "platform/audio/AudioPlayer.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/RichText.hpp"
#include "platform/ui/Text.hpp"

// The level-won screen: a behaviour on its own interface panel in the game scene, inactive while the level
// is played. The controller opens it with Setup() once per won level; Setup settles the stored progress at
// once (next level, coins, diamonds, best score), before any button is pressed or any advertisement shown.
// Its buttons go on to the next level (with an interstitial or a rewarded video), pay a coin reward, replay
// the level or leave for the menu. Every button but showCoinReward ends with a scene load, so the screen
// never returns to play in place.
//
// Contract: every designer reference and ZibGameController::Instance must be present when the screen is
// used; the screen tests none of them. Advertisement outcomes never change what the screen has stored.
class GameWonScript final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<platform::RichText> pointsText;
  platform::AssetRef<platform::SoundClip> gameWonClip;
  platform::AssetRef<platform::SoundClip> rewardCoinClip;
  platform::AssetRef<platform::SoundClip> normalBtnClick;
  // Kept for the designers' data; no step plays it.
  platform::AssetRef<platform::SoundClip> rewardCoinBtnClick;
  platform::Ref<platform::AudioPlayer> audS;
  // The layout root; Setup shows the first child of its second child.
  platform::Ref<platform::GameObject> parent;
  platform::Ref<platform::GameObject> coinReward;
  platform::Ref<platform::GameObject> coinRewardBtn;
  // Its object is the new-best marker; its text is never changed.
  platform::Ref<platform::Text> highScore;
  // The coins passed to Setup, paid again by the two reward buttons.
  std::int32_t coinAmount = 0;

  // Called by the controller when the level's kill target is met.
  void Setup(int score, int diamondNumb, int coinNumb);

  // Interface buttons of the panel.
  void playNextLevel();
  void playNextLevelReward();
  void playNextLevelCoinReward();
  void RestartButton();
  void ExitButton();
  void showCoinReward();

  // Runs the first time the panel is active, which is right after Setup activated it.
  void start() override;
};
