/*
 * Records the fill's full-health position once, then derives scale and position from it every
 * frame, so shifts never add up.
 */
#include "effects/ZibHealthBar.hpp"

#include <algorithm>

#include "actors/ZibEnemy.hpp"
#include "platform/core/Transform.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibHealthBar::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibHealthBar>("ZibHealthBar")
                                             .field("enemy", &ZibHealthBar::enemy)
                                             .field("fill", &ZibHealthBar::fill)
                                             .field("width", &ZibHealthBar::width)
                                             .state("shownHealth", &ZibHealthBar::shownHealth);
  return info;
}

void ZibHealthBar::awake() {
  if (fill) fullPosition_ = fill->localPosition();
}

void ZibHealthBar::update() {
  if (!enemy || !fill) return;
  // The clamp keeps health below zero or above the maximum from flipping or overstretching the
  // fill.
  shownHealth = enemy->healthMax > 0.0f ? std::clamp(enemy->health / enemy->healthMax, 0.0f, 1.0f) : 1.0f;
  platform::Vec3 scale = fill->localScale();
  scale.x = shownHealth;
  fill->setLocalScale(scale);
  // Half the lost width holds the +x end: width 2 at 0.25 shifts 0.75, plus half-width 0.25 gives
  // 1, as at full health.
  fill->setLocalPosition(fullPosition_ + platform::Vec3((1.0f - shownHealth) * width * 0.5f, 0.0f, 0.0f));
}

}  // namespace Quorrel
