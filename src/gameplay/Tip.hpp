#pragma once

#include "platform/core/Asset.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/Math.hpp"

namespace Quorrel::Types {

// A tip template with a screen position. Kept for the designers' data: the controller shows its tips from
// its own four template fields and no operation reads this record.
struct Tip {
  platform::TemplateRef tooltipObject;
  platform::Vec2 tooltipPosition{0.0f, 0.0f};

  static void describe(platform::RecordFields<Tip>& fields);
};

}  // namespace Quorrel::Types
