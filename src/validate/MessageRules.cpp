/*
 * Goes through the loaded components that send messages by name, and some interface and music
 * components, and appends a LoadError for each setup that would not work in play. For a message,
 * the target is a direct reference, the sender's own object or the objects found by tag;
 * MessageReach then judges the name and the argument kind together. The kind passed in stands for
 * what the sender sends at run time, so the two must be changed together. The checks share just
 * the loaded data, the tag index and the problem list, and none reads what another reported, so
 * their order sets only the order of the reports.
 */
#include "validate/MessageRules.hpp"

#include <algorithm>

#include "actors/ZibButtonFunction.hpp"
#include "actors/ZibEnemy.hpp"
#include "actors/ZibItem.hpp"
#include "actors/ZibPlayer.hpp"
#include "actors/ZibTriggerFunction.hpp"
#include "effects/ZibGlobalMusic.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioPlayer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "screens/PauseOnFocusLoss.hpp"
#include "screens/ZibSelectButton.hpp"
#include "screens/ZibTextByPlatform.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"
#include "validate/MessageReach.hpp"

namespace {

using Kind = platform::MessageArg::Kind;
using Quorrel::Types::TouchFunction;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string taggedWords(const std::string& tag) { return "the objects tagged " + inQuotes(tag); }

}  // namespace

// All three are held as references, so they must outlive this object. New problems are added
// behind those the vector already holds.
MessageRules::MessageRules(const LoadedData& data, const TagIndex& tags, std::vector<platform::LoadError>& problems)
    : data_(data), tags_(tags), problems_(problems) {}

void MessageRules::check() {
  checkTouchFunctions();
  checkButtons();
  checkPressed();
  checkToggles();
  checkAnimators();
  checkFocusPause();
  checkMusic();
  checkPromptsAndSelection();
}

// The empty tag is answered here, before the index is asked, so callers see it as a tag that
// nothing carries. Touch functions ask with clones, the button, toggle and focus checks without.
std::vector<const platform::GameObject*> MessageRules::tagged(const std::string& tag, const platform::GameObject& from,
                                                              bool withClones) const {
  if (tag.empty()) return {};
  return tags_.find(tag, from, withClones);
}

void MessageRules::checkTouchFunctions() {
  // Enemies and items have a single touch tag, wrapped in a list so that they share the zones'
  // code. The false makes a "SelfTarget" entry on them an ordinary tag to look up.
  for (const Quorrel::ZibEnemy* enemy : data_.all<Quorrel::ZibEnemy>()) {
    checkTouchEntries(*enemy, enemy->touchFunctions, {enemy->touchTargetTag}, false);
  }
  for (const Quorrel::ZibItem* item : data_.all<Quorrel::ZibItem>()) {
    checkTouchEntries(*item, item->touchFunctions, {item->touchTargetTag}, false);
  }
  for (const Quorrel::ZibTriggerFunction* zone : data_.all<Quorrel::ZibTriggerFunction>()) {
    checkTouchEntries(*zone, zone->touchFunctions, zone->touchTargetTags, true);
  }
}

// Checks each entry by itself and reports it at its own index, e.g.
// "touchFunctions/2/functionName". An entry yields at most one problem, since each failed step
// moves on to the next entry. The target decides the argument kind: a transform for the touching
// object, a float for the zone itself or a tagged object.
void MessageRules::checkTouchEntries(const platform::Component& owner, const std::vector<TouchFunction>& entries,
                                     const std::vector<std::string>& touchTags, bool zone) {
  const platform::GameObject& object = owner.gameObject();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TouchFunction& entry = entries[i];
    // An empty name or target makes the entry do nothing, on purpose.
    if (entry.functionName.empty() || entry.targetTag.empty()) continue;
    const std::string at = "touchFunctions/" + std::to_string(i);
    const std::string& name = entry.functionName;
    // The name is tested before the targets are looked up, so a misspelt name is reported as such
    // even when its tag finds nothing too. The empty target list, None and empty words passed here
    // have no effect, because problem() returns at its undeclared branch before using them.
    if (!MessageReach::declared(data_.types(), name)) {
      problems_.push_back(
          data_.at(owner, at + "/functionName", MessageReach::problem(data_.types(), {}, name, Kind::None, "")));
      continue;
    }
    std::string problem;
    if (entry.targetTag == TouchFunction::kTouchTarget) {
      std::vector<const platform::GameObject*> touching;
      std::string words;
      // Objects of all touch tags go into one list, so one that takes the message is enough for
      // the entry to pass. The words grow alongside: the tags Player and Enemy read as "Player" or
      // "Enemy", each in quotes.
      for (const std::string& tag : touchTags) {
        for (const platform::GameObject* target : tagged(tag, object, true)) touching.push_back(target);
        words += (words.empty() ? "" : " or ") + inQuotes(tag);
      }
      // A touch tag nothing carries is a contact that never happens: the contact rules report it.
      if (touching.empty()) continue;
      problem = MessageReach::problem(data_.types(), touching, name, Kind::Transform, "the objects tagged " + words);
    } else if (zone && entry.targetTag == TouchFunction::kSelfTarget) {
      problem = MessageReach::problem(data_.types(), {&object}, name, Kind::Float, "the zone's own object");
    } else {
      std::vector<const platform::GameObject*> targets = tagged(entry.targetTag, object, true);
      // Handled before problem(), which would blame the behaviours for an empty list. Here the tag
      // is at fault, so the report points at targetTag instead of functionName.
      if (targets.empty()) {
        problems_.push_back(
            data_.at(owner, at + "/targetTag",
                     "no object is tagged " + inQuotes(entry.targetTag) + ": " + inQuotes(name) + " goes nowhere"));
        continue;
      }
      problem = MessageReach::problem(data_.types(), targets, name, Kind::Float, taggedWords(entry.targetTag));
    }
    if (!problem.empty()) problems_.push_back(data_.at(owner, at + "/functionName", problem));
  }
}

