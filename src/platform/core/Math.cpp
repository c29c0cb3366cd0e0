#include "platform/core/Math.hpp"

#include <cmath>

namespace platform {

namespace {

float normalizeDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod of a value just below 0 can land on 360 after the addition.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  // Rounding noise around whole angles (179.99998 for 180) is folded back, so a rotation set to whole
  // degrees reads back as set.
  float nearest = std::round(wrapped);
  if (std::fabs(wrapped - nearest) < 1e-4f) wrapped = nearest == 360.0f ? 0.0f : nearest;
  return wrapped == 0.0f ? 0.0f : wrapped;  // no negative zero
}

}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
  Vec3 r = glm::radians(degrees);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& rotation) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // m[column][row]; for R = Ry * Rx * Rz the entry at row 1, column 2 is -sin(x), and the length of
  // (R02, R22) is cos(x). atan2 of the two keeps x precise near +-90 degrees, where asin is not.
  float sx = -m[2][1];
  float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  float x = std::atan2(sx, cx);
  float y, z;
  if (cx < 1e-6f) {
    // Looking straight up or down: heading and roll turn about the same axis; put it all in the heading.
    z = 0.0f;
    y = std::atan2(-m[0][2], m[0][0]);
  } else {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  return {normalizeDegrees(glm::degrees(x)), normalizeDegrees(glm::degrees(y)), normalizeDegrees(glm::degrees(z))};
}

}  // namespace platform
