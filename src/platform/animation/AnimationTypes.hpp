#pragma once

namespace platform {

class TypeRegistry;

// Adds the animation components (AnimationPlayer, Animator) to the types that data files may name.
void registerAnimationTypes(TypeRegistry& types);

}  // namespace platform
