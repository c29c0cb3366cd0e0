/*
 * Simulates an advertising service as a small state machine driven by frame starts. Requests from
 * the game change the state at once and are logged in requests_, but what listeners and result
 * callbacks should hear is only put in queue_. deliverCallbacks() then counts set-up and the
 * running advertisement one frame on and delivers the queue. up_ holds the single full-screen
 * advertisement, and while it is set no placement is ready and the game is held. The script
 * controls and the front end act on the same state, so their effects reach the game by the same
 * queue.
 */
#include "platform/services/SimulatedAdService.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"

namespace platform {

namespace {

// The empty test is needed because std::all_of is true for an empty range.
bool isDecimalDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The one object is registered under both types, so the game can ask for the plain AdService while
// other code reaches the simulation's extra controls.
SimulatedAdService::SimulatedAdService(ObjectRegistry& objects, SimulatedAdConfig config)
    : clock_(&objects.clock()), config_(std::move(config)), queue_(objects.log()) {
  objects.provide<AdService>(this);
  objects.provide<SimulatedAdService>(this);
}

// Only an accepted call sets setupStarted_. A refused game id therefore leaves the service
// untouched and a later call with a valid id still works, while a repeat after acceptance is just
// recorded.
void SimulatedAdService::initialize(const std::string& gameId, bool testMode) {
  const std::string detail = "game id " + gameId + ", test mode " + toText(testMode);
  if (initialized_ || setupStarted_) {
    record("initialize", {}, detail + ": " + (initialized_ ? "already initialised" : "set-up already running"));
    return;
  }
  if (!isDecimalDigits(gameId)) {
    record("initialize", {}, detail + ": refused, the game id is not a string of decimal digits");
    queue_.error("Invalid game id '" + gameId + "': expected a string of decimal digits");
    return;
  }
  record("initialize", {}, detail);
  gameId_ = gameId;
  testMode_ = testMode;
  setupStarted_ = true;
  setupFramesLeft_ = config_.setupFrames;
  if (setupFramesLeft_ == 0 && !held_) completeSetup();
}

// When switched off, set-up still completes but no ready report is queued; setEnabled(true) queues
// them later, since initialized_ is then set.
void SimulatedAdService::completeSetup() {
  initialized_ = true;
  record("initialized");
  if (!enabled_) return;
  for (const auto& [name, placement] : config_.placements) {
    if (placement.fill) queue_.ready(name);
  }
}

// Switching off takes the banner down but leaves a full-screen advertisement up to run to its
// outcome. Switching on queues ready reports only if set-up is complete and nothing is up, the
// same conditions isReady() checks.
void SimulatedAdService::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  record("set enabled", {}, toText(enabled));
  if (!enabled && banner_.visible) hideBanner();
  if (!enabled || !initialized_ || up_) return;
  for (const auto& [name, placement] : config_.placements) {
    if (placement.fill) queue_.ready(name);
  }
}

bool SimulatedAdService::isReady() const { return isReady(config_.defaultPlacement); }

bool SimulatedAdService::isReady(const std::string& placement) const {
  return enabled_ && initialized_ && !up_ && config_.placement(placement).fill;
}

void SimulatedAdService::show(const std::string& placement) { showWith(placement, std::nullopt); }

void SimulatedAdService::show(const std::string& placement, ShowOptions options) {
  showWith(placement, std::move(options));
}

// Both show() forms end here. A refused show still queues a Failed result along with its options,
// so the caller always gets an answer, and it neither disturbs an advertisement already up nor
// uses up nextOutcome_. The order of the tests decides which reason is recorded when several
// apply.
void SimulatedAdService::showWith(const std::string& placement, std::optional<ShowOptions> options) {
  const bool withOptions = options.has_value();
  const char* refusal = nullptr;
  if (!initialized_) {
    refusal = "not initialised";
  } else if (up_) {
    refusal = "another advertisement is showing";
  } else if (!enabled_) {
    refusal = "advertisements are off";
  } else if (!config_.placement(placement).fill) {
    refusal = "no fill";
  }
  if (refusal != nullptr) {
    record("show", placement, refusal, withOptions);
    record("result", placement, std::string(showResultName(ShowResult::Failed)));
    queue_.finished(placement, ShowResult::Failed, std::move(options));
    return;
  }
  record("show", placement, {}, withOptions);
  Up up;
  up.shown = {placement, config_.placement(placement).skippable};
  up.options = std::move(options);
  // The outcome is fixed now, so a later setAutomaticOutcome() affects only later shows. If
  // neither source has a value it stays empty, and advance() leaves the advertisement up until
  // completeShow().
  up.outcome = nextOutcome_ ? nextOutcome_ : config_.automaticOutcome;
  up.framesLeft = config_.showFrames;
  nextOutcome_.reset();
  up_ = std::move(up);
  queue_.started(placement);
}

bool SimulatedAdService::completeShow(ShowResult result) {
  if (!up_) return false;
  if (result == ShowResult::Skipped && !up_->shown.skippable) return false;
  complete(result);
  return true;
}

// Needs up_ to be set, which both callers check. The contents are moved out before the reset
// because the options must outlive up_ to travel with the result.
void SimulatedAdService::complete(ShowResult result) {
  Up ended = std::move(*up_);
  up_.reset();
  record("result", ended.shown.placement, std::string(showResultName(result)));
  queue_.finished(ended.shown.placement, result, std::move(ended.options));
}

void SimulatedAdService::setBannerPosition(BannerPosition position) {
  record("set banner position", {}, std::string(bannerPositionName(position)));
  banner_.position = position;
}

// A refusal returns before banner_ is touched, so a banner already visible stays as it was.
void SimulatedAdService::showBanner(const std::string& placement) {
  std::string problem;
  if (!initialized_) {
    problem = "the advertising service is not initialised";
  } else if (!enabled_) {
    // The player's choice, not a fault to report to the game.
    record("show banner", placement, "refused: advertisements are off");
    return;
  } else if (!config_.placement(placement).fill) {
    problem = "no fill";
  }
  if (!problem.empty()) {
    record("show banner", placement, "refused: " + problem);
    queue_.error("Banner '" + placement + "' could not be shown: " + problem);
    return;
  }
  record("show banner", placement, std::string(bannerPositionName(banner_.position)));
  banner_.visible = true;
  banner_.placement = placement;
}

// The placement name is kept after hiding, so state() still shows which banner was last up.
void SimulatedAdService::hideBanner() {
  record("hide banner", banner_.placement);
  banner_.visible = false;
}

void SimulatedAdService::addListener(AdListener& listener) {
  record("add listener");
  queue_.addListener(listener);
}

void SimulatedAdService::removeListener(AdListener& listener) {
  record("remove listener");
  queue_.removeListener(listener);
}

// The two counts end differently. Set-up completes in the same call that brings its count to 0, so
// setupFrames 1 takes one call; a show ends in the call that finds its count already at 0, so
// showFrames 2 takes two calls to count down and a third to end.
void SimulatedAdService::advance() {
  if (setupStarted_ && !initialized_) {
    if (setupFramesLeft_ > 0) --setupFramesLeft_;
    // While held, the count still runs down and waits at 0, so set-up completes in the first call
    // after the release.
    if (setupFramesLeft_ == 0 && !held_) completeSetup();
  }
  if (up_ && up_->outcome) {
    if (up_->framesLeft > 0) {
      --up_->framesLeft;
    } else {
      complete(*up_->outcome);
    }
  }
}

// Advancing first lets a report queued by this step go out in the same delivery.
void SimulatedAdService::deliverCallbacks() {
  advance();
  queue_.deliver();
}

// Counts the frame but delivers nothing, so reports wait in the queue until the game runs again.
void SimulatedAdService::standStill(double /*realSeconds*/) { advance(); }

// Comparing readiness before and after means a ready report is queued only on a real change:
// setting fill twice reports once, and before set-up completes it reports nothing, as
// completeSetup() will.
void SimulatedAdService::setFill(const std::string& placement, bool fill) {
  const bool wasReady = isReady(placement);
  auto found = config_.placements.find(placement);
  // A name not yet listed is added with the unlisted settings, so it keeps their skippable value
  // and is included in later ready reports.
  if (found == config_.placements.end()) found = config_.placements.emplace(placement, config_.unlisted).first;
  found->second.fill = fill;
  record("set fill", placement, toText(fill));
  if (!wasReady && isReady(placement)) queue_.ready(placement);
}

void SimulatedAdService::setNextOutcome(ShowResult result) { nextOutcome_ = result; }

void SimulatedAdService::injectError(const std::string& message) {
  record("error", {}, message);
  queue_.error(message);
}

// The frame is stamped when the request or result happens, which for a result can be earlier than
// the frame in which the game hears of it.
void SimulatedAdService::record(std::string operation, std::string placement, std::string detail,
                                std::optional<bool> withOptions) {
  requests_.push_back({clock_->frame(), std::move(operation), std::move(placement), std::move(detail), withOptions});
}

Json SimulatedAdService::state() const {
  Json requests = Json::array();
  for (const Request& request : requests_) {
    Json entry = {{"frame", request.frame},
                  {"operation", request.operation},
                  {"placement", request.placement},
                  {"detail", request.detail}};
    // The key is left out, not written as null, for entries that are not shows.
    if (request.withOptions) entry["withOptions"] = *request.withOptions;
    requests.push_back(std::move(entry));
  }
  Json showing = nullptr;
  if (up_) showing = {{"placement", up_->shown.placement}, {"skippable", up_->shown.skippable}};
  return {{"initialized", initialized_},
          {"gameId", gameId_},
          {"testMode", testMode_},
          {"banner",
           {{"visible", banner_.visible},
            {"placement", banner_.placement},
            {"position", std::string(bannerPositionName(banner_.position))}}},
          {"showing", showing},
          {"listeners", queue_.listenerCount()},
          {"requests", std::move(requests)}};
}

}  // namespace platform
