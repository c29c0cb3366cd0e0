#pragma once

#include "platform/services/AddressOpener.hpp"

namespace platform {

// Opens an address in a new browser tab (window.open, without giving the page a handle on the new one).
// A blocked pop-up still counts as asked: the browser tells the player, not the game.
class WindowOpener final : public AddressOpener {
 public:
  bool open(const std::string& address) override;
};

}  // namespace platform
