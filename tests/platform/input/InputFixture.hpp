#pragma once

#include <memory>

#include "platform/input/Input.hpp"
#include "platform/input/InputMap.hpp"
#include "support/WorldFixture.hpp"

namespace testsupport {

// A world with the input system over the game's own input map (data/input.json), so the tests also hold
// the shipped bindings to what they promise.
class InputFixture : public WorldFixture {
 protected:
  InputFixture() {
    input_ =
        std::make_unique<platform::Input>(world().objects(), platform::InputMap::load(LANEFIRE_DATA_DIR "/input.json"));
    world().addSystem(*input_);
  }

  platform::Input& input() { return *input_; }

  std::unique_ptr<platform::Input> input_;
};

}  // namespace testsupport
