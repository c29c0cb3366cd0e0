#include "platform/input/InputTypes.hpp"

namespace platform {

void registerInputTypes(TypeRegistry& /*types*/) {}

}  // namespace platform
