#pragma once

#include <string>

#include "platform/services/AdListener.hpp"
#include "platform/services/BannerPosition.hpp"
#include "platform/services/ShowOptions.hpp"
#include "platform/services/ShowResult.hpp"

namespace platform {

// The advertising service as the game uses it: set-up, readiness per placement, full-screen shows with an
// outcome, a banner, and listeners. It lives for the whole run (scene loads do not touch it); behaviours
// find it through `registry().service<AdService>()`.
//
// Contract:
// - Every operation returns at once. Outcomes and reports are queued and delivered only in the first step
//   of a later frame (WorldSystem::deliverCallbacks), never while an operation of the service or of the
//   game is running, so a caller may go on, and even load a scene, after a show() in the same call.
// - One shown advertisement produces exactly one outcome: the options' result callback (when options were
//   given and their owner still exists), then every registered listener's onDidFinish.
// - Listeners receive what is delivered while they are registered; a report queued before a listener was
//   removed is not delivered to it.
class AdService {
 public:
  virtual ~AdService() = default;

  // Starts set-up with the game identifier and the test flag. Calling it again (another scene does) while
  // set-up runs or after it has completed changes nothing.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  // True once set-up has completed.
  virtual bool isInitialized() const = 0;
  // True when an advertisement of the service's default placement, or of the named one, can be shown now.
  virtual bool isReady() const = 0;
  virtual bool isReady(const std::string& placement) const = 0;
  // Shows a full-screen advertisement of the placement over the game. A placement that is not ready ends
  // at once with ShowResult::Failed (still delivered in a later frame).
  virtual void show(const std::string& placement) = 0;
  virtual void show(const std::string& placement, ShowOptions options) = 0;

  // Where later banners appear.
  virtual void setBannerPosition(BannerPosition position) = 0;
  // Shows the banner of the placement; it stays up until hidden. Problems reach the listeners' onDidError.
  virtual void showBanner(const std::string& placement) = 0;
  virtual void hideBanner() = 0;

  // Adding a registered listener again, or removing one that is not registered, does nothing.
  virtual void addListener(AdListener& listener) = 0;
  virtual void removeListener(AdListener& listener) = 0;
};

}  // namespace platform
