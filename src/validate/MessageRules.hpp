#pragma once

#include <string>
#include <vector>

#include "actors/TouchFunction.hpp"
#include "platform/core/LoadContext.hpp"
#include "validate/LoadedData.hpp"
#include "validate/TagIndex.hpp"

namespace platform {
class Component;
class GameObject;
}  // namespace platform

// The designer rules of the messages that data names and of the small interface behaviours: every message
// a button, toggle, touch function or animator state sends must reach a behaviour that takes it, on the
// object it goes to (see MessageReach), and every control must be pressable and show what it switches.
//
// Checked:
// - touch functions of enemies, pickups and trigger zones: an entry aimed at "TouchTarget" reaches
//   something tagged with its touch-target tag (sent a transform); a zone's "SelfTarget" entry reaches the
//   zone's own object; any other tag names an object that a lookup can find and that receives the message
//   (sent a float);
// - Buttons: the message reaches the target (the button's own object when none is set), with the button's
//   argument; a "Shoot" button's shot type indexes the player's shotObjects;
// - ZibButtonFunction, ZibToggleState and ZibToggleSound are pressed by some Button ("ExecuteMouseDown",
//   "ToggleState", "ToggleSound"); the button function's and the state toggle's messages reach an object
//   with their target tag (a state toggle may have no one to tell when a controller reads its key, like a
//   tips toggle in the menu); a sound toggle finds an object with an AudioPlayer;
// - animator states' end messages reach their own object; PauseOnFocusLoss reaches a "Pause";
// - the toggles have an Image to show their state, ZibTextByPlatform a Text to write into, and
//   ZibSelectButton selects a control;
// - a music object (ZibGlobalMusic) carries its own music tag and lists ZibGlobalMusic before an
//   AudioPlayer that plays on awake, so a second copy removes itself before it sounds.
class MessageRules {
 public:
  MessageRules(const LoadedData& data, const TagIndex& tags, std::vector<platform::LoadError>& problems);
  void check();

 private:
  void checkTouchFunctions();
  void checkTouchEntries(const platform::Component& owner, const std::vector<Quorrel::Types::TouchFunction>& entries,
                         const std::vector<std::string>& touchTags, bool zone);
  void checkButtons();
  void checkPressed();
  void checkToggles();
  void checkAnimators();
  void checkFocusPause();
  void checkMusic();
  void checkPromptsAndSelection();
  // Objects with the tag a lookup from `from` can find; empty tags find nothing.
  std::vector<const platform::GameObject*> tagged(const std::string& tag, const platform::GameObject& from,
                                                  bool withClones) const;
  // Whether some Button of the object's file sends `message` to the object.
  bool pressedBy(const platform::GameObject& object, const std::string& message) const;

  const LoadedData& data_;
  const TagIndex& tags_;
  std::vector<platform::LoadError>& problems_;
};
