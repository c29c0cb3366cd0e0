/*
 * Checks that the game controller, the screens and the options have the scenes, inputs, objects
 * and labels they use while running. check() starts with the scene list, goes through each
 * controller field by field, and ends with the screens and the options rows. A finding names the
 * file or component and the field, and the checks go on after it, so one run lists as much as it
 * can; a test is skipped only where it would need the thing just found missing. Problems and
 * warnings go to two separate lists owned by the caller, and the loaded data is not changed.
 */
#include "validate/ControllerRules.hpp"

#include <cstdint>
#include <set>
#include <utility>

#include "actors/ZibEnemy.hpp"
#include "actors/ZibPlayer.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/InputBindings.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "screens/GameOverScript.hpp"
#include "screens/GameWonScript.hpp"
#include "screens/MainMenuScript.hpp"
#include "screens/OptionsBinding.hpp"
#include "screens/OptionsControls.hpp"
#include "screens/OptionsOpener.hpp"
#include "screens/OptionsScreen.hpp"
#include "screens/OptionsSwitch.hpp"
#include "screens/PublicConstString.hpp"
#include "validate/MessageReach.hpp"

namespace {

using Quorrel::ZibGameController;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Makes the path of a list entry, counted from 0: the third level is levels/2, to which callers
// add the name of a field inside it.
std::string indexed(const char* field, std::size_t index) { return std::string(field) + "/" + std::to_string(index); }

// Works for any entries with a name, here the axes and the buttons of the input map. An empty list
// reads "none", so the message does not end in an empty bracket.
template <class Named>
std::string nameList(const std::vector<Named>& entries) {
  std::string list;
  for (const Named& entry : entries) list += (list.empty() ? "" : ", ") + entry.name;
  return list.empty() ? "none" : list;
}

// The text label of a holder's direct child, as the controller looks it up; null when either is missing.
const platform::Text* childLabel(const platform::GameObject& holder, std::string_view child) {
  const platform::Transform* found = holder.transform().find(child);
  return found != nullptr ? found->gameObject().getComponent<platform::Text>() : nullptr;
}

}  // namespace

// Only references are kept, so the data and both lists must outlive this object. The warnings list
// gets just the levels without enemies; everything else is a problem.
ControllerRules::ControllerRules(const LoadedData& data, std::vector<platform::LoadError>& problems,
                                 std::vector<platform::LoadError>& warnings)
    : data_(data), problems_(problems), warnings_(warnings) {}

void ControllerRules::check() {
  checkSceneList();
  for (const ZibGameController* controller : data_.all<ZibGameController>()) checkController(*controller);
  checkScreens();
  checkOptions();
}

// Three separate checks: the scenes that openers show over the game, the settings that switch rows
// name, and the actions that binding rows rebind. In the first, each step relies on the one
// before, so an opener whose scene is absent or has the wrong roots is not looked at further.
void ControllerRules::checkOptions() {
  for (const OptionsOpener* opener : data_.all<OptionsOpener>()) {
    const LoadedData::File* scene = data_.sceneFile(opener->optionsScene);
    if (scene == nullptr) {
      problems_.push_back(data_.at(*opener, "optionsScene",
                                   "the scene " + inQuotes(opener->optionsScene) + " is not in the scene list"));
      continue;
    }
    // Closing removes the screen's root: a second root would stay behind over the game.
    const bool oneScreen = scene->roots.size() == 1 && scene->roots[0]->getComponent<OptionsScreen>() != nullptr;
    // This has to end the opener's check: the canvas test below reads the first root, which may
    // not exist. The problem is put on the scene file and not on the opener, as it is the scene
    // that has to change.
    if (!oneScreen) {
      problems_.push_back(
          {scene->path, "/objects", "a screen opened over another needs one root object, with an OptionsScreen"});
      continue;
    }
    const auto* canvas = scene->roots[0]->getComponent<platform::Canvas>();
    if (canvas == nullptr || !canvas->modal || !canvas->cancelButton) {
      problems_.push_back(data_.at(*scene->roots[0], "",
                                   "the options screen's root needs a modal Canvas with a cancelButton: without "
                                   "them Escape reaches the game below and does not close the screen"));
    }
  }
  // The list of settings belongs to OptionsSwitch itself, so a new one has to be added there, and
  // to the message below, which spells the names out.
  for (const OptionsSwitch* row : data_.all<OptionsSwitch>()) {
    if (!OptionsSwitch::knownSetting(row->setting)) {
      problems_.push_back(data_.at(*row, "setting",
                                   inQuotes(row->setting) +
                                       " is no setting: \"fullscreen\", \"vsync\", \"statistics\", "
                                       "\"windowSize\" or \"advertisements\""));
    }
  }
  // One set of bindings is built from the input map and serves all rows. An axis has two actions,
  // one for each side, so its bare name is not the form asked for.
  const platform::InputBindings bindings(data_.inputMap());
  for (const OptionsBinding* row : data_.all<OptionsBinding>()) {
    if (!bindings.hasAction(row->action)) {
      problems_.push_back(data_.at(*row, "action",
                                   inQuotes(row->action) + " is no action of " + data_.inputFile() +
                                       ": a button's name, or an axis's name with - or + for its side"));
    }
    // The walk begins at the parent and goes up to the root, so the OptionsControls may sit any
    // number of levels above the row, but one on the row's own object does not count.
    bool underControls = false;
    for (const platform::Transform* at = row->gameObject().transform().parent(); at != nullptr; at = at->parent()) {
      underControls = underControls || at->gameObject().getComponent<OptionsControls>() != nullptr;
    }
    if (!underControls) {
      problems_.push_back(
          data_.at(*row, "", "a binding row lies under no OptionsControls: its keys cannot be rebound"));
    }
  }
}

