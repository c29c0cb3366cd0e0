/*
 * Hands the caller's registry two component types and keeps no state of its own.
 */
#include "platform/camera/CameraTypes.hpp"

#include "platform/camera/Camera.hpp"
#include "platform/camera/MeshRenderer.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

void registerCameraTypes(TypeRegistry& types) {
  types.add<Camera>();
  types.add<MeshRenderer>();
}

}  // namespace platform
