#include "screens/GameOverScript.hpp"

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SettingsStore.hpp"
#include "screens/PublicConstString.hpp"

namespace {

constexpr const char* kDiamondKey = "diamond_num";

}  // namespace

const platform::TypeInfo& GameOverScript::typeInfo() {
  static const platform::TypeInfo info = platform::describe<GameOverScript>("GameOverScript")
                                             .field("pointsText", &GameOverScript::pointsText)
                                             .message("RestartButton", &GameOverScript::RestartButton)
                                             .message("RestartWithGem", &GameOverScript::RestartWithGem)
                                             .message("ExitButton", &GameOverScript::ExitButton);
  return info;
}

void GameOverScript::Setup(int score, int /*diamondNumb*/, int /*coinNumb*/) {
  gameObject().setActive(true);
  pointsText->text = "Score " + platform::toText(score);
}

void GameOverScript::RestartButton() {
  // When no video is ready the controller reloads the running scene at once; the load below follows in
  // the same press and, being the later request, is the one carried out.
  Quorrel::ZibGameController::Instance->ShowRewardedVideo(true);
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
  gameObject().setActive(false);
  registry().clock().setTimeScale(1.0f);
}

void GameOverScript::RestartWithGem() {
  platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  if (store.getInt(kDiamondKey, 0) < 1) {
    RestartButton();
    return;
  }
  // A restart paid with a diamond asks for no advertisement.
  store.setInt(kDiamondKey, store.getInt(kDiamondKey, 0) - 1);
  platform::World::of(*this).loadScene(PublicConstString::gameScene);
  gameObject().setActive(false);
  registry().clock().setTimeScale(1.0f);
}

void GameOverScript::ExitButton() { platform::World::of(*this).loadScene(PublicConstString::menuScene); }
