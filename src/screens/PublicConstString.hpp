#pragma once

#include <string>

// The application-wide constants: the three scene names, the three advertising placements, the
// advertising test flag and game identifier, and the two addresses the menus open. Never instantiated.
//
// The scene names, placements and test flag are fixed here. The game identifier and the two addresses are
// deployment values: they come from the application settings file (app.json in the data folder, see
// AppSettings for its form and the environment variables that override it in a build). They are read
// once, at the first use of any of the three (or at load(), which the program calls at start-up so that a
// broken file is reported before the first scene), and nothing changes them afterwards. Every user reads
// them at the moment of use.
class PublicConstString {
 public:
  PublicConstString() = delete;

  // Passed to the advertising service at set-up.
  static constexpr bool testMode = false;
  // The video channel, opened by the main menu.
  static const std::string& entertainMentLink();
  static inline const std::string menuScene{"MenuScreen"};
  static inline const std::string gameScene{"GameScreen"};
  static inline const std::string rateUsScene{"RateUsScreen"};
  // The advertising service's game identifier, seven decimal digits.
  static const std::string& gameId();
  // The application's page in the app store, opened by the rate-us screen.
  static const std::string& gameLink();
  static inline const std::string interstialFullScreenAd{"video"};
  static inline const std::string rewardedVideoAd{"rewardedVideo"};
  static inline const std::string bannerAd{"game_play_banner"};

  // Reads the settings from `dataDir`/app.json unless they have been read already; throws
  // platform::LoadError naming the file and the problem (a missing file included). The program calls it at
  // start-up with the data folder it runs on; only a test that builds screens without the program's set-up
  // reaches the first use without it, which reads the file of the data folder the program was built with.
  static void load(const std::string& dataDir);
};