// The names come from the constants the game loads scenes by, so renaming a scene in the data
// alone is reported here. The loop holds pointers to those strings to avoid copying them.
void ControllerRules::checkSceneList() {
  for (const std::string* scene :
       {&PublicConstString::menuScene, &PublicConstString::gameScene, &PublicConstString::rateUsScene}) {
    if (!data_.sceneList().contains(*scene)) {
      problems_.push_back({data_.sceneListFile(), "/scenes",
                           "the scene " + inQuotes(*scene) + " is missing: the game loads it by that name"});
    }
  }
  // Runs only if the game scene was found, so a scene that is missing from the list does not also
  // bring a complaint about its controller.
  if (const LoadedData::File* game = data_.sceneFile(PublicConstString::gameScene)) {
    bool hasController = false;
    for (const ZibGameController* controller : data_.all<ZibGameController>()) {
      // Controllers in other files do not count: the file that holds the controller must be the
      // very same one, compared by address.
      hasController = hasController || data_.fileOf(controller->gameObject()) == game;
    }
    if (!hasController) {
      problems_.push_back({game->path, "/objects", "the game scene has no ZibGameController: nothing runs the game"});
    }
  }
}

// All parts are checked whatever the earlier ones found, so each helper has to cope with empty
// lists and unset references by itself.
void ControllerRules::checkController(const ZibGameController& controller) {
  const platform::GameObject& object = controller.gameObject();
  if (object.tag() != "GameController") {
    problems_.push_back(data_.at(object, "/tag",
                                 "the controller's object must be tagged \"GameController\", not " +
                                     inQuotes(object.tag()) + ": every enemy and pickup reports to that tag"));
  }
  checkLevels(controller);
  checkSpawns(controller);
  checkLanes(controller);
  checkInput(controller);
  checkPlayer(controller);
  checkHud(controller);
  if (!data_.sceneList().contains(controller.mainMenuLevelName)) {
    problems_.push_back(
        data_.at(controller, "mainMenuLevelName",
                 inQuotes(controller.mainMenuLevelName) + " is not a scene of " + data_.sceneListFile()));
  }
  // The level-won screen is needed in any case, while the game-over screen is needed only together
  // with gameOverCanvas; a controller with neither of those two passes.
  if (!controller.gameWonScreen) {
    problems_.push_back(data_.at(controller, "gameWonScreen", "must be set: a won level opens the level-won screen"));
  }
  if (controller.gameOverCanvas && !controller.gameOverScreen) {
    problems_.push_back(data_.at(controller, "gameOverScreen",
                                 "must be set when gameOverCanvas is: a lost run opens the game-over screen"));
  }
}

