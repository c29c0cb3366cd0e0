#include "platform/camera/CameraTypes.hpp"

#include "platform/camera/Camera.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

void registerCameraTypes(TypeRegistry& types) { types.add<Camera>(); }

}  // namespace platform