void MessageRules::checkButtons() {
  // A "Shoot" the data sends by hand must name a shot type the player has.
  auto checkShotType = [&](const platform::Component& sender, const char* field, const platform::GameObject& target,
                           std::int32_t shotType) {
    const auto* player = target.getComponent<Quorrel::ZibPlayer>();
    // A target that receives "Shoot" without being a ZibPlayer has no shotObjects to compare with,
    // so its shot type is left unchecked.
    if (player == nullptr) return;
    const auto& shots = player->shotObjects;
    // The order matters: a negative value must be caught before the cast, which would turn it into
    // a huge index, and the size must be tested before the slot is read. With three shots, 0 to 2
    // pass if their slot is filled, while -1, 3 and an empty slot are reported.
    if (shotType < 0 || static_cast<std::size_t>(shotType) >= shots.size() ||
        !shots[static_cast<std::size_t>(shotType)]) {
      problems_.push_back(data_.at(sender, field,
                                   "shot type " + std::to_string(shotType) + " has no template in the shotObjects of " +
                                       inQuotes(target.name()) + " (it has " + std::to_string(shots.size()) + ")"));
    }
  };

  for (const platform::Button* button : data_.all<platform::Button>()) {
    if (button->message.empty()) continue;
    // A button without a target sends to its own object, and pressedBy resolves targets the same
    // way; keep the two alike.
    const platform::GameObject& target = button->target ? *button->target : button->gameObject();
    std::string problem = MessageReach::problem(data_.types(), {&target}, button->message, button->argument.kind,
                                                inQuotes(target.name()));
    if (!problem.empty()) {
      // The shot type is looked at only when the message itself arrives, so a button gets one
      // report at most. A "Shoot" without an argument carries no shot type to look up.
      problems_.push_back(data_.at(*button, "message", problem));
    } else if (button->message == "Shoot" && button->argument.kind != Kind::None) {
      // Shot types are indexes, so a float argument is rounded to a whole number before it is
      // compared with the list.
      const std::int32_t shotType = button->argument.kind == Kind::Int
                                        ? button->argument.intValue
                                        : platform::roundHalfEven(button->argument.floatValue);
      checkShotType(*button, "argument", target, shotType);
    }
  }

  for (const Quorrel::ZibButtonFunction* function : data_.all<Quorrel::ZibButtonFunction>()) {
    if (function->mouseDownFunction.empty()) continue;
    std::vector<const platform::GameObject*> targets = tagged(function->targetTag, function->gameObject(), false);
    // An empty targetTag ends here as well, since tagged() finds nothing for it. Only an empty
    // mouseDownFunction makes the component exempt.
    if (targets.empty()) {
      problems_.push_back(
          data_.at(*function, "targetTag",
                   "no object of the scene is tagged " + inQuotes(function->targetTag) + ": the button sends nothing"));
      continue;
    }
    std::string problem = MessageReach::problem(data_.types(), targets, function->mouseDownFunction, Kind::Int,
                                                taggedWords(function->targetTag));
    if (!problem.empty()) {
      problems_.push_back(data_.at(*function, "mouseDownFunction", problem));
    } else if (function->mouseDownFunction == "Shoot") {
      // The empty list was dealt with above, so front() exists. Only this first object's shots are
      // compared, even when several objects carry the tag.
      checkShotType(*function, "parameter", *targets.front(), function->parameter);
    }
  }
}

