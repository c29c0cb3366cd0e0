/*
 * Gives tests a World over a temporary data folder, and a behaviour whose lifecycle hooks can be
 * read back as one ordered list. A test writes its scenes and templates first, then calls world()
 * or frames(), which build the world on first use from the fixture's log, types and folder. As
 * frames run, Journal objects append to a static list that the whole process shares and that the
 * fixture's constructor empties. Name lookups go to the same world's registry.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.hpp"
#include "platform/scene/World.hpp"
#include "support/LogFixture.hpp"
#include "support/ObjectLookups.hpp"
#include "support/TestFolder.hpp"

namespace testsupport {

// A behaviour that writes "<object>.<hook>" into a shared journal, with designer fields of the common
// kinds so scene files can exercise the loader.
class Journal final : public platform::Behaviour {
 public:
  static std::vector<std::string>& entries() {
    static std::vector<std::string> list;
    return list;
  }
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Journal>("Journal")
                                               .field("count", &Journal::count)
                                               .field("speed", &Journal::speed)
                                               .field("label", &Journal::label)
                                               .field("flag", &Journal::flag)
                                               .field("offset", &Journal::offset)
                                               .field("target", &Journal::target)
                                               .field("spawn", &Journal::spawn)
                                               .field("tags", &Journal::tags)
                                               .field("cloneInUpdate", &Journal::cloneInUpdate)
                                               .state("updates", &Journal::updates);
    return info;
  }

  std::int32_t count = 0;
  float speed = 1.0f;
  std::string label;
  bool flag = false;
  platform::Vec3 offset{0.0f};
  platform::Ref<platform::GameObject> target;
  platform::TemplateRef spawn;
  std::vector<std::string> tags;
  bool cloneInUpdate = false;
  std::int32_t updates = 0;

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    note("update");
    if (cloneInUpdate && spawn) {
      // Cleared before the clone is made, so setting the flag gives one clone and not one in every
      // later update.
      cloneInUpdate = false;
      instantiate(spawn);
    }
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  void note(const char* hook) { entries().push_back(gameObject().name() + "." + hook); }
};

// A world over a data folder of the test's own, with the log captured and a fixed frame time. Tests write
// the scene list, scenes and templates they need as files.
class WorldFixture : public LogFixture, public ObjectLookups {
 protected:
  WorldFixture() {
    std::filesystem::create_directories(dataDir_ / "scenes");
    std::filesystem::create_directories(dataDir_ / "templates");
    types_.add<Journal>();
    // The list is static and outlives a test, so without this a test would see the hooks of the
    // one before it.
    Journal::entries().clear();
  }
  // The world was built with log_ and types_, so it goes while both still exist, whatever the
  // order of the members.
  ~WorldFixture() override { world_.reset(); }

  void write(const std::string& relative, const std::string& text) { data_.write(relative, text); }
  void writeScenes(const std::vector<std::string>& names) {
    std::string list;
    // Names {"A", "B"} become "A", "B" inside the brackets. They are not escaped, so a name must
    // hold no quote or backslash.
    for (const auto& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
    write("scenes.json", "{\"scenes\": [" + list + "]}");
  }
  platform::World& world() {
    // Built on the first call, which leaves a test time to write files and register more types.
    if (!world_) world_ = std::make_unique<platform::World>(log_, types_, dataDir_.string(), 7);
    return *world_;
  }
  void frames(int count, double seconds = 0.25) {
    for (int i = 0; i < count; ++i) world().frame(seconds);
  }
  std::vector<std::string>& journal() { return Journal::entries(); }

  // Goes through world(), so a lookup before the first frame builds the world too.
  platform::ObjectRegistry& lookupRegistry() override { return world().objects(); }

  TestFolder data_{"world"};
  // Initialised from data_, which therefore has to be declared above it.
  std::filesystem::path dataDir_ = data_.path();
  platform::TypeRegistry types_;
  std::unique_ptr<platform::World> world_;
};

}  // namespace testsupport
