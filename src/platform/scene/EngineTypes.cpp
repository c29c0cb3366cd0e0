/*
 * Gathers the engine's component types into one registry by calling the registration function of
 * one area after another, which fixes the order in which the types are added.
 */
#include "platform/scene/EngineTypes.hpp"

#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/camera/CameraTypes.hpp"
#include "platform/input/InputTypes.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "platform/ui/UiTypes.hpp"

namespace platform {

void registerEngineTypes(TypeRegistry& types) {
  registerPhysicsTypes(types);
  registerAnimationTypes(types);
  registerAudioTypes(types);
  registerInputTypes(types);
  registerUiTypes(types);
  registerCameraTypes(types);
}

}  // namespace platform
