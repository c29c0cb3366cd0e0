/*
 * Makes AudioPlayer known to the given registry, its only addition here.
 */
#include "platform/audio/AudioTypes.hpp"

#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

void registerAudioTypes(TypeRegistry& types) { types.add<AudioPlayer>(); }

}  // namespace platform
