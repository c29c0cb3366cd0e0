#pragma once

#include <functional>
#include <string>

#include "platform/core/FieldCodec.hpp"

// The application's deployment settings: the advertising service's game identifier, the app-store page
// and the video channel. They are not written into the code: a build reads them from the application
// settings file, data/app.json,
//
//   {"gameId": "1234567", "gameLink": "https://…", "entertainMentLink": "https://…"}
//
// and an environment variable that is set and not empty replaces the file's value, so a build or a
// deployment can supply its own without editing data:
//
//   LANEFIRE_GAME_ID, LANEFIRE_GAME_LINK, LANEFIRE_ENTERTAINMENT_LINK
//
// Contract: read() returns all three or throws platform::LoadError naming the file, the entry and the
// problem (no file, not JSON, an unknown or missing entry, a value that is not a string, a game identifier
// that is not seven decimal digits, an address the system services would refuse to open, with the same
// rule, SystemServices::isOpenableAddress). The addresses are passed on unchanged.
class AppSettings {
 public:
  // Looks an environment variable up by name; null when it is not set.
  using Environment = std::function<const char*(const char*)>;

  static constexpr const char* kFileName = "app.json";
  static constexpr const char* kGameIdVariable = "LANEFIRE_GAME_ID";
  static constexpr const char* kGameLinkVariable = "LANEFIRE_GAME_LINK";
  static constexpr const char* kEntertainmentLinkVariable = "LANEFIRE_ENTERTAINMENT_LINK";

  std::string gameId;
  std::string gameLink;
  std::string entertainMentLink;

  static AppSettings read(const std::string& file, const Environment& environment);
  static AppSettings fromJson(const platform::Json& document, const std::string& file, const Environment& environment);
  static bool isGameId(const std::string& text);
};
