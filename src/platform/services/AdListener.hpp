#pragma once

#include <string>

#include "platform/services/ShowResult.hpp"

namespace platform {

// Receives the advertising service's reports while it is registered with AdService::addListener. Every
// call comes in the first step of a frame, on the main thread, never inside one of the service's own
// operations. The hooks have empty defaults; a listener overrides what it uses.
//
// A listener that is also a component (a behaviour) is dropped by the service once its object has been
// removed, so a forgotten removeListener() cannot leave the service calling into freed memory; any other
// listener must remove itself before it goes.
class AdListener {
 public:
  virtual ~AdListener() = default;

  // An advertisement of this placement can be shown now.
  virtual void onReady(const std::string& /*placement*/) {}
  // The service met a problem; the text says what.
  virtual void onDidError(const std::string& /*message*/) {}
  // An advertisement of this placement began to show.
  virtual void onDidStart(const std::string& /*placement*/) {}
  // The advertisement of this placement ended with this result. For one advertisement shown with a result
  // callback, that callback runs first.
  virtual void onDidFinish(const std::string& /*placement*/, ShowResult /*result*/) {}
};

}  // namespace platform
