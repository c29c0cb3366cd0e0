/*
 * Pairs the tip record's two data names with their members.
 */
#include "gameplay/Tip.hpp"

namespace Quorrel::Types {

void Tip::describe(platform::RecordFields<Tip>& fields) {
  fields.field("tooltipObject", &Tip::tooltipObject).field("tooltipPosition", &Tip::tooltipPosition);
}

}  // namespace Quorrel::Types
