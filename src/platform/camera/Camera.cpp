#include "platform/camera/Camera.hpp"

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

const TypeInfo& Camera::typeInfo() {
  // "enabled" is read by the scene loader for every component, so it is not declared here.
  static const TypeInfo info = describe<Camera>("Camera")
                                   .field("fieldOfView", &Camera::fieldOfView)
                                   .field("nearClip", &Camera::nearClip)
                                   .field("farClip", &Camera::farClip)
                                   .field("clearColor", &Camera::clearColor);
  return info;
}

namespace {

Camera* enabledCamera(const GameObject& object) {
  for (Camera* camera : object.getComponents<Camera>()) {
    if (camera->enabled) return camera;
  }
  return nullptr;
}

}  // namespace

Camera* Camera::main(const ObjectRegistry& registry) {
  // The first tagged object nearly always carries the camera; the full list is only built when it does not
  // (the camera shake asks every frame).
  GameObject* first = registry.findWithTag(kMainCameraTag);
  if (first == nullptr) return nullptr;
  if (Camera* camera = enabledCamera(*first)) return camera;
  for (GameObject* object : registry.findAllWithTag(kMainCameraTag)) {
    if (Camera* camera = enabledCamera(*object)) return camera;
  }
  return nullptr;
}

}  // namespace platform
