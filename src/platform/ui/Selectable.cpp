/*
 * Decides whether a control may be pressed, from its own flags and its object's state.
 */
#include "platform/ui/Selectable.hpp"

#include "platform/core/GameObject.hpp"

namespace platform {

bool Selectable::canPress() const { return enabled && interactable && gameObject().activeInHierarchy(); }

}  // namespace platform
