// Score, streak and HUD: the kill bonus and its popup, the streak, the displayed score counting up to the
// earned one, and the counters' texts with their number formats.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Text.hpp"
#include "platform/ui/Text.hpp"

namespace Quorrel {

namespace {

// A whole number (already rounded) with at least `digits` digits, the sign before the zeros ("-008"); a
// negative zero keeps its sign ("-000").
std::string withDigits(double whole, std::size_t digits) {
  std::string magnitude = fmt::format("{:.0f}", std::fabs(whole));
  if (magnitude.size() < digits) magnitude.insert(0, digits - magnitude.size(), '0');
  return std::signbit(whole) ? "-" + magnitude : magnitude;
}

// The "000"-style formats round halves away from zero (12.5 gives 013).
std::string roundedWithDigits(float value, std::size_t digits) {
  return withDigits(std::round(static_cast<double>(value)), digits);
}

platform::Text* labelOfChild(platform::GameObject& holder, std::string_view childName) {
  platform::Transform* child = holder.transform().find(childName);
  return child != nullptr ? child->gameObject().getComponent<platform::Text>() : nullptr;
}

}  // namespace

void ZibGameController::HitBonus(platform::Transform* hitSource) {
  // In 64 bits: a long streak cannot overflow the bonus.
  const std::int64_t bonus = static_cast<std::int64_t>(hitTargetBonus) * streak;
  if (bonusEffect && hitSource != nullptr) {
    platform::GameObject& popup =
        instantiate(bonusEffect, hitSource->position(), platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (platform::Text* label = labelOfChild(popup, "Text")) label->text = "+" + platform::toText(bonus);
    // A tilt of -10 to 9 whole degrees about the axis down the lanes.
    const std::int32_t tilt = random().range(-10, 10);
    popup.transform().setEulerAngles({0.0f, 0.0f, static_cast<float>(tilt)});
  }
  scoreCount += static_cast<float>(bonus);
  UpdateScore();
}

void ZibGameController::ChangeStreak(std::int32_t changeValue) {
  // A dying actor sends this after HitBonus, so the kill's bonus used the streak from before it.
  if (streak > 1) ShowStreakTip();
  streak += changeValue;
}

void ZibGameController::ResetStreak() {
  ShowMissTip();
  streak = 1;
}

void ZibGameController::ChangeScore(std::int32_t changeValue) {
  scoreCount += static_cast<float>(changeValue);
  UpdateScore();
}

void ZibGameController::SetScoreMultiplier(std::int32_t setValue) { scoreMultiplier = static_cast<float>(setValue); }

void ZibGameController::UpdateScore() {
  if (!scoreText) return;
  if (auto* label = scoreText->getComponent<platform::Text>()) {
    // Rounded up: 12.2 shows as 13, 12.0 as 12.
    label->text = withDigits(std::ceil(static_cast<double>(score)), 1);
  }
}

void ZibGameController::countScoreUp() {
  // Only upward: a score taken away shows again once the earned score passes the displayed one.
  if (score < scoreCount) {
    const float factor = std::clamp(deltaTime() * 10.0f, 0.0f, 1.0f);
    score = score + (scoreCount - score) * factor;
    UpdateScore();
  }
}

// The labels are tested although the scene must set them: they normally sit in gameCanvas, which the
// game-over routine destroys while this step goes on running every frame.
void ZibGameController::updateGameScore() {
  if (scoreUI) scoreUI->text = roundedWithDigits(score, 3);
  if (currentUserLevelUI) currentUserLevelUI->text = "STAGE : " + withDigits(static_cast<double>(currentLevel), 2);
}

void ZibGameController::updateCoinAndPower() {
  if (coinNumberUI) coinNumberUI->text = withDigits(static_cast<double>(coinCount), 4);
  if (diamondNumberUI) diamondNumberUI->text = withDigits(static_cast<double>(diamondCount), 4);
}

}  // namespace Quorrel
