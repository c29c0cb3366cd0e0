/*
 * Ties canvases to the interface system and answers which canvas an object belongs to. Enabling
 * and disabling add and remove the canvas there, and the two lookups walk the parent chain,
 * starting at the object itself.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/ui/Interface.hpp"

namespace platform {

const TypeInfo& Canvas::typeInfo() {
  static const TypeInfo info = describe<Canvas>("Canvas")
                                     .field("sortOrder", &Canvas::sortOrder)
                                     .field("modal", &Canvas::modal)
                                     .field("cancelButton", &Canvas::cancelButton);
  return info;
}

void Canvas::onEnable() {
  // Without an interface system nothing is registered here; its constructor collects the canvases
  // that already exist.
  if (Interface* ui = gameObject().registry().service<Interface>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
  if (Interface* ui = gameObject().registry().service<Interface>()) ui->removeCanvas(*this);
}

Canvas* Canvas::enclosing(const GameObject& object) {
  for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
    if (auto* canvas = at->gameObject().getComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

Canvas* Canvas::root(const GameObject& object) {
  Canvas* outermost = nullptr;
  for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
    // The walk goes on after a match, so the last canvas found, the one nearest the top, wins.
    if (auto* canvas = at->gameObject().getComponent<Canvas>()) outermost = canvas;
  }
  return outermost;
}

}  // namespace platform
