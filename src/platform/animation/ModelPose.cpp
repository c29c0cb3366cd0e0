/*
 * Channel-wise arithmetic for weighted sums of poses: a sum starts at zero() and grows through
 * accumulate().
 */
#include "platform/animation/ModelPose.hpp"

namespace platform {

ModelPose ModelPose::zero() {
  // A default pose has scale 1, which would leak into a sum: scales 2 and 4 at weight 0.5 give 3
  // from here, but 4 from the default.
  ModelPose pose;
  pose.scale = Vec3(0.0f);
  pose.color = {0.0f, 0.0f, 0.0f, 0.0f};
  return pose;
}

void ModelPose::accumulate(const ModelPose& other, float weight) {
  position += other.position * weight;
  rotation += other.rotation * weight;
  scale += other.scale * weight;
  color.r += other.color.r * weight;
  color.g += other.color.g * weight;
  color.b += other.color.b * weight;
  color.a += other.color.a * weight;
}

ModelPose ModelPose::scaled(float factor) const {
  ModelPose result = zero();
  result.accumulate(*this, factor);
  return result;
}

}  // namespace platform
