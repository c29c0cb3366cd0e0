#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// Colours as four floats in [0, 1] (red, green, blue, alpha).
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  bool operator==(const Color&) const = default;
};

// A colour seen through a tint: each channel times the tint's.
inline Color tinted(Color color, const Color& tint) {
  color.r *= tint.r;
  color.g *= tint.g;
  color.b *= tint.b;
  color.a *= tint.a;
  return color;
}

// Rotations are given as Euler angles in degrees, applied about z, then x, then y (the usual order for a
// y-up world: roll, pitch, then heading).
Quat quatFromEuler(const Vec3& degrees);
// The inverse of quatFromEuler, each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& rotation);

}  // namespace platform
