#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/services/AdListener.hpp"
#include "platform/services/ShowOptions.hpp"
#include "platform/services/ShowResult.hpp"

namespace platform {

class Log;

// The listeners of an advertising service and the reports waiting for them. A service queues what happens
// as it happens and calls deliver() in the first step of each frame; nothing reaches game code at any
// other moment. Any implementation of AdService can use it, so the delivery rules live in one place:
// - Reports are delivered in the order they were queued; reports queued during deliver() (a callback that
//   shows another advertisement) wait for the next frame.
// - A listener report goes to the listeners registered at the moment it is delivered, in the order they
//   registered; one removed while a batch is delivered gets nothing more from it.
// - A result callback bound to an owner is dropped once the owner's object is destroyed (marked for
//   removal, or already removed).
// - A callback that throws is logged as an error and the rest of the batch is still delivered.
class AdCallbackQueue {
 public:
  explicit AdCallbackQueue(Log& log) : log_(&log) {}

  void addListener(AdListener& listener);
  void removeListener(AdListener& listener);
  bool isRegistered(const AdListener& listener) const;
  std::size_t listenerCount() const;

  void ready(const std::string& placement);
  void error(const std::string& message);
  void started(const std::string& placement);
  // One ended advertisement: the options' result callback first, then every listener's onDidFinish.
  void finished(const std::string& placement, ShowResult result, std::optional<ShowOptions> options);

  void deliver();
  std::size_t pending() const { return pending_.size(); }

 private:
  enum class Kind { Ready, Error, Started, Result, Finished };
  struct Report {
    Kind kind = Kind::Ready;
    std::string text;
    ShowResult result = ShowResult::Failed;
    std::function<void(ShowResult)> callback;
    std::optional<Ref<Component>> owner;
  };
  struct Entry {
    AdListener* listener;
    // Set when the listener is a component: its object's removal unregisters it.
    std::optional<Ref<Component>> owner;
  };

  static Report report(Kind kind, const std::string& text, ShowResult result = ShowResult::Failed);
  void dropRemovedListeners();
  void deliverToListeners(const Report& report);
  void call(const char* what, const std::function<void()>& callback);

  Log* log_;
  std::vector<Entry> listeners_;
  std::vector<Report> pending_;
};

}  // namespace platform
