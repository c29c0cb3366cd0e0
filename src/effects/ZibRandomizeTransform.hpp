#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Gives its object a random local rotation and a random local scale at scene start, so copies of one
// template do not all look alike. Each angle is drawn from its own range; each scale axis from its own
// range too, and with `uniformScale` the three axes take the x range but still three separate draws (the
// scale is not one factor: with (1, 1.3) the axes of one object may differ by up to 30 %).
//
// Contract: draws in the order rx, ry, rz, then sx, sy, sz; with `uniformScale` the y and z ranges are
// overwritten with the x range and stay so.
class ZibRandomizeTransform final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  platform::Vec2 rotationRangeX{0.0f, 360.0f};
  platform::Vec2 rotationRangeY{0.0f, 360.0f};
  platform::Vec2 rotationRangeZ{0.0f, 360.0f};
  platform::Vec2 scaleRangeX{1.0f, 1.3f};
  platform::Vec2 scaleRangeY{1.0f, 1.3f};
  platform::Vec2 scaleRangeZ{1.0f, 1.3f};
  bool uniformScale = true;

  void start() override;
};

}  // namespace Quorrel
