#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/HeadlessAudioOutput.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/Engine.hpp"
#include "support/LogFixture.hpp"
#include "support/ObjectLookups.hpp"
#include "support/TestFolder.hpp"

namespace testsupport {

// A whole engine, as the front ends build it, over a data folder of the test's own: the folder holds empty
// scenes/, templates/, clips/ and sounds/ folders, the fixture copies or writes the engine's set-up files
// (physics.json, input.json, ads.json) and the test writes its scenes. The log is captured; frames run at
// the fixture's frame time unless a test gives another.
//
// A fixture registers its types in `types_`, then builds the engine with buildEngine() and starts it; a
// derived fixture whose members the engine uses (an audio output, an opener) resets `engine_` in its own
// destructor, before those members go.
class EngineFixture : public LogFixture, public ObjectLookups {
 protected:
  EngineFixture(const std::string& folderName, double frameSeconds) : data_(folderName), frameSeconds_(frameSeconds) {
    for (const char* folder : {"scenes", "templates", "clips", "sounds"}) {
      std::filesystem::create_directories(dataDir_ / folder);
    }
  }
  ~EngineFixture() override { engine_.reset(); }

  void write(const std::string& relative, const std::string& text) { data_.write(relative, text); }

  // Replaces any running engine by a new one over the data folder, not started yet.
  platform::Engine& buildEngine(platform::EngineOptions options) {
    engine_.reset();
    options.dataDir = dataDir_.string();
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    return *engine_;
  }

  void frame() { engine_->frame(frameSeconds_); }
  void frame(double seconds) { engine_->frame(seconds); }
  void frames(int count) { frames(count, frameSeconds_); }
  void frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) engine_->frame(seconds);
  }
  // An input button held down for one frame (down in that frame), released before the next.
  void press(const std::string& button) { press(button, frameSeconds_); }
  void press(const std::string& button, double seconds) {
    engine_->input().setButton(button, true);
    frame(seconds);
    engine_->input().setButton(button, false);
  }

  platform::Engine& engine() { return *engine_; }
  platform::World& world() { return engine_->world(); }
  platform::ObjectRegistry& objects() { return engine_->world().objects(); }
  double now() { return world().clock().time(); }
  void setTimeScale(float scale) { world().clock().setTimeScale(scale); }
  // The sounds played so far, when the engine records them (no front end's output).
  const std::vector<platform::HeadlessAudioOutput::Play>& plays() { return engine_->recordedAudio()->plays(); }

  platform::ObjectRegistry& lookupRegistry() override { return objects(); }

  // Declared before the engine, which reads the folder, writes to the log and reads the types until it
  // is gone.
  TestFolder data_;
  std::filesystem::path dataDir_ = data_.path();
  platform::TypeRegistry types_;
  std::unique_ptr<platform::Engine> engine_;

 private:
  double frameSeconds_;
};

}  // namespace testsupport
