/*
 * Decides what the game may ask of the system around it. An address goes from openAddress through
 * isOpenableAddress, lands in the opened or the refused list, and only from the opened side
 * reaches the opener. Quitting just raises a flag that is polled from outside, and state() gathers
 * the platform, both lists and the flag.
 */
#include "platform/services/SystemServices.hpp"

#include <array>
#include <cstdio>

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"

namespace platform {

namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "market", "itms-apps"};

bool isControl(char c) {
  // Plain char may be signed, in which case UTF-8 bytes from 0x80 up would be negative and pass
  // for control characters; the cast keeps them out of that range.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Folds ASCII letters only, so the result does not depend on the locale: "HTTPS" matches
    // "https".
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The address as it can be shown in a log line: control characters written as \xNN.
std::string printable(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (isControl(c)) {
      // Room for four characters and the terminating null, as in \x0a for a line feed.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

SystemServices::SystemServices(ObjectRegistry& objects, RuntimePlatform platform, AddressOpener* opener)
    : log_(&objects.log()), platform_(platform), opener_(opener) {
  objects.provide<SystemServices>(this);
}

bool SystemServices::isOpenableAddress(std::string_view address) {
  for (char c : address) {
    if (isControl(c)) return false;
  }
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, colon);
  bool known = false;
  for (std::string_view openable : kOpenableSchemes) known = known || equalsIgnoringCase(scheme, openable);
  if (!known) return false;
  // "scheme://" and then a host (or store path): "https:///etc/passwd" and "https:" alone are refused.
  const std::string_view rest = address.substr(colon + 1);
  return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

bool SystemServices::openAddress(std::string_view address) {
  if (!isOpenableAddress(address)) {
    refused_.emplace_back(address);
    log_->warning("Refused to open the address \"" + printable(address) +
                  "\": only http, https, market and itms-apps addresses are opened");
    return false;
  }
  // Recorded before the opener is tried, so the list also holds addresses for which the opener
  // then returned false.
  opened_.emplace_back(address);
  if (opener_ == nullptr) return true;
  return opener_->open(std::string(address));
}

void SystemServices::quit() {
  if (isEditor(platform_)) {
    log_->info("Quit asked for while running as " + std::string(platformName(platform_)) +
               ": the editor keeps playing");
    return;
  }
  quitRequested_ = true;
}

Json SystemServices::state() const {
  return {{"platform", std::string(platformName(platform_))},
          {"openedAddresses", opened_},
          {"refusedAddresses", refused_},
          {"quit", quitRequested()}};
}

}  // namespace platform
