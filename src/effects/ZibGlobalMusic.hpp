#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel {

// Keeps one music object alive across scene changes. The first music object marks itself kept between
// scenes at its scene start and plays on through every later load; a music object created while another
// music object exists (at creation it finds two or more) destroys itself and is gone at the end of its
// first frame. The music is the object's own audio player, set up by the scene; this behaviour
// plays nothing.
//
// Contract: every object with `musicTag` carries a ZibGlobalMusic; one that does not is passed over with a
// warning and does not count. `instanceTime` is never changed, so it is 0 and the removal test holds for
// every music object found.
class ZibGlobalMusic final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string musicTag = "Music";
  float instanceTime = 0.0f;

  void awake() override;
  void start() override;
};

}  // namespace Quorrel
