#include "screens/GameWonScript.hpp"

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SettingsStore.hpp"
#include "screens/PublicConstString.hpp"

namespace {

constexpr const char* kLevelKey = "usr_curr_level";
constexpr const char* kCoinKey = "coin_num";
constexpr const char* kDiamondKey = "diamond_num";
constexpr const char* kBestScoreKey = "user_score";
// The controller reads the stored level with the default 1 (the first level it plays on a fresh
// installation), so the screen does too: with 0 here, the first win would store 1 and replay that level,
// and the restart after it would lead to level 0, which the player never saw.
constexpr std::int32_t kLevelDefault = 1;
constexpr std::int32_t kCoinRewardAmount = 100;

}  // namespace

const platform::TypeInfo& GameWonScript::typeInfo() {
  static const platform::TypeInfo info =
      platform::describe<GameWonScript>("GameWonScript")
          .field("pointsText", &GameWonScript::pointsText)
          .field("gameWonClip", &GameWonScript::gameWonClip)
          .field("rewardCoinClip", &GameWonScript::rewardCoinClip)
          .field("normalBtnClick", &GameWonScript::normalBtnClick)
          .field("rewardCoinBtnClick", &GameWonScript::rewardCoinBtnClick)
          .field("audS", &GameWonScript::audS)
          .field("parent", &GameWonScript::parent)
          .field("coinReward", &GameWonScript::coinReward)
          .field("coinRewardBtn", &GameWonScript::coinRewardBtn)
          .field("highScore", &GameWonScript::highScore)
          .state("coinAmount", &GameWonScript::coinAmount)
          .message("playNextLevel", &GameWonScript::playNextLevel)
          .message("playNextLevelReward", &GameWonScript::playNextLevelReward)
          .message("playNextLevelCoinReward", &GameWonScript::playNextLevelCoinReward)
          .message("RestartButton", &GameWonScript::RestartButton)
          .message("ExitButton", &GameWonScript::ExitButton)
          .message("showCoinReward", &GameWonScript::showCoinReward);
  return info;
}

void GameWonScript::start() { audS->playOneShot(gameWonClip); }

void GameWonScript::Setup(int score, int diamondNumb, int coinNumb) {
  platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  // The level advances as the screen opens, before any button or advertisement.
  store.setInt(kLevelKey, store.getInt(kLevelKey, kLevelDefault) + 1);
  coinAmount = coinNumb;
  gameObject().setActive(true);
  pointsText->text = "Score " + platform::toText(score);
  store.setInt(kCoinKey, coinNumb + store.getInt(kCoinKey, 0));
  store.setInt(kDiamondKey, diamondNumb + store.getInt(kDiamondKey, 0));
  if (store.getInt(kBestScoreKey, 0) < score) {
    highScore->gameObject().setActive(true);
    store.setInt(kBestScoreKey, score);
  } else {
    highScore->gameObject().setActive(false);
  }
  parent->transform().child(1)->child(0)->gameObject().setActive(true);
}

void GameWonScript::playNextLevel() {
  audS->playOneShot(normalBtnClick);
  Quorrel::ZibGameController::Instance->ShowInterstitialAd();
  Quorrel::ZibGameController::Instance->playNextLevel();
  gameObject().setActive(false);
  registry().clock().setTimeScale(1.0f);
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
}

void GameWonScript::playNextLevelReward() {
  platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  // The reward is paid before the video is asked for, whatever becomes of the video.
  store.setInt(kCoinKey, coinAmount + store.getInt(kCoinKey, 0));
  Quorrel::ZibGameController::Instance->ShowRewardedVideo(true);
  Quorrel::ZibGameController::Instance->playNextLevel();
  audS->playOneShot(normalBtnClick);
  gameObject().setActive(false);
  registry().clock().setTimeScale(1.0f);
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
}

void GameWonScript::playNextLevelCoinReward() {
  platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  store.setInt(kCoinKey, coinAmount + store.getInt(kCoinKey, 0));
  Quorrel::ZibGameController::Instance->ShowRewardedVideo(true);
  Quorrel::ZibGameController::Instance->playNextLevel();
  audS->playOneShot(normalBtnClick);
  // The screen stays up until the scene change removes it.
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
  registry().clock().setTimeScale(1.0f);
}

void GameWonScript::RestartButton() {
  audS->playOneShot(normalBtnClick);
  platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  // Undoes the advance Setup made, so the level just won is played again.
  store.setInt(kLevelKey, store.getInt(kLevelKey, kLevelDefault) - 1);
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
  registry().clock().setTimeScale(1.0f);
}

void GameWonScript::ExitButton() {
  audS->playOneShot(normalBtnClick);
  // The time scale is left as it is: the menu starts at whatever scale the game had.
  platform::World::of(*this).loadScene(PublicConstString::menuScene);
}

void GameWonScript::showCoinReward() {
  platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  store.setInt(kCoinKey, store.getInt(kCoinKey, 0) + kCoinRewardAmount);
  coinReward->setActive(true);
  coinRewardBtn->setActive(false);
  audS->playOneShot(rewardCoinClip);
}
