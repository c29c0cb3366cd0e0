/*
 * The deployment values sit in one optional that is filled on first need, and each getter goes
 * through settings(), which loads before it dereferences.
 */
#include "screens/PublicConstString.hpp"

#include <cstdlib>
#include <optional>

#include "screens/AppSettings.hpp"

#ifndef LANEFIRE_DATA_DIR
#define LANEFIRE_DATA_DIR "data"
#endif

namespace {

// Filled once; the game reads these values from its main thread only.
std::optional<AppSettings>& loaded() {
  static std::optional<AppSettings> settings;
  return settings;
}

const AppSettings& settings() {
  if (!loaded()) PublicConstString::load(LANEFIRE_DATA_DIR);
  return *loaded();
}

}  // namespace

void PublicConstString::load(const std::string& dataDir) {
  // The first successful load wins: a later call with another folder changes nothing. If reading
  // throws, the optional stays empty and the next use tries again.
  if (loaded()) return;
  loaded() =
      AppSettings::read(dataDir + "/" + AppSettings::kFileName, [](const char* name) { return std::getenv(name); });
}

const std::string& PublicConstString::entertainMentLink() { return settings().entertainMentLink; }
const std::string& PublicConstString::gameId() { return settings().gameId; }
const std::string& PublicConstString::gameLink() { return settings().gameLink; }
