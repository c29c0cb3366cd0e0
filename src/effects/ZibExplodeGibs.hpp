#pragma once

#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Throws a set of debris pieces apart at scene start: each piece's rigid body gets an explosion force of
// `explosionPower` from one point (the own object's world position plus `explosionCenter`) with a radius
// of 100 and no upward lift, and a torque of (500, 500, 500) in world axes. Pieces differ only by their
// distance and direction from the point. Both act as continuous forces over the next physics step.
//
// Contract: an empty entry, or a piece without a rigid body, is passed over with one warning each; an empty
// list does nothing.
class ZibExplodeGibs final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  static constexpr float kExplosionRadius = 100.0f;
  static constexpr float kUpwardsModifier = 0.0f;
  static constexpr platform::Vec3 kSpin{500.0f, 500.0f, 500.0f};

  platform::Ref<platform::Transform> thisTransform;
  std::vector<platform::Ref<platform::Transform>> gibObjects;
  platform::Vec3 explosionCenter{0.0f};
  float explosionPower = 10.0f;

  void start() override;
};

}  // namespace Quorrel
