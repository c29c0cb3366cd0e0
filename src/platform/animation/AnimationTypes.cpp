/*
 * Makes one add() call per component class, with the class given as the template argument.
 */
#include "platform/animation/AnimationTypes.hpp"

#include "platform/animation/AnimationPlayer.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

void registerAnimationTypes(TypeRegistry& types) {
  types.add<AnimationPlayer>();
  types.add<Animator>();
}

}  // namespace platform
