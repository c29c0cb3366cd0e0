// The game's advertising: set-up at scene start, the banner kept requested until the service is ready, the
// interstitial and rewarded video for the result screens, and the listener's reports.
#include <utility>

#include "gameplay/ZibGameController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/ShowOptions.hpp"
#include "screens/PublicConstString.hpp"

namespace Quorrel {

namespace {

// The banner routine asks this often rather than every frame.
constexpr double kBannerPollSeconds = 0.5;

}  // namespace

void ZibGameController::setUpAdvertising() {
  auto* ads = registry().service<platform::AdService>();
  if (ads == nullptr) return;
  ads->addListener(*this);
  ads->initialize(PublicConstString::gameId(), PublicConstString::testMode);
  // Runs on by itself; scene start does not wait for it.
  startRoutine(ShowBannerWhenInitialized(), "ShowBannerWhenInitialized");
}

// No limit on the tries: a service that never completes set-up keeps this polling for the controller's life.
// Its waits are scaled time, so at time scale 0 the banner waits too.
platform::Routine ZibGameController::ShowBannerWhenInitialized() {
  auto* ads = registry().service<platform::AdService>();
  if (ads == nullptr) co_return;
  while (!ads->isInitialized()) co_await platform::wait(kBannerPollSeconds);
  ads->setBannerPosition(platform::BannerPosition::BottomCenter);
  ads->showBanner(PublicConstString::bannerAd);
}

void ZibGameController::ShowInterstitialAd() {
  auto* ads = registry().service<platform::AdService>();
  // The service's default placement is asked, then the interstitial placement is shown.
  if (ads == nullptr || !ads->isReady()) {
    log().info("Interstitial ad not ready at the moment! Please try again later!");
    return;
  }
  // Not bound to the controller (see HandleShowResult): the log outlives every scene.
  platform::ShowOptions options;
  options.resultCallback = [&log = log()](platform::ShowResult result) { HandleShowResult(log, result); };
  ads->show(PublicConstString::interstialFullScreenAd, std::move(options));
}

void ZibGameController::HandleShowResult(platform::Log& log, platform::ShowResult result) {
  switch (result) {
    case platform::ShowResult::Failed:
      log.error("The ad failed to be shown.");
      break;
    case platform::ShowResult::Skipped:
      log.info("The ad was skipped before reaching the end.");
      break;
    case platform::ShowResult::Finished:
      log.info("The ad was successfully shown.");
      break;
  }
}

void ZibGameController::ShowRewardedVideo(bool restart) {
  log().info("Rewarded video ads restart ShowRewardedVideo");
  isRestart = restart;
  auto* ads = registry().service<platform::AdService>();
  if (ads != nullptr && ads->isReady(PublicConstString::rewardedVideoAd)) {
    ads->show(PublicConstString::rewardedVideoAd);
    return;
  }
  // No video to offer: the restart is given at once.
  Restart();
  log().info("Rewarded video ads restart");
}

void ZibGameController::OnAdReady(const std::string& /*placement*/) {}

void ZibGameController::OnAdStarted(const std::string& /*placement*/) {}

void ZibGameController::OnAdError(const std::string& message) { log().info("video ads is message " + message); }

// The placement is not looked at: a finished advertisement of any placement restarts while isRestart is set.
void ZibGameController::OnAdFinished(const std::string& /*placement*/, platform::ShowResult result) {
  switch (result) {
    case platform::ShowResult::Failed:
      log().warning("The ad did not finish due to an error.");
      break;
    case platform::ShowResult::Skipped:
      break;
    case platform::ShowResult::Finished:
      log().info(std::string("Rewarded video ads restart ") + "OnAdFinished");
      if (isRestart) Restart();
      break;
  }
}

}  // namespace Quorrel