// A press can come in two ways: from a Button whose resolved target is this very object, or from a
// ZibButtonFunction whose target tag equals the object's tag. Either sender must come from the
// same file as the object, so a button with the right message in another file does not count. The
// first match ends the search.
bool MessageRules::pressedBy(const platform::GameObject& object, const std::string& message) const {
  const LoadedData::File* file = data_.fileOf(object);
  for (const platform::Button* button : data_.all<platform::Button>()) {
    const platform::GameObject& target = button->target ? *button->target : button->gameObject();
    if (&target == &object && button->message == message && data_.fileOf(button->gameObject()) == file) return true;
  }
  for (const Quorrel::ZibButtonFunction* function : data_.all<Quorrel::ZibButtonFunction>()) {
    if (function->mouseDownFunction == message && function->targetTag == object.tag() &&
        data_.fileOf(function->gameObject()) == file) {
      return true;
    }
  }
  return false;
}

void MessageRules::checkPressed() {
  // The empty path means that no single field is named: what is absent is a sender elsewhere, not
  // a value in this component.
  auto pressed = [&](const platform::Component& control, const std::string& message, const char* what) {
    if (pressedBy(control.gameObject(), message)) return;
    problems_.push_back(data_.at(control, "",
                                 "no Button sends " + inQuotes(message) + " to " +
                                     inQuotes(control.gameObject().name()) + ": the " + what +
                                     " can never be pressed"));
  };
  // The three message names are literals compared with the data, so a receiver that gets a new
  // name needs the change here too.
  for (const auto* function : data_.all<Quorrel::ZibButtonFunction>()) pressed(*function, "ExecuteMouseDown", "button");
  for (const auto* toggle : data_.all<Quorrel::Types::ZibToggleState>()) pressed(*toggle, "ToggleState", "toggle");
  for (const auto* toggle : data_.all<Quorrel::Types::ZibToggleSound>()) pressed(*toggle, "ToggleSound", "toggle");
}

void MessageRules::checkToggles() {
  auto image = [&](const platform::Component& toggle) {
    if (toggle.gameObject().getComponent<platform::Image>() == nullptr) {
      problems_.push_back(data_.at(toggle, "", "the toggle's object has no Image: it cannot show its state"));
    }
  };
  for (const auto* toggle : data_.all<Quorrel::Types::ZibToggleState>()) {
    // Runs before the early exits below, so a toggle that sends no function must still have an
    // Image.
    image(*toggle);
    if (toggle->toggleFunction.empty()) continue;
    std::vector<const platform::GameObject*> targets = tagged(toggle->toggleObjectTag, toggle->gameObject(), false);
    if (targets.empty()) {
      // A toggle with no one to tell still stores its state; that is its whole point when a controller
      // reads the key at its next scene start (a tips toggle in the menu).
      const auto controllers = data_.all<Quorrel::ZibGameController>();
      // Without a controller any_of gives false, so the toggle is reported. With several, one
      // whose showTipsPref equals the toggle's playerPref is enough.
      const bool read = std::any_of(controllers.begin(), controllers.end(), [&](const auto* controller) {
        return controller->showTipsPref == toggle->playerPref;
      });
      if (!read) {
        problems_.push_back(data_.at(*toggle, "toggleObjectTag",
                                     "no object of the scene is tagged " + inQuotes(toggle->toggleObjectTag) +
                                         " and nothing reads its key " + inQuotes(toggle->playerPref) +
                                         ": the toggle switches nothing"));
      }
      continue;
    }
    std::string problem = MessageReach::problem(data_.types(), targets, toggle->toggleFunction, Kind::Float,
                                                taggedWords(toggle->toggleObjectTag));
    if (!problem.empty()) problems_.push_back(data_.at(*toggle, "toggleFunction", problem));
  }
  for (const auto* toggle : data_.all<Quorrel::Types::ZibToggleSound>()) {
    image(*toggle);
    auto playable = [](const platform::GameObject* object) {
      return object->getComponent<platform::AudioPlayer>() != nullptr;
    };
    // A direct reference takes precedence: the tag is not looked up then, even if the referenced
    // object has no AudioPlayer.
    if (toggle->soundObject) {
      if (!playable(toggle->soundObject.get())) {
        problems_.push_back(
            data_.at(*toggle, "soundObject",
                     inQuotes(toggle->soundObject->name()) + " has no AudioPlayer: the toggle switches no sound"));
      }
      continue;
    }
    std::vector<const platform::GameObject*> targets = tagged(toggle->soundObjectTag, toggle->gameObject(), false);
    // none_of is true for an empty list, so a tag that finds nothing and a tag whose objects all
    // lack an AudioPlayer end in the same report. One playable object is enough to pass.
    if (std::none_of(targets.begin(), targets.end(), playable)) {
      problems_.push_back(data_.at(*toggle, "soundObjectTag",
                                   "no object tagged " + inQuotes(toggle->soundObjectTag) +
                                       " has an AudioPlayer: the toggle switches no sound"));
    }
  }
}

