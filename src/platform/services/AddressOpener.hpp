#pragma once

#include <string>

namespace platform {

// Hands an address to the system (a browser, a store application). SystemServices checks the address
// first; an opener only carries it out. Tests and the headless runner use one that records instead of
// starting anything.
class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // False when the system could not be asked (the program to start is missing); the address arrives as it
  // was given, as one argument.
  virtual bool open(const std::string& address) = 0;
};

}  // namespace platform
