#pragma once

namespace platform {

// An engine system that takes part in the world's frame (advertising, input, physics, animation, audio,
// interface). Each hook is one step of the frame; a system overrides the steps it has.
//
// A system may hold the game still (a full-screen advertisement covers it). A frame that begins while one
// does is not a game frame: in its place every system, in order, gets standStill() until none holds the
// game any more; if one still does, nothing else runs and the frame's number is given back. Otherwise the
// frame goes on from step 1 in the same call.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual bool holdsGame() const { return false; }
  // What goes on behind the cover: the advertising service counts its frames, a front end's feed hands on
  // the player's choice on the advertisement. `realSeconds` is the front end's frame time, which the game
  // never sees.
  virtual void standStill(double realSeconds) { (void)realSeconds; }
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