// Entry 1 is the second in the table, so a table with a single entry, index 0, has nothing for a
// fresh game to play. The entries that do exist are still checked.
void ControllerRules::checkLevels(const ZibGameController& controller) {
  const auto& levels = controller.levels;
  if (levels.size() < 2) {
    problems_.push_back(data_.at(controller, "levels",
                                 "the level table needs at least two entries (a fresh game plays entry 1), it has " +
                                     std::to_string(levels.size())));
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Quorrel::Types::Level& level = levels[i];
    // A level like this can be meant, for instance as a boss fight, so it is a warning and the
    // boss is checked all the same. Both 0 and negative counts are caught.
    if (level.enemyCount < 1) {
      warnings_.push_back(data_.at(controller, indexed("levels", i) + "/enemyCount",
                                   "an enemyCount of " + std::to_string(level.enemyCount) +
                                       " spawns no enemies: a level without a boss is won as soon as it starts"));
    }
    // A boss is optional, and a level without one is finished here.
    if (!level.enemyBoss) continue;
    const std::string field = indexed("levels", i) + "/enemyBoss";
    const platform::GameObject& boss = *level.enemyBoss.root;
    if (!MessageReach::receives(boss, "SetSpeed")) {
      problems_.push_back(data_.at(controller, field,
                                   "the boss template " + inQuotes(level.enemyBoss.name) +
                                       " has no behaviour that receives \"SetSpeed\" (a ZibEnemy)"));
    }
    // Only the first child matters: a "Boss" tag on the second child or on the template's root
    // does not pass. The null test must stay ahead of the tag test, which reads the child.
    const platform::Transform* first = boss.transform().child(0);
    if (first == nullptr) {
      problems_.push_back(data_.at(controller, field,
                                   "the boss template " + inQuotes(level.enemyBoss.name) +
                                       " has no child: its first child must be tagged \"Boss\""));
    } else if (first->gameObject().tag() != "Boss") {
      problems_.push_back(data_.at(controller, field,
                                   "the first child of the boss template " + inQuotes(level.enemyBoss.name) + " (" +
                                       inQuotes(first->gameObject().name()) + ") must be tagged \"Boss\", not " +
                                       inQuotes(first->gameObject().tag())));
    }
  }
}

// Each entry is checked for its weight and its template separately, so a bad weight does not hide
// a missing template.
void ControllerRules::checkSpawns(const ZibGameController& controller) {
  // The sum is 64 bits wide because designers choose the weights freely: two of 2000000000 make
  // 4000000000, more than a 32-bit int holds.
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < controller.spawns.size(); ++i) {
    const Quorrel::Types::Spawn& spawn = controller.spawns[i];
    if (spawn.spawnChance < 0) {
      problems_.push_back(data_.at(controller, indexed("spawns", i) + "/spawnChance",
                                   "a spawn weight cannot be negative (" + std::to_string(spawn.spawnChance) + ")"));
    } else {
      // Negative weights are reported and kept out of the sum, so they cannot cancel good ones: 5,
      // -3 and 0 give one problem and a sum of 5.
      sum += spawn.spawnChance;
    }
    if (!spawn.spawnObject) {
      problems_.push_back(
          data_.at(controller, indexed("spawns", i) + "/spawnObject", "every spawn entry needs a template to clone"));
    } else if (!MessageReach::receives(*spawn.spawnObject.root, "SetSpeed")) {
      problems_.push_back(data_.at(controller, indexed("spawns", i) + "/spawnObject",
                                   "the spawn template " + inQuotes(spawn.spawnObject.name) +
                                       " has no behaviour that receives \"SetSpeed\" (a ZibEnemy or ZibItem)"));
    }
  }
  // An empty spawn list ends up here too, with a sum of 0, as does a list in which all weights are
  // 0. A single entry of weight 0 is fine as long as another one has some.
  if (sum < 1) {
    problems_.push_back(
        data_.at(controller, "spawns", "the spawn weights must sum to at least 1, they sum to " + std::to_string(sum)));
  }
}

void ControllerRules::checkLanes(const ZibGameController& controller) {
  const std::size_t lanes = controller.lanePositions.size();
  // The empty case comes first, since "0 to lanes - 1" in the other message would wrap round to a
  // huge unsigned number. With 3 lanes, a currentLane of 3 is reported with the range 0 to 2. The
  // test for a negative lane comes before the cast for the same reason.
  if (lanes == 0) {
    problems_.push_back(data_.at(controller, "lanePositions", "the game needs at least one lane"));
  } else if (controller.currentLane < 0 || static_cast<std::size_t>(controller.currentLane) >= lanes) {
    problems_.push_back(data_.at(controller, "currentLane",
                                 "the starting lane " + std::to_string(controller.currentLane) + " is not one of the " +
                                     std::to_string(lanes) + " lanes (0 to " + std::to_string(lanes - 1) + ")"));
  }
  // Written as "not above 0" so that a NaN, which fails every comparison, is caught along with 0
  // and negative lengths.
  if (!(controller.laneLength > 0.0f)) {
    problems_.push_back(
        data_.at(controller, "laneLength", "must be above 0: enemies and pickups appear at the far end of the lanes"));
  }
}

