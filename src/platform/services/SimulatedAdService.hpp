#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/WorldSystem.hpp"
#include "platform/services/AdCallbackQueue.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/SimulatedAdConfig.hpp"

namespace platform {

class Clock;
class ObjectRegistry;

// An advertising service with no network: it plays the part of a real one so the game's advertising paths
// can be played on the desktop and scripted in the headless runner and the tests.
//
// It follows the AdService contract and, in addition:
// - Set-up completes SimulatedAdConfig::setupFrames frame starts after initialize(), unless held back
//   (holdInitialization) until released; then every placement listed with fill reports ready. A game id
//   that is not a string of decimal digits is refused with an error report, as a real service would.
// - A placement is ready once set up, while no full-screen advertisement is up, when it has fill.
// - A show of a ready placement reports its start and stays up (showing()) until its outcome is given:
//   the script's next outcome, else the configured automatic one after showFrames, else the front end's
//   completeShow() when the player closes or skips the overlay.
// - injectError() reports a text through the listeners' onDidError.
// - Switched off (setEnabled(false), the player's choice on the options screen, stored under kEnabledKey)
//   no placement is ready, a show fails as one without fill does ("advertisements are off") and the banner
//   goes and is refused, so the game takes the paths it takes when no advertisement is ready. Switched on
//   again, each placement with fill reports ready.
// - Every request the game makes and every result is kept in requests(), for the state dump.
// - While a full-screen advertisement is up it holds the game still (holdsGame()): no game frame runs, and
//   its frame counts (showFrames) go on in the stand-still steps. Its reports, the result included, reach
//   the game in the first step of the frame the game goes on with. The banner holds nothing.
// It takes part in the frame as a WorldSystem: deliverCallbacks() advances set-up and automatic outcomes,
// then delivers what is queued. The owner adds it with world.addSystem() and must keep it alive as long as
// the world (behaviours reach it through `registry().service<AdService>()`).
class SimulatedAdService final : public AdService, public WorldSystem {
 public:
  struct Banner {
    bool visible = false;
    std::string placement;
    // Top left until the game sets it, so a banner whose position was never set shows that on screen.
    BannerPosition position = BannerPosition::TopLeft;
  };
  struct Showing {
    std::string placement;
    bool skippable = true;
  };
  // One request or result, in the order they happened.
  struct Request {
    std::int64_t frame;
    std::string operation;
    std::string placement;
    std::string detail;
    // Shows only: whether the request came with show options.
    std::optional<bool> withOptions;
  };

  // 1 on, 0 off; absent is on.
  static constexpr std::string_view kEnabledKey = "simulatedAds";

  explicit SimulatedAdService(ObjectRegistry& objects, SimulatedAdConfig config = {});

  // AdService
  void initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  bool isReady() const override;
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement) override;
  void show(const std::string& placement, ShowOptions options) override;
  void setBannerPosition(BannerPosition position) override;
  void showBanner(const std::string& placement) override;
  void hideBanner() override;
  void addListener(AdListener& listener) override;
  void removeListener(AdListener& listener) override;

  // WorldSystem: step 1 of the frame, and the frames the game stands still in.
  void deliverCallbacks() override;
  bool holdsGame() const override { return up_.has_value(); }
  void standStill(double realSeconds) override;

  // What the script (or a test) controls.
  void setFill(const std::string& placement, bool fill);
  // The outcome of the next show only; it wins over the automatic one.
  void setNextOutcome(ShowResult result);
  void setAutomaticOutcome(std::optional<ShowResult> result) { config_.automaticOutcome = result; }
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  void holdInitialization() { held_ = true; }
  // Set-up may complete again; it does so at the next frame start once its frames have passed.
  void releaseInitialization() { held_ = false; }
  void injectError(const std::string& message);
  // The player closed (Finished) or skipped (Skipped) the advertisement on screen, or it broke (Failed).
  // False, and nothing changes, when nothing is showing or a skip is asked of an advertisement that
  // cannot be skipped.
  bool completeShow(ShowResult result);

  // What a front end draws.
  const Banner& banner() const { return banner_; }
  // The full-screen advertisement up now, or null.
  const Showing* showing() const { return up_ ? &up_->shown : nullptr; }
  bool testMode() const { return testMode_; }
  const std::string& gameId() const { return gameId_; }
  const SimulatedAdConfig& config() const { return config_; }

  const std::vector<Request>& requests() const { return requests_; }
  std::size_t listenerCount() const { return queue_.listenerCount(); }
  // The service's state for the state dump: set-up, banner, the advertisement up, every request.
  Json state() const;

 private:
  struct Up {
    Showing shown;
    std::optional<ShowOptions> options;
    std::optional<ShowResult> outcome;
    int framesLeft = 0;
  };

  void showWith(const std::string& placement, std::optional<ShowOptions> options);
  void complete(ShowResult result);
  void completeSetup();
  // Set-up and the automatic outcome count one more frame.
  void advance();
  void record(std::string operation, std::string placement = {}, std::string detail = {},
              std::optional<bool> withOptions = std::nullopt);

  const Clock* clock_;
  SimulatedAdConfig config_;
  AdCallbackQueue queue_;
  bool setupStarted_ = false;
  bool initialized_ = false;
  bool held_ = false;
  bool enabled_ = true;
  int setupFramesLeft_ = 0;
  std::string gameId_;
  bool testMode_ = false;
  std::optional<ShowResult> nextOutcome_;
  std::optional<Up> up_;
  Banner banner_;
  std::vector<Request> requests_;
};

}  // namespace platform
