#pragma once

namespace platform {

class TypeRegistry;

// Adds the audio components (AudioPlayer) to the types that data files may name.
void registerAudioTypes(TypeRegistry& types);

}  // namespace platform
