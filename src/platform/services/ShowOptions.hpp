#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/services/ShowResult.hpp"

namespace platform {

// Options passed with a show request. The game sets only the result callback, which receives the outcome
// of that one advertisement, once, in the first step of a later frame.
//
// A callback made with bound() belongs to a component (normally the behaviour whose method it calls) and
// is dropped, unheard, once that component's object is destroyed: a result may arrive frames after the
// request, when a scene load has long removed the screen that asked. A callback set directly has no owner
// and always runs; it must not capture anything that can go away.
struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
  std::optional<Ref<Component>> owner;

  template <class T>
  static ShowOptions bound(T& owner, void (T::*handler)(ShowResult)) {
    static_assert(std::is_base_of_v<Component, T>, "ShowOptions::bound: the owner must be a component");
    ShowOptions options;
    T* self = &owner;
    options.resultCallback = [self, handler](ShowResult result) { (self->*handler)(result); };
    options.owner = Ref<Component>(static_cast<Component*>(self));
    return options;
  }
};

}  // namespace platform
