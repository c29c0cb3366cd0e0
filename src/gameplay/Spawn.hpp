#pragma once

#include <cstdint>

#include "platform/core/Asset.hpp"
#include "platform/core/FieldCodec.hpp"

namespace Quorrel::Types {

// One entry of the controller's spawn table: a template of an enemy or pickup and its weight, the number
// of times it stands in the weighted list the spawner draws from. A weight of 0 leaves the entry out.
struct Spawn {
  platform::TemplateRef spawnObject;
  std::int32_t spawnChance = 1;

  static void describe(platform::RecordFields<Spawn>& fields);
};

}  // namespace Quorrel::Types
