#include "session/GameTypes.hpp"

#include "actors/ActorTypes.hpp"
#include "effects/EffectTypes.hpp"
#include "gameplay/GameplayTypes.hpp"
#include "screens/ScreenTypes.hpp"

#include "platform/animation/AnimationTypes.hpp"
#include "platform/audio/AudioTypes.hpp"
#include "platform/camera/CameraTypes.hpp"
#include "platform/input/InputTypes.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "platform/ui/UiTypes.hpp"

void registerGameTypes(platform::TypeRegistry& types) {
  platform::registerPhysicsTypes(types);
  platform::registerAnimationTypes(types);
  platform::registerAudioTypes(types);
  platform::registerInputTypes(types);
  platform::registerUiTypes(types);
  platform::registerCameraTypes(types);
  registerGameplayTypes(types);
  registerActorTypes(types);
  registerScreenTypes(types);
  registerEffectTypes(types);
}