// Moving needs an axis, while confirming, pausing and shooting need buttons; the two are looked up
// in different tables, so a button's name in moveButton is a problem even though the input map
// knows it. The message lists the names that would be accepted.
void ControllerRules::checkInput(const ZibGameController& controller) {
  const platform::InputMap& input = data_.inputMap();
  if (!input.axisIndex(controller.moveButton)) {
    problems_.push_back(data_.at(controller, "moveButton",
                                 inQuotes(controller.moveButton) + " is not an axis of " + data_.inputFile() +
                                     " (its axes: " + nameList(input.axes()) + ")"));
  }
  auto button = [&](const std::string& name, const std::string& field) {
    if (input.buttonIndex(name)) return;
    problems_.push_back(data_.at(controller, field,
                                 inQuotes(name) + " is not a button of " + data_.inputFile() +
                                     " (its buttons: " + nameList(input.buttons()) + ")"));
  };
  button(controller.confirmButton, "confirmButton");
  button(controller.pauseButton, "pauseButton");
  // The position is part of the path because it has a meaning of its own: checkPlayer pairs shoot
  // button i with shot template i.
  for (std::size_t i = 0; i < controller.shootButtons.size(); ++i) {
    button(controller.shootButtons[i], indexed("shootButtons", i));
  }
}

// An unset playerObject is let through without a problem. One that is set must at least be able to
// receive "Shoot"; only a ZibPlayer has shot templates to compare with the buttons.
void ControllerRules::checkPlayer(const ZibGameController& controller) {
  if (!controller.playerObject) return;
  const platform::GameObject& player = *controller.playerObject;
  const auto* behaviour = player.getComponent<Quorrel::ZibPlayer>();
  if (behaviour == nullptr) {
    if (!MessageReach::receives(player, "Shoot")) {
      problems_.push_back(data_.at(
          controller, "playerObject",
          "the player " + inQuotes(player.name()) + " has no behaviour that receives \"Shoot\" (a ZibPlayer)"));
    }
    return;
  }
  const auto& shots = behaviour->shotObjects;
  for (std::size_t i = 0; i < controller.shootButtons.size(); ++i) {
    // With 3 shoot buttons and 2 templates, button 2 is reported on the controller, whose list is
    // too long. If template 1 is unset, that is reported on the player, whose slot is empty. The
    // size must be tested first, as the second branch indexes the list. Templates that no button
    // fires are not mentioned.
    if (i >= shots.size()) {
      problems_.push_back(data_.at(controller, indexed("shootButtons", i),
                                   "the shoot button " + inQuotes(controller.shootButtons[i]) + " fires shot type " +
                                       std::to_string(i) + ", but the player " + inQuotes(player.name()) + " has " +
                                       std::to_string(shots.size()) + " shot templates (shotObjects)"));
    } else if (!shots[i]) {
      problems_.push_back(data_.at(
          *behaviour, indexed("shotObjects", i),
          "the shoot button " + inQuotes(controller.shootButtons[i]) + " fires this shot type, which has no template"));
    }
  }
}

