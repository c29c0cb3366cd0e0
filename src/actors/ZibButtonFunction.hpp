#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"

namespace platform {
struct TypeInfo;
}

namespace Quorrel {

// An on-screen control that sends one named message when pressed: `mouseDownFunction` with the whole number
// `parameter`, receiver-required, to the object tagged `targetTag`. The target is looked up once, at scene
// start; an object that gets the tag later is never found. Designer data binds ExecuteMouseDown to the
// control's press; no code calls it. An empty message name, or no target, makes the press do nothing.
class ZibButtonFunction final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string targetTag = "GameController";
  platform::Ref<platform::GameObject> targetObject;
  std::string mouseDownFunction = "ChangeLane";
  std::int32_t parameter = 0;

  void start() override;
  void ExecuteMouseDown();
};

}  // namespace Quorrel
