#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

class ZibEnemy;

// A bar that shows how much of its enemy's health is left (the bosses carry one over their heads): every
// frame the fill object is scaled along x to health ÷ the health the enemy started with, between 0 and 1,
// and moved so that its +x end stays where it is at full health. It only shows: it writes nothing but the
// fill's transform, and the bar carries no collider.
//
// Contract: `enemy` and `fill` are designer references; without either the bar does nothing. Before the
// enemy's scene start (its starting health is not known yet) the bar is full. `width` is the fill's width at
// full health, in its parent's units.
class ZibHealthBar final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Ref<ZibEnemy> enemy;
  platform::Ref<platform::Transform> fill;
  float width = 1.0f;
  float shownHealth = 1.0f;

  void awake() override;
  void update() override;

 private:
  platform::Vec3 fullPosition_{0.0f};
};

}  // namespace Quorrel
