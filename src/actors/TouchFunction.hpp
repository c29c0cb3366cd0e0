#pragma once

#include <string>
#include <vector>

#include "platform/core/FieldCodec.hpp"

namespace platform {
class Behaviour;
class GameObject;
}  // namespace platform

namespace Quorrel::Types {

// One entry of the touch-function lists that enemies, pickups and trigger zones carry in designer data: a
// message name, where it goes, and its float argument. Much of the game's rule set lives in these lists
// (how an enemy kills the player, how a pickup starts a power), so the record holds data only; the
// behaviours decide how the entries become messages.
//
// `targetTag` is "TouchTarget" (the touching object, sent the sender's own transform and never
// `functionParameter`), any other tag (the first active object with it, sent `functionParameter` as a float),
// or empty (the entry does nothing). Trigger zones also understand "SelfTarget"; enemies and pickups look it
// up as an ordinary tag. An empty `functionName` makes the entry do nothing.
struct TouchFunction {
  // The target tag that names the touching object of a contact.
  static constexpr const char* kTouchTarget = "TouchTarget";
  // The target tag that names a trigger zone's own object (zones only).
  static constexpr const char* kSelfTarget = "SelfTarget";

  std::string functionName = "ChangeScore";
  std::string targetTag = "GameController";
  float functionParameter = 0.0f;

  static void describe(platform::RecordFields<TouchFunction>& fields);
};

// The touch-function dispatch of enemies and pickups, run from their own trigger-contact step once the
// touching object's tag has matched. Goes through `functions` in order and delivers each message before
// taking the next entry (a routine a message starts has run its first step by then). Every message is
// receiver-required. An entry whose target tag no active object carries is skipped with a warning naming
// the tag: unlike a zone, an enemy or pickup expects its target to exist, so a missing one is a data fault
// worth seeing.
void dispatchTouchFunctions(platform::Behaviour& sender, platform::GameObject& touching,
                            const std::vector<TouchFunction>& functions);

}  // namespace Quorrel::Types
