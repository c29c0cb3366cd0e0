#pragma once

#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

struct TypeInfo;
class ObjectRegistry;

// A camera through which the front end draws the scene: a perspective view from its object's world
// position along the object's forward axis, cleared to a colour first. The core only carries it; the
// renderer reads it.
//
// The main camera is the first enabled camera, in creation order, on an active object tagged "MainCamera"
// (a disabled camera, an inactive object or another tag does not count). Game code that moves "the
// camera" moves that one.
class Camera final : public Component {
 public:
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  static const TypeInfo& typeInfo();

  // The main camera of the registry's scene, or null when there is none.
  static Camera* main(const ObjectRegistry& registry);

  // Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  // Distances of the near and far clipping planes in world units.
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
};

}  // namespace platform
