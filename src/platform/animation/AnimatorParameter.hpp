#pragma once

#include <string>

#include "platform/core/FieldCodec.hpp"

namespace platform {

// A named float parameter of an Animator: {"name": "SpeedMultiplier", "value": 1}.
struct AnimatorParameter {
  std::string name;
  float value = 0.0f;

  static void describe(RecordFields<AnimatorParameter>& fields) {
    fields.field("name", &AnimatorParameter::name).field("value", &AnimatorParameter::value);
  }
};

}  // namespace platform
