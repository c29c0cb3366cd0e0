#pragma once

namespace platform {

class TypeRegistry;

// Adds the camera folder's component types (Camera, MeshRenderer) to the registry.
void registerCameraTypes(TypeRegistry& types);

}  // namespace platform
