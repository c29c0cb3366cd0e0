/*
 * Does everything once in start(): three angle draws set the local rotation, then three scale
 * draws set the local scale. Six numbers are drawn whether or not uniformScale is set; the flag
 * only changes which ranges the last two scale draws use.
 */
#include "effects/ZibRandomizeTransform.hpp"

#include "platform/core/Random.hpp"
#include "platform/core/Transform.hpp"

namespace Quorrel {

const platform::TypeInfo& ZibRandomizeTransform::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibRandomizeTransform>("ZibRandomizeTransform")
                                             .field("rotationRangeX", &ZibRandomizeTransform::rotationRangeX)
                                             .field("rotationRangeY", &ZibRandomizeTransform::rotationRangeY)
                                             .field("rotationRangeZ", &ZibRandomizeTransform::rotationRangeZ)
                                             .field("scaleRangeX", &ZibRandomizeTransform::scaleRangeX)
                                             .field("scaleRangeY", &ZibRandomizeTransform::scaleRangeY)
                                             .field("scaleRangeZ", &ZibRandomizeTransform::scaleRangeZ)
                                             .field("uniformScale", &ZibRandomizeTransform::uniformScale);
  return info;
}

void ZibRandomizeTransform::start() {
  platform::Random& draw = random();
  // Named locals fix the draw order; draws written as constructor arguments would run in an order
  // C++ leaves unspecified.
  const float rx = draw.range(rotationRangeX.x, rotationRangeX.y);
  const float ry = draw.range(rotationRangeY.x, rotationRangeY.y);
  const float rz = draw.range(rotationRangeZ.x, rotationRangeZ.y);
  transform().setLocalEulerAngles(platform::Vec3(rx, ry, rz));
  // The ranges must be copied before the scale draws read them.
  if (uniformScale) {
    scaleRangeY = scaleRangeX;
    scaleRangeZ = scaleRangeX;
  }
  // Three draws even when the ranges are shared.
  const float sx = draw.range(scaleRangeX.x, scaleRangeX.y);
  const float sy = draw.range(scaleRangeY.x, scaleRangeY.y);
  const float sz = draw.range(scaleRangeZ.x, scaleRangeZ.y);
  // Replaces the local scale rather than multiplying it: an object authored at 2 that draws 1.2
  // ends at 1.2, not 2.4.
  transform().setLocalScale(platform::Vec3(sx, sy, sz));
}

}  // namespace Quorrel