void ControllerRules::checkHud(const ZibGameController& controller) {
  // The four counters of the HUD: without one the player never sees that number.
  const std::pair<bool, const char*> counters[] = {
      {static_cast<bool>(controller.scoreUI), "scoreUI"},
      {static_cast<bool>(controller.currentUserLevelUI), "currentUserLevelUI"},
      {static_cast<bool>(controller.diamondNumberUI), "diamondNumberUI"},
      {static_cast<bool>(controller.coinNumberUI), "coinNumberUI"}};
  // Each counter is turned into a flag and a field name beforehand, so one loop reports all that
  // are missing instead of stopping at the first.
  for (const auto& [present, field] : counters) {
    if (!present) {
      problems_.push_back(data_.at(controller, field, "must be set: the HUD shows its number in this RichText"));
    }
  }
  // From here on the fields are optional: leaving one unset is no problem, but an object that is
  // set and lacks the part the controller writes to is one, because nothing would appear on
  // screen.
  if (controller.progressCanvas && controller.progressCanvas->getComponent<platform::Image>() == nullptr) {
    problems_.push_back(data_.at(
        controller, "progressCanvas",
        inQuotes(controller.progressCanvas->name()) + " has no Image to fill: the kill progress is never shown"));
  }
  if (controller.scoreText && controller.scoreText->getComponent<platform::Text>() == nullptr) {
    problems_.push_back(
        data_.at(controller, "scoreText",
                 inQuotes(controller.scoreText->name()) + " has no Text: the score is never shown there"));
  }
  // childLabel gives null both when the child is absent and when it has no Text, so the one
  // message has to cover both. The child is found by its name, which means that renaming it breaks
  // the banner.
  if (controller.levelUpCanvas && childLabel(*controller.levelUpCanvas, "Text") == nullptr) {
    problems_.push_back(
        data_.at(controller, "levelUpCanvas",
                 inQuotes(controller.levelUpCanvas->name()) +
                     " has no child \"Text\" with a Text: the level banner cannot show the level's name"));
  }
  if (controller.gameOverCanvas && childLabel(*controller.gameOverCanvas, "TextHighScore") == nullptr) {
    problems_.push_back(data_.at(controller, "gameOverCanvas",
                                 inQuotes(controller.gameOverCanvas->name()) +
                                     " has no child \"TextHighScore\" with a Text: the high score is never shown"));
  }
  // This is a template and not an object in the scene, so the label is looked up under the
  // template's root.
  if (controller.bonusEffect && childLabel(*controller.bonusEffect.root, "Text") == nullptr) {
    problems_.push_back(data_.at(controller, "bonusEffect",
                                 "the bonus popup " + inQuotes(controller.bonusEffect.name) +
                                     " has no child \"Text\" with a Text: it cannot show the points"));
  }
}

// The screens use these references without testing them, so an unset one has to be found before
// the game runs. Every screen in the loaded data is checked, and each missing field is a problem
// of its own.
void ControllerRules::checkScreens() {
  auto required = [&](const platform::Component& screen, bool present, const char* field, const char* what) {
    if (!present) problems_.push_back(data_.at(screen, field, std::string("must be set: ") + what));
  };
  for (const GameWonScript* screen : data_.all<GameWonScript>()) {
    const char* why = "the level-won screen uses it without a test";
    required(*screen, static_cast<bool>(screen->pointsText), "pointsText", why);
    required(*screen, static_cast<bool>(screen->audS), "audS", why);
    required(*screen, static_cast<bool>(screen->coinReward), "coinReward", why);
    required(*screen, static_cast<bool>(screen->coinRewardBtn), "coinRewardBtn", why);
    required(*screen, static_cast<bool>(screen->highScore), "highScore", why);
    required(*screen, static_cast<bool>(screen->parent), "parent", why);
    // An unset parent was reported just above, and looking into it here would follow a null
    // reference.
    if (screen->parent) {
      // Setup shows the first child of the layout's second child.
      const platform::Transform* second = screen->parent->transform().child(1);
      // Indexes start at 0, so child(1) is the second child and child(0) below it is its first. A
      // layout with one child fails on the first test, which also keeps the second from reading
      // through null.
      if (second == nullptr || second->child(0) == nullptr) {
        problems_.push_back(
            data_.at(*screen, "parent",
                     inQuotes(screen->parent->name()) +
                         " needs a second child with a child of its own: the level-won screen shows it"));
      }
    }
  }
  // The points label is the one field this screen must have; other fields are not checked here.
  for (const GameOverScript* screen : data_.all<GameOverScript>()) {
    required(*screen, static_cast<bool>(screen->pointsText), "pointsText",
             "the game-over screen uses it without a test");
  }
  for (const MainMenuScript* menu : data_.all<MainMenuScript>()) {
    const char* why = "the menu writes into it without a test";
    required(*menu, static_cast<bool>(menu->diamondNumber), "diamondNumber", why);
    required(*menu, static_cast<bool>(menu->coinNumber), "coinNumber", why);
    required(*menu, static_cast<bool>(menu->userScore), "userScore", why);
  }
}
