#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeInfo.hpp"

namespace testsupport {

// A behaviour that writes "<object>.<hook>" into one journal shared by every Recorder (clones included),
// for each lifecycle hook, so a test checks the order of hooks across objects as a single list.
//
// `probe`, when set, runs after each hook is written, so a test can act from inside a hook (clone,
// destroy, activate). It is not in the type's table, so clones start without one.
class Recorder final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info =
        platform::describe<Recorder>("Recorder").state("updates", &Recorder::updates);
    return info;
  }

  static std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
  }
  // The journal so far, leaving it empty: a test compares what one step wrote.
  static std::vector<std::string> take() { return std::exchange(journal(), {}); }

  std::function<void(Recorder&, std::string_view hook)> probe;
  std::int32_t updates = 0;

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    note("update");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  void note(std::string_view hook) {
    journal().push_back(gameObject().name() + "." + std::string(hook));
    if (probe) probe(*this, hook);
  }
};

}  // namespace testsupport
