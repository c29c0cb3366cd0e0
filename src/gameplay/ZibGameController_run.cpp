// Around play: the first-time tips, the pause, and the end of a run (the game-over routine, the screen and
// the scene's high score).
#include "gameplay/ZibGameController.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/ui/Text.hpp"
#include "screens/GameOverScript.hpp"

namespace Quorrel {

namespace {

constexpr const char* kStartTipKey = "StartTip";
constexpr const char* kStreakTipKey = "StreakTip";
constexpr const char* kMissTipKey = "MissTip";
constexpr const char* kLoseTipKey = "LoseTip";

}  // namespace

// Each tip shows once per installation: its key goes to 1 as it is cloned, and only ResetTips clears it.
void ZibGameController::showTip(const platform::TemplateRef& tip, const char* key) {
  if (!showTips || !tip) return;
  auto* settings = registry().service<platform::SettingsStore>();
  if (settings->getInt(key, 0) != 0) return;
  instantiate(tip);
  settings->setInt(key, 1);
}

void ZibGameController::ShowStartTip() { showTip(startTip, kStartTipKey); }

void ZibGameController::ShowStreakTip() { showTip(streakTip, kStreakTipKey); }

void ZibGameController::ShowMissTip() { showTip(missTip, kMissTipKey); }

void ZibGameController::ShowLoseTip() { showTip(loseTip, kLoseTipKey); }

void ZibGameController::ResetTips() {
  auto* settings = registry().service<platform::SettingsStore>();
  for (const char* key : {kStartTipKey, kStreakTipKey, kMissTipKey, kLoseTipKey}) settings->deleteKey(key);
}

// The toggle stores its own state under showTipsPref; the controller only follows it for this scene.
void ZibGameController::ToggleTips(std::int32_t toggleState) {
  if (toggleState == 1 && !showTips) {
    showTips = true;
    ResetTips();
  } else {
    showTips = false;
  }
}

void ZibGameController::Pause(bool showMenu) {
  isPaused = true;
  registry().clock().setTimeScale(0.0f);
  if (showMenu) {
    if (pauseCanvas) pauseCanvas->setActive(true);
    if (gameCanvas) gameCanvas->setActive(false);
  }
}

void ZibGameController::Unpause() {
  isPaused = false;
  registry().clock().setTimeScale(1.0f);
  if (pauseCanvas) pauseCanvas->setActive(false);
  if (gameCanvas) gameCanvas->setActive(true);
}

platform::Routine ZibGameController::GameOver(float delay) {
  // From the next frame step on, only the restart and menu buttons are read.
  isGameOver = true;
  ShowLoseTip();
  co_await platform::wait(delay);
  if (pauseCanvas) destroy(*pauseCanvas);
  if (gameCanvas) destroy(*gameCanvas);
  if (!gameOverCanvas) co_return;
  GameOverScreen();
  // Only a strictly greater score is a new high score.
  if (score > highScore) {
    highScore = score;
    registry().service<platform::SettingsStore>()->setFloat(platform::World::of(*this).sceneName() + "HighScore",
                                                            score);
  }
  if (platform::Transform* child = gameOverCanvas->transform().find("TextHighScore")) {
    if (auto* label = child->gameObject().getComponent<platform::Text>()) {
      label->text = "HIGH SCORE " + platform::toText(platform::roundHalfEven(highScore));
    }
  }
  playOnSoundSource(soundGameOver);
}

// The screen shows itself in Setup; the controller leaves gameOverCanvas's flag alone.
void ZibGameController::GameOverScreen() { gameOverScreen->Setup(platform::roundHalfEven(score), 0, 0); }

// The pitch is set back to 1 first: it stays set on the sound source from whatever played before.
void ZibGameController::playOnSoundSource(const platform::AssetRef<platform::SoundClip>& sound) {
  if (!soundSource || !sound) return;
  if (auto* audio = soundSource->getComponent<platform::AudioPlayer>()) {
    audio->setPitch(1.0f);
    audio->playOneShot(sound);
  }
}

}  // namespace Quorrel
