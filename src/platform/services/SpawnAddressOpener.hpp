#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/services/AddressOpener.hpp"

namespace platform {

class Log;

// Opens an address by starting a program (xdg-open on the desktop) with the address as its one argument,
// through posix_spawn and an argument vector: no shell ever sees the address, so quotes, semicolons, `$( )`
// and spaces in it stay part of the address.
//
// The child starts with the default signal dispositions, an empty signal mask and only the standard input,
// output and error open (where the C library can close the rest), so it inherits neither the game's
// handlers nor its files (the settings database, the log). The game never waits for it: a browser started
// by the opener may run for hours. Ended children are reaped on the next open() and on destruction;
// waitForAll() blocks, for tests only.
class SpawnAddressOpener final : public AddressOpener {
 public:
  explicit SpawnAddressOpener(Log& log, std::string program = "xdg-open");
  ~SpawnAddressOpener() override;
  SpawnAddressOpener(const SpawnAddressOpener&) = delete;
  SpawnAddressOpener& operator=(const SpawnAddressOpener&) = delete;

  bool open(const std::string& address) override;

  // Waits until every started child has ended; returns how many ended with a failure status.
  int waitForAll();
  std::size_t running() const { return children_.size(); }

 private:
  void reapEnded();

  Log* log_;
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace platform
