#pragma once

namespace platform {

// An engine system that takes part in the world's frame (advertising, input, physics, animation, audio,
// interface). Each hook is one step of the frame; a system overrides the steps it has.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Step 1: callbacks queued since the last frame (the advertising service never calls mid-operation).
  virtual void deliverCallbacks() {}
  // Step 2: input is sampled.
  virtual void sampleInput() {}
  // Step 4: fixed steps of scaled time (physics) and their contacts.
  virtual void fixedSteps() {}
  // Step 8: after the routines: animation, audio and the interface.
  virtual void afterRoutines() {}
  // A scene was replaced (after the old objects went and the new ones woke).
  virtual void sceneLoaded() {}
};

}  // namespace platform
