#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldCodec.hpp"
#include "platform/services/AddressOpener.hpp"
#include "platform/services/RuntimePlatform.hpp"

namespace platform {

class Log;
class ObjectRegistry;

// The system operations the game uses: which platform it runs as, opening an address, and quitting.
// Behaviours find it through `registry().service<SystemServices>()`.
//
// Contract:
// - platform() is fixed for the run: the detected one, or the one the command line chose.
// - openAddress() hands on only http, https, market and itms-apps addresses of the form
//   `scheme://something` (the scheme in any case) without control characters, to the opener, unchanged
//   and as one argument. Anything else is refused with a warning naming it and never reaches the system:
//   the addresses come from data, and file:, javascript: or a bare path would run or show local things.
//   Without an opener (headless) an accepted address is only recorded. Either way the game goes on; the
//   caller is told only whether the address was handed on.
// - quit() asks the front end to stop after this frame: the front ends ask quitRequested() after each
//   frame. In the editor variants it only logs, as an editor keeps playing when the game asks to quit.
class SystemServices {
 public:
  // `platform` is the command line's choice or detectedPlatform(); without an opener, addresses are only
  // recorded (the headless runner and the tests).
  explicit SystemServices(ObjectRegistry& objects, RuntimePlatform platform = detectedPlatform(),
                          AddressOpener* opener = nullptr);

  RuntimePlatform platform() const { return platform_; }

  bool openAddress(std::string_view address);
  static bool isOpenableAddress(std::string_view address);

  void quit();
  bool quitRequested() const { return quitRequested_; }

  // Accepted addresses in the order they were asked for, and refused ones.
  const std::vector<std::string>& openedAddresses() const { return opened_; }
  const std::vector<std::string>& refusedAddresses() const { return refused_; }
  // For the state dump: platform, opened and refused addresses, quit.
  Json state() const;

 private:
  Log* log_;
  RuntimePlatform platform_;
  AddressOpener* opener_;
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
  bool quitRequested_ = false;
};

}  // namespace platform
