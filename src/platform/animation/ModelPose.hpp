#pragma once

#include "platform/core/Math.hpp"

namespace platform {

// The offsets a clip gives an object's model child at one moment: a position added to the model's rest
// position, Euler degrees added to its rest angles, a factor on its rest scale and a colour that tints it.
// The identity pose (the default) leaves the model at rest.
//
// Poses blend linearly, channel by channel: the weighted sum of a few poses whose weights add up to 1 is
// the blended pose. Angles are blended as degrees, so a clip may spin a model through a whole turn.
struct ModelPose {
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};
  Vec3 scale{1.0f};
  Color color{};

  bool operator==(const ModelPose&) const = default;

  // All channels 0: the start of a weighted sum.
  static ModelPose zero();
  // this += weight × other, channel by channel.
  void accumulate(const ModelPose& other, float weight);
  // this × factor, channel by channel.
  ModelPose scaled(float factor) const;
};

}  // namespace platform
