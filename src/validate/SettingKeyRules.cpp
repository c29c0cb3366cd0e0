/*
 * Gathers each settings key that the tips switch, the state toggles and the sound toggles use,
 * with the place it is written and a text saying what it holds. Each key is then tested against
 * the names the game keeps for itself and against the keys gathered before it. Two uses may share
 * a key only if their meaning texts are equal, so the wording of those texts is part of the rule.
 */
#include "validate/SettingKeyRules.hpp"

#include <array>
#include <string_view>

#include "gameplay/ZibGameController.hpp"
#include "platform/services/SimulatedAdService.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// The keys the game writes whole numbers under (the stored progress, the rating, the first-time tips).
constexpr std::array<std::string_view, 9> kWholeNumberKeys{"usr_curr_level", "coin_num", "diamond_num",
                                                           "user_score",     "is_rated", "StartTip",
                                                           "StreakTip",      "MissTip",  "LoseTip"};

// The size test comes first, as the subtraction would wrap for a shorter text. "Level1HighScore"
// is compared from position 6.
bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

SettingKeyRules::SettingKeyRules(const LoadedData& data, std::vector<platform::LoadError>& problems)
    : data_(data), problems_(problems) {}

// Reports one problem at most for a key: empty, then the game's own names, then the patterns.
void SettingKeyRules::checkKey(const Use& use) {
  auto report = [&](std::string problem) {
    problems_.push_back({use.place.file(), use.place.path(), std::move(problem)});
  };
  if (use.key.empty()) {
    report("the settings key is empty");
    return;
  }
  for (std::string_view reserved : kWholeNumberKeys) {
    if (use.key == reserved) {
      report(inQuotes(use.key) + " is one of the game's own keys (a whole number); choose another key");
      return;
    }
  }
  if (endsWith(use.key, "HighScore")) {
    report(inQuotes(use.key) + " looks like a scene's high-score key (<scene>HighScore); choose another key");
  } else if (use.key.rfind("desktop.", 0) == 0) {
    // rfind with position 0 looks only at the start, so "my.desktop.x" passes.
    report(inQuotes(use.key) + " is a key of the desktop window's settings; choose another key");
  } else if (use.key.rfind("bind.", 0) == 0 || use.key == platform::SimulatedAdService::kEnabledKey) {
    report(inQuotes(use.key) + " is a key of the options screen's own settings (a whole number); choose another key");
  }
}

void SettingKeyRules::check() {
  std::vector<Use> uses;
  std::vector<std::string> tipsKeys;
  // Controllers go first: tipsKeys must be full before the toggles are compared with it.
  for (const auto* controller : data_.all<Quorrel::ZibGameController>()) {
    uses.push_back({data_.at(*controller, "showTipsPref", ""), "the tips switch", controller->showTipsPref});
    tipsKeys.push_back(controller->showTipsPref);
  }
  for (const auto* toggle : data_.all<Quorrel::Types::ZibToggleState>()) {
    const bool tips = toggle->toggleFunction == "ToggleTips";
    // A tips toggle gets the same words as the controller's entry, so the key they are meant to
    // share is not taken for a clash.
    Use use{data_.at(*toggle, "playerPref", ""),
            tips ? std::string("the tips switch")
                 : "the state sent as " + inQuotes(toggle->toggleFunction) + " to the object tagged " +
                       inQuotes(toggle->toggleObjectTag),
            toggle->playerPref};
    if (tips) {
      // One differing controller is enough for a report, even if another one matches; the break
      // keeps it to one per toggle.
      for (const std::string& key : tipsKeys) {
        if (key == toggle->playerPref) continue;
        problems_.push_back({use.place.file(), use.place.path(),
                             "the tips toggle stores " + inQuotes(toggle->playerPref) +
                                 " but the controller reads its tips switch from " + inQuotes(key) +
                                 " (showTipsPref): the setting would not last to the next game"});
        break;
      }
    }
    uses.push_back(std::move(use));
  }
  for (const auto* toggle : data_.all<Quorrel::Types::ZibToggleSound>()) {
    // A toggle may name its sound object or its tag; both switch the object that carries the tag.
    const std::string& tag = toggle->soundObject ? toggle->soundObject->tag() : toggle->soundObjectTag;
    uses.push_back(
        {data_.at(*toggle, "playerPref", ""), "the volume of the object tagged " + inQuotes(tag), toggle->playerPref});
  }

  for (std::size_t i = 0; i < uses.size(); ++i) {
    checkKey(uses[i]);
    // Looking only at earlier uses reports a clash once, at the later place. If uses 0 and 1 are
    // both the tips switch and use 2 is a volume under the same key, use 2 is reported against use
    // 0 and the search stops.
    for (std::size_t j = 0; j < i; ++j) {
      if (uses[j].key != uses[i].key || uses[j].meaning == uses[i].meaning) continue;
      problems_.push_back({uses[i].place.file(), uses[i].place.path(),
                           "the key " + inQuotes(uses[i].key) + " holds " + uses[i].meaning + " here but " +
                               uses[j].meaning + " at " + uses[j].place.file() + " " + uses[j].place.path() +
                               ": give each setting its own key"});
      break;
    }
  }
}
