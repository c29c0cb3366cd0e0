/*
 * Builds the settings from a JSON object, with environment variables taking precedence over the
 * file, and returns them only once they have been checked. One table drives both the search for
 * unknown keys and the filling of the fields. Each rule that fails throws a LoadError naming the
 * file and, where one entry is at fault, its path.
 */
#include "screens/AppSettings.hpp"

#include <algorithm>
#include <array>

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/services/SystemServices.hpp"

namespace {

struct Entry {
  const char* key;
  const char* variable;
  // A pointer to the member, so one loop can fill whichever field the entry stands for.
  std::string AppSettings::*value;
  // Whether the value must also pass the check for addresses the game can open.
  bool address;
};

constexpr std::array<Entry, 3> kEntries{{
    {"gameId", AppSettings::kGameIdVariable, &AppSettings::gameId, false},
    {"gameLink", AppSettings::kGameLinkVariable, &AppSettings::gameLink, true},
    {"entertainMentLink", AppSettings::kEntertainmentLinkVariable, &AppSettings::entertainMentLink, true},
}};

}  // namespace

AppSettings AppSettings::read(const std::string& file, const Environment& environment) {
  return fromJson(platform::JsonFile::read(file), file, environment);
}

AppSettings AppSettings::fromJson(const platform::Json& document, const std::string& file,
                                  const Environment& environment) {
  if (!document.is_object()) throw platform::LoadError(file, "", "expected an object");
  for (const auto& [key, value] : document.items()) {
    bool known =
        std::any_of(kEntries.begin(), kEntries.end(), [&name = key](const Entry& entry) { return name == entry.key; });
    if (!known) throw platform::LoadError(file, "/" + key, "unknown entry (gameId, gameLink, entertainMentLink)");
  }
  AppSettings settings;
  bool gameIdFromEnvironment = false;
  for (const Entry& entry : kEntries) {
    const std::string path = std::string("/") + entry.key;
    const char* override = environment ? environment(entry.variable) : nullptr;
    // A variable set to empty text counts as unset, so the file's value is used.
    const bool fromEnvironment = override != nullptr && *override != '\0';
    // An override also skips the checks on the file's entry, which may then be missing or not a
    // string.
    if (fromEnvironment) {
      settings.*entry.value = override;
      if (entry.value == &AppSettings::gameId) gameIdFromEnvironment = true;
    } else if (!document.contains(entry.key)) {
      throw platform::LoadError(file, path, std::string("missing (or set ") + entry.variable + ")");
    } else if (!document[entry.key].is_string()) {
      throw platform::LoadError(file, path, "expected a string");
    } else {
      settings.*entry.value = document[entry.key].get<std::string>();
    }
    // The same rule the system services apply when a button asks to open the address, so a page that could
    // never open is found before the game runs rather than when the player presses its button.
    if (entry.address && !platform::SystemServices::isOpenableAddress(settings.*entry.value)) {
      std::string reason = "not an address the game opens (http, https, market or itms-apps, then :// and a host)";
      if (fromEnvironment) reason += std::string(" (from ") + entry.variable + ")";
      throw platform::LoadError(file, path, reason);
    }
  }
  // Runs after the loop, so a missing entry or a bad address is reported before a malformed id.
  if (!isGameId(settings.gameId)) {
    throw platform::LoadError(file, "/gameId",
                              "expected seven decimal digits, found \"" + settings.gameId + "\"" +
                                  (gameIdFromEnvironment ? std::string(" (from ") + kGameIdVariable + ")" : ""));
  }
  return settings;
}

bool AppSettings::isGameId(const std::string& text) {
  // The length test also rejects empty text, for which all_of alone would be true. Comparing with
  // '0' and '9' keeps the result independent of the locale.
  return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
