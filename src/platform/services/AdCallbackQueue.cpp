/*
 * Turns advertising events into queued reports and hands them to game code from one place,
 * deliver(). The event methods only append to pending_, so they may be called from inside a
 * callback; deliver() takes the whole batch, runs result callbacks directly and passes the other
 * reports to the entries of listeners_. A component listener is held by raw pointer and by Ref,
 * and the Ref is tested before the pointer is used. Nothing here locks, so all calls must come
 * from one thread.
 */
#include "platform/services/AdCallbackQueue.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace platform {

namespace {

// A callback without an owner always runs. An owner counts as gone once its object is marked
// destroyed, which is stricter than the test for listeners, where only an empty Ref counts.
bool ownerGone(const std::optional<Ref<Component>>& owner) {
  if (!owner) return false;
  Component* component = owner->get();
  return component == nullptr || component->gameObject().isDestroyed();
}

}  // namespace

AdCallbackQueue::Report AdCallbackQueue::report(Kind kind, const std::string& text, ShowResult result) {
  Report made;
  made.kind = kind;
  made.text = text;
  made.result = result;
  return made;
}

void AdCallbackQueue::addListener(AdListener& listener) {
  dropRemovedListeners();
  if (isRegistered(listener)) return;
  Entry entry{&listener, std::nullopt};
  if (auto* component = dynamic_cast<Component*>(&listener)) entry.owner = Ref<Component>(component);
  listeners_.push_back(std::move(entry));
}

void AdCallbackQueue::removeListener(AdListener& listener) {
  std::erase_if(listeners_, [&](const Entry& entry) { return entry.listener == &listener; });
}

bool AdCallbackQueue::isRegistered(const AdListener& listener) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& entry) {
    // The address alone is not enough: a new listener may be allocated where a removed component
    // stood, and the stale entry must not count as it.
    return entry.listener == &listener && (!entry.owner || entry.owner->get() != nullptr);
  });
}

std::size_t AdCallbackQueue::listenerCount() const {
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& entry) {
    return !entry.owner || entry.owner->get() != nullptr;
  }));
}

void AdCallbackQueue::ready(const std::string& placement) { pending_.push_back(report(Kind::Ready, placement)); }

void AdCallbackQueue::error(const std::string& message) { pending_.push_back(report(Kind::Error, message)); }

void AdCallbackQueue::started(const std::string& placement) { pending_.push_back(report(Kind::Started, placement)); }

void AdCallbackQueue::finished(const std::string& placement, ShowResult result, std::optional<ShowOptions> options) {
  // With a callback, one ended advertisement adds two reports to pending_; without one, it adds
  // only the Finished report.
  if (options && options->resultCallback) {
    Report callback = report(Kind::Result, placement, result);
    callback.callback = std::move(options->resultCallback);
    callback.owner = std::move(options->owner);
    pending_.push_back(std::move(callback));
  }
  pending_.push_back(report(Kind::Finished, placement, result));
}

void AdCallbackQueue::deliver() {
  // Reports queued by the callbacks below belong to the next frame.
  std::vector<Report> batch;
  // The swap also keeps a callback's push_back from reallocating the vector being walked below.
  batch.swap(pending_);
  dropRemovedListeners();
  for (const Report& report : batch) {
    if (report.kind == Kind::Result) {
      // Tested at delivery, since an earlier callback in this batch may have destroyed the owner.
      // Only this report is skipped; the Finished report behind it still reaches the listeners.
      if (ownerGone(report.owner)) continue;
      call("result callback", [&] { report.callback(report.result); });
    } else {
      deliverToListeners(report);
    }
  }
}

void AdCallbackQueue::deliverToListeners(const Report& report) {
  // A copy, since a listener may add or remove listeners from inside its callback.
  const std::vector<Entry> snapshot = listeners_;
  for (const Entry& entry : snapshot) {
    // Looks in the live list again, because a listener called earlier in this loop may have
    // removed this one. A listener added meanwhile is not in the snapshot and first hears the
    // batch's next report.
    auto still = std::find_if(listeners_.begin(), listeners_.end(),
                              [&](const Entry& current) { return current.listener == entry.listener; });
    if (still == listeners_.end()) continue;
    if (entry.owner && entry.owner->get() == nullptr) continue;
    AdListener& listener = *entry.listener;
    switch (report.kind) {
      case Kind::Ready:
        call("onReady", [&] { listener.onReady(report.text); });
        break;
      case Kind::Error:
        call("onDidError", [&] { listener.onDidError(report.text); });
        break;
      case Kind::Started:
        call("onDidStart", [&] { listener.onDidStart(report.text); });
        break;
      case Kind::Finished:
        call("onDidFinish", [&] { listener.onDidFinish(report.text, report.result); });
        break;
      case Kind::Result:
        break;
    }
  }
}

void AdCallbackQueue::dropRemovedListeners() {
  std::erase_if(listeners_, [](const Entry& entry) { return entry.owner && entry.owner->get() == nullptr; });
}

void AdCallbackQueue::call(const char* what, const std::function<void()>& callback) {
  try {
    callback();
  } catch (const std::exception& failure) {
    // An exception with the text "x" thrown in onReady logs "Advertising onReady failed: x".
    log_->error(std::string("Advertising ") + what + " failed: " + failure.what());
  } catch (...) {
    log_->error(std::string("Advertising ") + what + " failed");
  }
}

}  // namespace platform