void MessageRules::checkAnimators() {
  for (const platform::Animator* animator : data_.all<platform::Animator>()) {
    const auto& states = animator->states;
    // Names are compared exactly, letter case included. Callers test for an empty name first,
    // because an unset default or next state is allowed and must not be searched for.
    auto known = [&](const std::string& name) {
      return std::any_of(states.begin(), states.end(), [&](const auto& state) { return state.state == name; });
    };
    if (!animator->defaultState.empty() && !known(animator->defaultState)) {
      problems_.push_back(
          data_.at(*animator, "defaultState", "the animator has no state " + inQuotes(animator->defaultState)));
    }
    for (std::size_t j = 0; j < states.size(); ++j) {
      const std::string at = "states/" + std::to_string(j);
      // A bad next state does not skip the end message, so one state can give two reports, e.g. at
      // "states/1/next" and "states/1/endMessage".
      if (!states[j].next.empty() && !known(states[j].next)) {
        problems_.push_back(data_.at(*animator, at + "/next", "the animator has no state " + inQuotes(states[j].next)));
      }
      if (states[j].endMessage.empty()) continue;
      // An end message is checked as sent without an argument, so a behaviour whose method wants a
      // number or a transform refuses it.
      std::string problem = MessageReach::problem(data_.types(), {&animator->gameObject()}, states[j].endMessage,
                                                  Kind::None, "the animator's own object");
      if (!problem.empty()) problems_.push_back(data_.at(*animator, at + "/endMessage", problem));
    }
  }
}

void MessageRules::checkFocusPause() {
  for (const PauseOnFocusLoss* pause : data_.all<PauseOnFocusLoss>()) {
    std::vector<const platform::GameObject*> targets = tagged(pause->controllerTag, pause->gameObject(), false);
    // The empty list is answered first to name the tag as the cause. An empty controllerTag also
    // lands here and is reported, not skipped. Both causes get the same ending, which tells the
    // designer the effect.
    std::string problem = targets.empty() ? "no object of the scene is tagged " + inQuotes(pause->controllerTag)
                                          : MessageReach::problem(data_.types(), targets, "Pause", Kind::Int,
                                                                  taggedWords(pause->controllerTag));
    if (!problem.empty())
      problems_.push_back(data_.at(*pause, "controllerTag", problem + ": a lost focus pauses nothing"));
  }
}

void MessageRules::checkMusic() {
  for (const Quorrel::ZibGlobalMusic* music : data_.all<Quorrel::ZibGlobalMusic>()) {
    const platform::GameObject& object = music->gameObject();
    if (music->musicTag != object.tag()) {
      problems_.push_back(data_.at(*music, "musicTag",
                                   "the music object is tagged " + inQuotes(object.tag()) + ", not " +
                                       inQuotes(music->musicTag) +
                                       ": a second copy would not find the first and the music would play twice"));
    }
    // A second copy marks itself for removal in its awake; its player must come later, so that its own
    // wake-up sees the mark and does not start the music over the one that plays on.
    const auto& components = object.components();
    // Gives the place of the first component that fits, or end() when none does; the comparison
    // below relies on that.
    auto position = [&](auto predicate) {
      return std::find_if(components.begin(), components.end(), [&](const auto& c) { return predicate(c.get()); });
    };
    // Compares addresses, so it finds this very component and not another one of its type.
    auto self = position([&](const platform::Component* c) { return c == music; });
    // Players that do not play on awake are passed over, so they may stand anywhere in the list.
    auto player = position([](const platform::Component* c) {
      const auto* audio = dynamic_cast<const platform::AudioPlayer*>(c);
      return audio != nullptr && audio->playOnAwake;
    });
    // A player at 0 and the music component at 1 is reported; the other way round passes. Without
    // a player that plays on awake, end() is not before self, so nothing is reported.
    if (player < self) {
      problems_.push_back(data_.at(*music, "",
                                   "list ZibGlobalMusic before the AudioPlayer that plays on awake: a second copy "
                                   "of the music object would sound its first frame over the music"));
    }
  }
}

void MessageRules::checkPromptsAndSelection() {
  for (const auto* prompt : data_.all<Quorrel::Types::ZibTextByPlatform>()) {
    if (prompt->gameObject().getComponent<platform::Text>() == nullptr) {
      problems_.push_back(data_.at(*prompt, "", "its object has no Text: the prompt is never written"));
    }
  }
  for (const auto* select : data_.all<Quorrel::ZibSelectButton>()) {
    // An unset selectedButton is accepted; only a set one that cannot take the focus is reported.
    if (select->selectedButton && select->selectedButton->getComponent<platform::Selectable>() == nullptr) {
      problems_.push_back(data_.at(*select, "selectedButton",
                                   inQuotes(select->selectedButton->name()) + " has no Button to give the focus to"));
    }
  }
}
