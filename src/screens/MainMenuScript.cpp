/*
 * Stored numbers go to the labels once, in start(); after that the script only reacts to button
 * messages and to a back-key check made each frame. start() also initializes the advertising
 * service that ShowInterstitialAd later uses. The two counters live in the behaviour, not in the
 * settings store. The back-key path reads "is_rated" afresh at each press, the same key the
 * rate-us screen writes.
 */
#include "screens/MainMenuScript.hpp"

#include <cstdlib>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/World.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/services/SystemServices.hpp"
#include "platform/ui/Toasts.hpp"
#include "screens/PublicConstString.hpp"

namespace {

// The "0000" format: at least four digits, padded with leading zeros, the sign before them (-7 is
// "-0007", 12345 stays "12345").
std::string fourDigits(std::int32_t value) {
  // Widening to long long comes before the absolute value, because the magnitude of the lowest
  // 32-bit value, 2147483648, does not fit in 32 bits.
  std::string digits = platform::toText(std::llabs(static_cast<long long>(value)));
  // The size test also protects the subtraction: it is unsigned, so five digits would turn 4 - 5
  // into a huge count.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  // The sign goes on after the padding: -7 becomes "7", "0007", then "-0007". Padding a signed
  // text would put the zeros before the minus.
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

const platform::TypeInfo& MainMenuScript::typeInfo() {
  static const platform::TypeInfo info = platform::describe<MainMenuScript>("MainMenuScript")
                                             .field("diamondNumber", &MainMenuScript::diamondNumber)
                                             .field("coinNumber", &MainMenuScript::coinNumber)
                                             .field("userScore", &MainMenuScript::userScore)
                                             .state("exitPressTime", &MainMenuScript::exitPressTime)
                                             .state("NoofAdShows", &MainMenuScript::NoofAdShows)
                                             .message("QuiteGame", &MainMenuScript::QuiteGame)
                                             .message("openEntertainMent", &MainMenuScript::openEntertainMent)
                                             .message("commingSoonMessage", &MainMenuScript::commingSoonMessage)
                                             .message("ShowInterstitialAd", &MainMenuScript::ShowInterstitialAd);
  return info;
}

void MainMenuScript::start() {
  // The service lives for the whole run; setting it up again from another scene changes nothing.
  registry().service<platform::AdService>()->initialize(PublicConstString::gameId(), PublicConstString::testMode);
  const platform::SettingsStore& store = *registry().service<platform::SettingsStore>();
  coinNumber->text = fourDigits(store.getInt("coin_num", 0));
  diamondNumber->text = fourDigits(store.getInt("diamond_num", 0));
  userScore->text = "SCORE : " + platform::toText(store.getInt("user_score", 0));
}

void MainMenuScript::update() {
  const auto& system = *registry().service<platform::SystemServices>();
  if (system.platform() != platform::RuntimePlatform::Android) return;
  if (!registry().service<platform::Input>()->backKeyDown()) return;
  if (registry().service<platform::SettingsStore>()->getInt("is_rated", 0) == 0) {
    // Not counted: the exit count only starts once the player has rated.
    platform::World::of(*this).loadScene(PublicConstString::rateUsScene);
    return;
  }
  // The test comes before the increment: the first counted press finds 0 and shows the toast, the
  // second finds 1 and quits.
  if (exitPressTime != 0) {
    QuiteGame();
  } else {
    registry().service<platform::Toasts>()->show("Press again to exit");
  }
  ++exitPressTime;
}

void MainMenuScript::QuiteGame() {
  log().info("Quite");
  registry().service<platform::SystemServices>()->quit();
}

void MainMenuScript::openEntertainMent() {
  registry().service<platform::SystemServices>()->openAddress(PublicConstString::entertainMentLink());
}

// Counter values 0 and 1 let a request through; at 2 only the toast is left. ShowInterstitialAd
// does not touch the counter, so calling it directly neither uses up nor obeys this limit.
void MainMenuScript::commingSoonMessage() {
  // A request counts even when nothing is ready to show.
  if (NoofAdShows <= 1) {
    ++NoofAdShows;
    ShowInterstitialAd();
  }
  registry().service<platform::Toasts>()->show("This Feature Comming Soon!!");
}

void MainMenuScript::ShowInterstitialAd() {
  platform::AdService& ads = *registry().service<platform::AdService>();
  // Readiness is asked of the service's default placement, the show is of the interstitial's.
  if (ads.isReady()) {
    ads.show(PublicConstString::interstialFullScreenAd);
    return;
  }
  log().info("Interstitial ad not ready at the moment! Please try again later!");
}
