// `lanefire --validate`: the shipped data passes, and copies of it broken in one place each fail with the
// problem named at its file and JSON path. The breakages find what they break by its kind (the controller,
// the first enemy template, a zone aimed at the controller), so they follow the data as it grows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LoadContext.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "session/GameTypes.hpp"
#include "support/RunProgram.hpp"
#include "validate/DataValidator.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A copy of the shipped data in a folder of this test process (tests run in parallel).
class DataCopy {
 public:
  // The folder is named by the process id alone, so two copies alive at once in one process would
  // share it. A test holds one copy at a time and makes its changes one after another in that.
  DataCopy() : path_(fs::path(::testing::TempDir()) / ("lanefire-validate-" + std::to_string(::getpid()))) {
    // An earlier process with the same id may have left a folder behind. The copy below is not
    // told to overwrite, so it would throw on the first file that already exists.
    fs::remove_all(path_);
    fs::copy(LANEFIRE_DATA_DIR, path_, fs::copy_options::recursive);
  }
  // The destructor deletes the folder, so a second owner would take the files away from the first.
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;
  ~DataCopy() {
    // The overload with an error code does not throw for a file system error, which would end the
    // process if it left a destructor.
    std::error_code error;
    fs::remove_all(path_, error);
  }

  std::string path() const { return path_.string(); }
  std::string path(const std::string& file) const { return (path_ / file).string(); }

  Json read(const std::string& file) const {
    std::ifstream in(path(file));
    // Throws when the file is missing or is not JSON, so a test cannot go on with an empty
    // document. A file already broken by writeText cannot be read back this way.
    return Json::parse(in);
  }
  // The document is written anew with an indent of one space. The keys of an object come out
  // sorted, while the order of a list is kept, which matters for components, levels and spawns.
  void write(const std::string& file, const Json& document) const { writeText(file, document.dump(1)); }
  // The stream is a temporary, closed at the end of the statement, so the whole text is in the
  // file before the validator is started. The old content is replaced.
  void writeText(const std::string& file, const std::string& text) const { std::ofstream(path(file)) << text; }
  // Reads, changes and writes back one file. If `change` throws because the data lacks what it
  // looks for, the write is not reached and the file stays as it was.
  void edit(const std::string& file, const std::function<void(Json&)>& change) const {
    Json document = read(file);
    change(document);
    write(file, document);
  }
  void remove(const std::string& file) const { fs::remove(path(file)); }

  // Every JSON file of the copy, relative to it, in a stable order.
  std::vector<std::string> jsonFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") {
        files.push_back(fs::relative(entry.path(), path_).string());
      }
    }
    // A directory is walked in no promised order. Sorting makes the searches for "the first
    // template" or "the first clip" choose the same file on each run.
    std::sort(files.begin(), files.end());
    return files;
  }

 private:
  fs::path path_;
};

// --- Finding what to break, by kind -------------------------------------------------------------------

// Calls `visit` for every object of a scene document ({"objects": [...]}) or a template (one object).
void eachObject(Json& node, const std::function<void(Json&)>& visit) {
  // A scene is told from a template by its "objects" list. The list itself is not visited, just
  // the objects in it.
  if (node.is_object() && node.contains("objects")) {
    for (Json& object : node["objects"]) eachObject(object, visit);
    return;
  }
  // The parent is visited before its children, so "first" in the searches below means first in
  // document order from the top down. The children are looked up after the visit, so a visitor may
  // change them.
  visit(node);
  if (node.contains("children")) {
    for (Json& child : node["children"]) eachObject(child, visit);
  }
}

// Returns the first component of that type on this object alone, without its children, or null.
// The pointer goes into the document, so adding or removing components can make it dangle.
Json* componentOf(Json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (Json& component : object["components"]) {
    if (component.value("type", "") == type) return &component;
  }
  return nullptr;
}

// The first object of the document with a component of `type` matching `where`.
Json& objectWith(
    Json& document, const std::string& type,
    const std::function<bool(const Json&)>& where = [](const Json&) { return true; }) {
  Json* found = nullptr;
  eachObject(document, [&](Json& object) {
    // The condition is tried on the object's first component of the type. A second one of the same
    // type on the same object is not looked at.
    Json* component = componentOf(object, type);
    // The walk has no early end, so the null test is what keeps the first match from being
    // replaced by a later one.
    if (found == nullptr && component != nullptr && where(*component)) found = &object;
  });
  // Failing here matters: if the data no longer held the object, a breakage would change nothing
  // and its test would report a missing problem instead of the real cause.
  if (found == nullptr) throw std::runtime_error("the data has no object with a " + type + " as this test needs");
  return *found;
}

Json& component(
    Json& document, const std::string& type,
    const std::function<bool(const Json&)>& where = [](const Json&) { return true; }) {
  // The dereference cannot meet null, as objectWith returns an object that has such a component or
  // throws. Both look at the first component of the type, so this is the very one that `where`
  // accepted.
  return *componentOf(objectWith(document, type, where), type);
}

// Finds the object that a {"ref": name} points at, which lets a breakage follow a reference from
// the controller to its target. With several objects of one name the first in document order is
// returned.
Json& objectNamed(Json& document, const std::string& name) {
  Json* found = nullptr;
  eachObject(document, [&](Json& object) {
    if (found == nullptr && object.value("name", "") == name) found = &object;
  });
  if (found == nullptr) throw std::runtime_error("the data has no object named " + name);
  return *found;
}

void removeComponent(Json& object, const std::string& type) {
  // On an object without components this adds a null entry, whose size is 0, so the loop is
  // skipped and the throw below is reached.
  Json& components = object["components"];
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i].value("type", "") == type) {
      components.erase(i);
      // Erasing shifts the later components down by one, so the loop stops here. One component
      // goes, even if the object has two of the type.
      return;
    }
  }
  throw std::runtime_error("no " + type + " to remove");
}

// Leaves out every reference to an object of the same file ({"ref": …} becomes null).
void dropReferences(Json& value) {
  if (value.is_object()) {
    // The size test makes sure that the object is a reference and nothing else. An object that has
    // a "ref" key beside other keys is searched like the rest.
    if (value.size() == 1 && value.contains("ref")) {
      value = nullptr;
      // The value is null now and no longer an object, so there is nothing left to go into.
      return;
    }
    for (auto& [key, item] : value.items()) dropReferences(item);
  } else if (value.is_array()) {
    for (Json& item : value) dropReferences(item);
  }
}

// Both are relative to the data folder and spelled as jsonFiles() returns them, so they can be
// compared with its entries as well as passed to edit().
const char* kGame = "scenes/GameScreen.json";
const char* kMenu = "scenes/MenuScreen.json";

// Changes the first ZibGameController of the game scene and writes the scene back. The `change`
// function gets the component, not the object that carries it.
void editController(const DataCopy& data, const std::function<void(Json&)>& change) {
  data.edit(kGame, [&](Json& scene) { change(component(scene, "ZibGameController")); });
}

// The first template (in name order) whose root carries a component of `type`.
std::string templateWith(const DataCopy& data, const std::string& type) {
  std::vector<std::string> files = data.jsonFiles();
  for (const std::string& file : files) {
    // rfind with position 0 can match at the start of the string and nowhere else, so this asks
    // whether the path begins with the folder. The same test is used throughout the file.
    if (file.rfind("templates/", 0) != 0) continue;
    Json root = data.read(file);
    // A template document is its root object, so it can be passed as it is. A component on a child
    // does not count.
    if (componentOf(root, type) != nullptr) return file;
  }
  throw std::runtime_error("the data has no template with a " + type);
}

// The name of a file without folder and extension ("templates/EnemyGrunt.json" -> "EnemyGrunt").
std::string stem(const std::string& file) { return fs::path(file).stem().string(); }

// The first template in the controller's spawn table whose root carries a ZibEnemy: an enemy that is
// spawned, so the contact rules apply to it.
std::string spawnedEnemy(const DataCopy& data) {
  Json scene = data.read(kGame);
  // Goes by the order of the spawn table, not by file name, so the result can differ from that of
  // templateWith.
  for (const Json& spawn : component(scene, "ZibGameController")["spawns"]) {
    // An entry with no template has no name to read below, so it is passed over.
    if (!spawn.contains("spawnObject") || spawn["spawnObject"].is_null()) continue;
    // Data names a template without folder and extension, so "EnemyGrunt" becomes
    // "templates/EnemyGrunt.json".
    std::string file = "templates/" + spawn["spawnObject"]["template"].get<std::string>() + ".json";
    Json root = data.read(file);
    if (componentOf(root, "ZibEnemy") != nullptr) return file;
  }
  throw std::runtime_error("the spawn table has no enemy");
}

std::string firstShot(const DataCopy& data) {
  Json scene = data.read(kGame);
  // The first entry of the shotObjects of the scene's first ZibPlayer, turned from a bare template
  // name into a path in the copy. Changing this file leaves the reference to it intact.
  return "templates/" + component(scene, "ZibPlayer")["shotObjects"][0]["template"].get<std::string>() + ".json";
}

// --- The table ---------------------------------------------------------------------------------------

struct Breakage {
  // Also the last part of the test's name, so it has to be unique in the whole table and made of
  // letters, digits and underscores.
  const char* name;
  // Changes a fresh copy of the shipped data and should leave one thing wrong in it. It may throw
  // when the data has nothing of the kind to break.
  std::function<void(const DataCopy&)> breakIt;
  // The expected problem: a line naming `file` (a path ending, e.g. "GameScreen.json", or computed from the
  // copy) and containing `problem` (a JSON path ending and the words).
  std::function<std::string(const DataCopy&)> file;
  // Matched as a part of the line, so an index that depends on the data can be left out, as in
  // "/spawnObject: every spawn entry". A leading ": /" ties the text to the start of the JSON
  // path.
  std::string problem;
};

// Wraps a fixed name in the type of Breakage::file. The same field can then hold spawnedEnemy or
// firstShot, which have to read the copy to know their file.
std::function<std::string(const DataCopy&)> fileNamed(const std::string& name) {
  return [name](const DataCopy&) { return name; };
}

// GoogleTest finds this by the argument's type and uses it in failure messages. Without it a
// Breakage would be shown as raw bytes.
void PrintTo(const Breakage& breakage, std::ostream* out) { *out << breakage.name; }

bool hasLine(const std::string& output, const std::string& file, const std::string& problem) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The first ": /" parts the file from its JSON path. In "/tmp/d/scenes/GameScreen.json:
    // /levels: the level table…" the file is what ends in "GameScreen.json" and the search for the
    // problem starts at ": /levels". A line marked "warning: " before an absolute path is cut
    // right after the marker, so a warning does not pass for a problem.
    const auto colon = line.find(": /");
    if (colon == std::string::npos) continue;
    const std::string where = line.substr(0, colon);
    // Tests whether the path ends in `file`. The sizes are compared first because the subtraction
    // is unsigned and would wrap round for a path shorter than `file`.
    if (where.size() >= file.size() && where.compare(where.size() - file.size(), file.size(), file) == 0 &&
        line.find(problem, colon) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class BrokenDataTest : public ::testing::TestWithParam<Breakage> {};

// Breaks a copy, runs the real program on it and reads its output. Further problems in the output
// do not matter, as long as one line names both the file and the problem.
TEST_P(BrokenDataTest, FailsWithTheProblemAtItsFileAndPath) {
  const Breakage& breakage = GetParam();
  DataCopy data;
  breakage.breakIt(data);
  // Worked out after the break, so a breakage that expects spawnedEnemy must leave the spawn entry
  // and the ZibEnemy in place, or another file would be expected.
  const std::string file = breakage.file(data);
  testsupport::ProgramResult result = testsupport::runProgram({"--validate", "--data", data.path()});
  // Status 1 is the program's own answer for data with problems. A crash would come back from
  // runProgram as 128 plus the signal number, so it cannot pass for a reported problem.
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_TRUE(hasLine(result.output, file, breakage.problem))
      << "expected a line naming " << file << " with: " << breakage.problem << "\n"
      << result.output;
}

// Faults of reading: text that is no JSON, a missing file, unknown fields and names, references to
// nothing and values of the wrong kind. The later groups break rules about what well-formed data
// means to the game.
std::vector<Breakage> loadBreakages() {
  return {
      {"SceneIsNotJson", [](const DataCopy& d) { d.writeText(kGame, "{\"objects\": ["); }, fileNamed("GameScreen.json"),
       ": /: invalid JSON at line 1"},
      {"SceneFileMissing", [](const DataCopy& d) { d.remove("scenes/RateUsScreen.json"); },
       fileNamed("RateUsScreen.json"), ": /: cannot open the file"},
      {"UnknownField",
       [](const DataCopy& d) { d.edit(spawnedEnemy(d), [](Json& t) { component(t, "ZibEnemy")["helth"] = 3; }); },
       spawnedEnemy, "/helth: unknown field \"helth\" of ZibEnemy"},
      {"UnknownClip",
       [](const DataCopy& d) {
         // The double braces build an object with one key, {"clip": "moonwalk"}, which is how data
         // refers to a clip.
         d.edit(spawnedEnemy(d), [](Json& t) { component(t, "ZibEnemy")["moveAnimation"] = {{"clip", "moonwalk"}}; });
       },
       spawnedEnemy, "/moveAnimation: no clip named \"moonwalk\""},
      {"UnknownLayer", [](const DataCopy& d) { d.edit(spawnedEnemy(d), [](Json& t) { t["layer"] = "Enemies"; }); },
       spawnedEnemy, "/layer: unknown layer \"Enemies\""},
      {"DanglingReference",
       [](const DataCopy& d) { editController(d, [](Json& c) {
                                 // The reference is well formed and names an object that the scene
                                 // does not have.
                                 c["playerObject"] = {{"ref", "Nobody"}};
                               }); },
       fileNamed("GameScreen.json"), "/playerObject: dangling reference: no object \"Nobody\""},
      {"BrokenClipFile",
       [](const DataCopy& d) {
         // Which clip is broken makes no difference, so the first by name is taken. The expected
         // file is therefore just ".json", and the words about the wrap mode are what identify the
         // problem.
         for (const std::string& file : d.jsonFiles()) {
           if (file.rfind("clips/", 0) == 0) {
             d.writeText(file, R"({"wrap": "sideways"})");
             return;
           }
         }
         throw std::runtime_error("no clip");
       },
       fileNamed(".json"), "/wrap: unknown wrap mode \"sideways\""},
      {"BrokenSoundRecipe", [](const DataCopy& d) { d.writeText("sounds/click.json", R"({"duration": 0.1})"); },
       fileNamed("click.json"), ": /: a recipe needs \"layers\""},
      {"OneSidedLayerMatrix",
       [](const DataCopy& d) {
         // Takes "Enemy" out of the list of "Shot" and leaves "Shot" in the list of "Enemy", so
         // the two sides disagree. It relies on the shipped list of "Shot" holding "Enemy".
         d.edit("physics.json", [](Json& p) {
           Json& shot = p["collisions"]["Shot"];
           shot.erase(std::find(shot.begin(), shot.end(), "Enemy"));
         });
       },
       fileNamed("physics.json"), "\"Enemy\" touches \"Shot\" but \"Shot\" does not list \"Enemy\""},
      {"UnknownKey",
       [](const DataCopy& d) {
         // Three levels of braces build a list with one object in it, [{"key": "LeftCtrll"}]. That
         // is why the expected path has a 0 between the button and the key.
         d.edit("input.json", [](Json& i) { i["buttons"]["Fire1"] = {{{"key", "LeftCtrll"}}}; });
       },
       fileNamed("input.json"), "/buttons/Fire1/0/key: unknown key \"LeftCtrll\""},
      {"AdsNotANumber", [](const DataCopy& d) { d.edit("ads.json", [](Json& a) { a["setupFrames"] = "soon"; }); },
       fileNamed("ads.json"), "/setupFrames: expected a whole number"},
      {"AppWithoutGameId", [](const DataCopy& d) { d.edit("app.json", [](Json& a) { a.erase("gameId"); }); },
       fileNamed("app.json"), "/gameId: missing"},
  };
}

// Rules about the controller: its tables, its buttons and axes, its lanes and the screens it
// refers to. The data still loads as JSON with known fields, so it is the rule that has to find
// the fault.
std::vector<Breakage> controllerBreakages() {
  auto controller = [](std::function<void(Json&)> change) {
    // `change` is captured by value because the function built here is stored in the table and
    // runs long after this one has returned. A reference to the parameter would dangle by then.
    return [change](const DataCopy& d) { editController(d, change); };
  };
  const auto game = fileNamed("GameScreen.json");
  return {
      {"OneLevel", controller([](Json& c) { c["levels"] = Json::array({c["levels"][0]}); }), game,
       "/levels: the level table needs at least two entries (a fresh game plays entry 1), it has 1"},
      {"WeightsSumToZero", controller([](Json& c) {
         // A single weight of 0 is legal, as SpawnEntryWeighedOut shows further down. It is the
         // sum over the table that must reach 1, so the whole table has to be zeroed.
         for (Json& spawn : c["spawns"]) spawn["spawnChance"] = 0;
       }),
       game, "/spawns: the spawn weights must sum to at least 1, they sum to 0"},
      {"NegativeWeight", controller([](Json& c) { c["spawns"][0]["spawnChance"] = -2; }), game,
       "/spawns/0/spawnChance: a spawn weight cannot be negative (-2)"},
      {"SpawnWithoutTemplate", controller([](Json& c) {
         // Appended at the end, so its index depends on how long the shipped table is. The
         // expected path therefore starts at "/spawnObject" and gives no index.
         c["spawns"].push_back({{"spawnChance", 1}});
       }),
       game, "/spawnObject: every spawn entry needs a template to clone"},
      {"SpawnThatCannotBeSped",
       [](const DataCopy& d) {
         // A template that exists but is of the wrong kind, so the reference resolves and the
         // complaint has to come from the rule about spawned objects. Looking it up by component
         // keeps the test free of file names.
         const std::string effect = stem(templateWith(d, "ZibRemoveAfterTime"));
         editController(d, [&](Json& c) { c["spawns"][0]["spawnObject"] = {{"template", effect}}; });
       },
       game, "/spawns/0/spawnObject: the spawn template"},
      {"BossNotAnEnemy",
       [](const DataCopy& d) {
         // As above, a template that exists and is no enemy, this time as the boss of the second
         // level.
         const std::string effect = stem(templateWith(d, "ZibRemoveAfterTime"));
         editController(d, [&](Json& c) { c["levels"][1]["enemyBoss"] = {{"template", effect}}; });
       },
       game, "/levels/1/enemyBoss: the boss template"},
      {"BossUntagged",
       [](const DataCopy& d) {
         // The tag is changed in the boss's own template, but the problem is expected at the game
         // scene, where a level names that boss.
         for (const std::string& file : d.jsonFiles()) {
           if (file.rfind("templates/", 0) != 0) continue;
           Json root = d.read(file);
           // The emptiness test has to come before the access to child 0, which is where the tag
           // is looked for.
           if (root.contains("children") && !root["children"].empty() &&
               root["children"][0].value("tag", "") == "Boss") {
             root["children"][0]["tag"] = "Untagged";
             d.write(file, root);
             return;
           }
         }
         throw std::runtime_error("no boss template");
       },
       game, "must be tagged \"Boss\", not \"Untagged\""},
      {"UnknownShootButton", controller([](Json& c) { c["shootButtons"][0] = "Fire9"; }), game,
       "/shootButtons/0: \"Fire9\" is not a button of"},
      {"UnknownMoveAxis", controller([](Json& c) { c["moveButton"] = "Sideways"; }), game,
       "/moveButton: \"Sideways\" is not an axis of"},
      {"PauseButtonIsAnAxis", controller([](Json& c) { c["pauseButton"] = "Horizontal"; }), game,
       "/pauseButton: \"Horizontal\" is not a button of"},
      {"MoreShootButtonsThanShots",
       [](const DataCopy& d) {
         Json scene = d.read(kGame);
         const std::size_t shots = component(scene, "ZibPlayer")["shotObjects"].size();
         // The loop runs up to and including `shots`, so there is one button more than there are
         // shots: with 3 shot templates it adds 4 buttons. Repeating one button name leaves the
         // count as the thing that is wrong.
         editController(d, [&](Json& c) {
           c["shootButtons"] = Json::array();
           for (std::size_t i = 0; i <= shots; ++i) c["shootButtons"].push_back("Fire1");
         });
       },
       game, "shot templates (shotObjects)"},
      {"MenuSceneUnknown", controller([](Json& c) { c["mainMenuLevelName"] = "CS_StartMenu"; }), game,
       "/mainMenuLevelName: \"CS_StartMenu\" is not a scene of"},
      {"NoLanes", controller([](Json& c) { c["lanePositions"] = Json::array(); }), game,
       "/lanePositions: the game needs at least one lane"},
      {"StartingLaneOutside", controller([](Json& c) { c["currentLane"] = 40; }), game,
       "/currentLane: the starting lane 40 is not one of the"},
      {"NoFarEnd", controller([](Json& c) { c["laneLength"] = 0; }), game, "/laneLength: must be above 0"},
      {"NoWonScreen", controller([](Json& c) { c["gameWonScreen"] = nullptr; }), game,
       "/gameWonScreen: must be set: a won level opens the level-won screen"},
      {"ControllerUntagged",
       [](const DataCopy& d) { d.edit(kGame, [](Json& s) { objectWith(s, "ZibGameController")["tag"] = "Boss"; }); },
       game, "/tag: the controller's object must be tagged \"GameController\", not \"Boss\""},
      {"StageCounterUnset", controller([](Json& c) { c["currentUserLevelUI"] = nullptr; }), game,
       "/currentUserLevelUI: must be set: the HUD shows its number in this RichText"},
      {"ProgressWithoutImage",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) {
           // The controller's reference gives the object's name, so the breakage still finds the
           // right object after it is renamed in the data.
           const std::string name = component(s, "ZibGameController")["progressCanvas"]["ref"].get<std::string>();
           removeComponent(objectNamed(s, name), "Image");
         });
       },
       game, "/progressCanvas: "},
      {"BannerWithoutText",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) {
           const std::string name = component(s, "ZibGameController")["levelUpCanvas"]["ref"].get<std::string>();
           // The child keeps its Text component and loses its name, which shows that the banner's
           // text is looked up by the child's name. The search covers direct children and goes no
           // deeper.
           for (Json& child : objectNamed(s, name)["children"]) {
             if (child.value("name", "") == "Text") child["name"] = "Title";
           }
         });
       },
       game, "has no child \"Text\" with a Text: the level banner cannot show the level's name"},
      {"WonScreenWithoutLayout",
       [](const DataCopy& d) { d.edit(kGame, [](Json& s) { component(s, "GameWonScript")["parent"] = nullptr; }); },
       game, "/parent: must be set: the level-won screen uses it without a test"},
      {"MenuWithoutScoreLabel",
       [](const DataCopy& d) { d.edit(kMenu, [](Json& s) { component(s, "MainMenuScript")["userScore"] = nullptr; }); },
       fileNamed("MenuScreen.json"), "/userScore: must be set"},
      {"SceneListWithoutRateUs",
       [](const DataCopy& d) {
         // The scene's file stays on disk and just its entry in the list goes. SceneFileMissing is
         // the opposite case, where the list is left alone and the file is removed.
         d.edit("scenes.json", [](Json& l) {
           Json& scenes = l["scenes"];
           scenes.erase(std::find(scenes.begin(), scenes.end(), "RateUsScreen"));
         });
       },
       fileNamed("scenes.json"), ": /scenes: the scene \"RateUsScreen\" is missing"},
      {"GameSceneWithoutController",
       [](const DataCopy& d) {
         // The object itself stays in the scene, so references to it by name still resolve and the
         // missing component is what remains to be reported.
         d.edit(kGame, [](Json& s) {
           Json& object = objectWith(s, "ZibGameController");
           removeComponent(object, "ZibGameController");
         });
       },
       game, ": /objects: the game scene has no ZibGameController"},
  };
}

// Rules about the objects in play: enemies, shots, the player and trigger zones. Several need two
// files to judge, such as a shot's layer against an enemy's, so the file reported may not be the
// one that was changed.
std::vector<Breakage> actorBreakages() {
  const auto game = fileNamed("GameScreen.json");
  return {
      {"EnemyWithoutChild",
       [](const DataCopy& d) {
         d.edit(spawnedEnemy(d), [](Json& t) {
           t.erase("children");
           // References to the children just erased would point at nothing and be a problem of
           // another kind. Making them null leaves the missing child as the fault.
           dropReferences(t);
         });
       },
       spawnedEnemy, ": /children: an enemy needs a child object"},
      {"EnemyWithoutAnimationPlayer",
       [](const DataCopy& d) { d.edit(spawnedEnemy(d), [](Json& t) { removeComponent(t, "AnimationPlayer"); }); },
       spawnedEnemy, "it never ends its spawn and never walks"},
      {"EnemyWithoutCollider",
       [](const DataCopy& d) { d.edit(spawnedEnemy(d), [](Json& t) { removeComponent(t, "Collider"); }); },
       spawnedEnemy, "the enemy has no Collider on its own object"},
      {"EnemyOutOfReach",
       [](const DataCopy& d) {
         // The tag is a legal string, but nothing in the scene that could be touched carries it.
         d.edit(spawnedEnemy(d), [](Json& t) { component(t, "ZibEnemy")["touchTargetTag"] = "Hero"; });
       },
       spawnedEnemy, "/touchTargetTag: no object of \"GameScreen\" with a Collider is tagged \"Hero\""},
      {"ShotHitsItsShooter", [](const DataCopy& d) { d.edit(firstShot(d), [](Json& t) { t["layer"] = "Default"; }); },
       firstShot, ": /layer: the shot"},
      {"ShotPassesThroughEnemies",
       [](const DataCopy& d) { d.edit(spawnedEnemy(d), [](Json& t) { t["layer"] = "Debris"; }); }, game,
       "can never hit the enemy"},
      {"ShotWithoutBody",
       [](const DataCopy& d) { d.edit(firstShot(d), [](Json& t) { removeComponent(t, "RigidBody"); }); }, game,
       "has no RigidBody: the player cannot send it down the lanes"},
      {"PlayerImmortal",
       [](const DataCopy& d) {
         // The rule looks for anything at all that can kill the player, so each source has to go:
         // the touch functions in the templates and those in the game scene. Leaving a single
         // "Die" entry would make the data valid again.
         for (const std::string& file : d.jsonFiles()) {
           if (file.rfind("templates/", 0) != 0 && file != kGame) continue;
           d.edit(file, [](Json& document) {
             eachObject(document, [](Json& object) {
               // The three component types whose touchFunctions are searched for "Die" here. A new
               // type that can send it has to be added, or this breakage stops breaking the data.
               for (const char* type : {"ZibEnemy", "ZibItem", "ZibTriggerFunction"}) {
                 Json* behaviour = componentOf(object, type);
                 if (behaviour == nullptr || !behaviour->contains("touchFunctions")) continue;
                 // The entries to keep are gathered in a new list that then replaces the old one,
                 // so nothing is erased from a list while it is being walked.
                 Json kept = Json::array();
                 for (const Json& entry : (*behaviour)["touchFunctions"]) {
                   // An entry that leaves functionName out is read as "ChangeScore" and is kept.
                   if (entry.value("functionName", "ChangeScore") != "Die") kept.push_back(entry);
                 }
                 (*behaviour)["touchFunctions"] = kept;
               }
             });
           });
         }
       },
       game, "/playerObject: nothing can kill the player"},
      {"SoundSourceWithoutPlayer",
       [](const DataCopy& d) {
         d.edit(spawnedEnemy(d), [](Json& t) { component(t, "ZibEnemy")["soundSourceTag"] = "Speaker"; });
       },
       spawnedEnemy, "/soundSourceTag: no object tagged \"Speaker\" has an AudioPlayer to play"},
      {"ZoneTagNobodyCarries",
       [](const DataCopy& d) {
         // Changes the first tag of the list and leaves the others, so the expected path ends in
         // index 0.
         d.edit(kGame, [](Json& s) { component(s, "ZibTriggerFunction")["touchTargetTags"][0] = "Nobody"; });
       },
       game, "/touchTargetTags/0: nothing with a Collider is tagged \"Nobody\""},
  };
}

// A zone whose touch function goes to the controller by its tag.
bool aimedAtController(const Json& zone) {
  if (!zone.contains("touchFunctions")) return false;
  for (const Json& entry : zone["touchFunctions"]) {
    // An entry without a targetTag counts as aimed at the controller, as the fallback is that very
    // tag.
    if (entry.value("targetTag", "GameController") == "GameController") return true;
  }
  return false;
}

// Returns the entry itself, so that a breakage can change its tag or its function name. The test
// on the tag has to stay the same as in aimedAtController: the zone was chosen because it has such
// an entry, so the loop finds one and the throw is not reached.
Json& entryAimedAtController(Json& scene) {
  for (Json& entry : component(scene, "ZibTriggerFunction", aimedAtController)["touchFunctions"]) {
    if (entry.value("targetTag", "GameController") == "GameController") return entry;
  }
  throw std::runtime_error("unreachable");
}

// Faults in what objects send each other. The cases keep apart a message that nothing receives,
// one that some type receives but not the target, a tag that nobody carries and an argument that
// does not fit.
std::vector<Breakage> messageBreakages() {
  const auto game = fileNamed("GameScreen.json");
  auto buttonWith = [](const char* message) {
    // Makes a condition for component(), which then finds a button by the message it sends. The
    // pointer is copied into the function and points at a string literal, so it stays valid.
    return [message](const Json& button) { return button.value("message", "") == message; };
  };
  return {
      {"TouchFunctionTypo",
       [](const DataCopy& d) {
         d.edit(spawnedEnemy(d),
                [](Json& t) { component(t, "ZibEnemy")["touchFunctions"][0]["functionName"] = "Dye"; });
       },
       spawnedEnemy,
       "/touchFunctions/0/functionName: \"Dye\" is a message no behaviour receives (did you mean \"Die\"?)"},
      {"TouchTargetDoesNotReceive",
       [](const DataCopy& d) {
         d.edit(spawnedEnemy(d), [](Json& t) {
           Json& entry = component(t, "ZibEnemy")["touchFunctions"][0];
           // "ResetStreak" is a real message, so this is not the typo case: the receiver is wrong.
           // The entry says "TouchTarget" while the expected line says "Player", so the check puts
           // the tag that the enemy touches in its place.
           entry["functionName"] = "ResetStreak";
           entry["targetTag"] = "TouchTarget";
         });
       },
       spawnedEnemy, "/functionName: no behaviour on the objects tagged \"Player\" receives \"ResetStreak\""},
      {"TouchFunctionTagNobodyCarries",
       [](const DataCopy& d) {
         // One letter short of the real tag. The entry is found by its old tag before the new one
         // is assigned.
         d.edit(kGame, [](Json& s) { entryAimedAtController(s)["targetTag"] = "GameControler"; });
       },
       game, "/targetTag: no object is tagged \"GameControler\""},
      {"ControllerDoesNotReceive",
       [](const DataCopy& d) { d.edit(kGame, [](Json& s) { entryAimedAtController(s)["functionName"] = "Shoot"; }); },
       game, "/functionName: no behaviour on the objects tagged \"GameController\" receives \"Shoot\""},
      {"ButtonMessageTypo",
       [buttonWith](const DataCopy& d) {
         // The button is found by the correct message and then given the wrong one. The distance
         // is one letter, close enough for the suggestion in the expected line.
         d.edit(kGame, [&](Json& s) { component(s, "Button", buttonWith("Unpause"))["message"] = "Unpaus"; });
       },
       game, "/message: \"Unpaus\" is a message no behaviour receives (did you mean \"Unpause\"?)"},
      {"ButtonMessageOfAMegabyte",
       [buttonWith](const DataCopy& d) {
         d.edit(kGame, [&](Json& s) {
           // A million characters must not flood the report. The expected line quotes the first
           // 60, then an ellipsis and the full size of 1000000 bytes.
           component(s, "Button", buttonWith("Unpause"))["message"] = std::string(1'000'000, 'x');
         });
       },
       game, "/message: \"" + std::string(60, 'x') + "…\" (1000000 bytes) is a message no behaviour receives"},
      {"ButtonWithoutArgument",
       [buttonWith](const DataCopy& d) {
         // "Pause" takes a whole number. A null argument means that none is sent, which is another
         // fault than an argument of the wrong type.
         d.edit(kGame, [&](Json& s) { component(s, "Button", buttonWith("Pause"))["argument"] = nullptr; });
       },
       game, "takes a whole number, but no argument is sent"},
      {"OnScreenShotTypeOutside",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) {
           // The component is chosen by the function it sends, since its parameter is a shot type
           // just when that function is "Shoot".
           component(s, "ZibButtonFunction",
                     [](const Json& f) { return f.value("mouseDownFunction", "") == "Shoot"; })["parameter"] = 7;
         });
       },
       game, "/parameter: shot type 7 has no template in the shotObjects of"},
      {"ButtonFunctionTargetMissing",
       [](const DataCopy& d) {
         // Here the tag of the receiver is wrong, not the message, so the expected line says that
         // the button sends nothing.
         d.edit(kGame, [](Json& s) { component(s, "ZibButtonFunction")["targetTag"] = "Nobody"; });
       },
       game, "/targetTag: no object of the scene is tagged \"Nobody\": the button sends nothing"},
      {"ToggleNeverPressed",
       [](const DataCopy& d) {
         // The toggle itself stays whole. What goes is the Button beside it, which is what would
         // send it "ToggleState".
         d.edit(kGame, [](Json& s) { removeComponent(objectWith(s, "ZibToggleState"), "Button"); });
       },
       game, "no Button sends \"ToggleState\" to"},
      {"ToggleWithoutImage",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) { removeComponent(objectWith(s, "ZibToggleState"), "Image"); });
       },
       game, "the toggle's object has no Image: it cannot show its state"},
      {"StateToggleSwitchesNothing",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) {
           // The rule asks for two things at once: no object carries the tag and nothing reads the
           // key. Both are therefore changed, together with the function, which takes the toggle
           // out of the rules for the tips toggle.
           Json& toggle = component(s, "ZibToggleState");
           toggle["toggleObjectTag"] = "Nobody";
           toggle["toggleFunction"] = "Pause";
           toggle["playerPref"] = "Lonely";
         });
       },
       game, "/toggleObjectTag: no object of the scene is tagged \"Nobody\" and nothing reads its key \"Lonely\""},
      {"SoundToggleFindsNoPlayer",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) { component(s, "ZibToggleSound")["soundObjectTag"] = "Musik"; });
       },
       game, "/soundObjectTag: no object tagged \"Musik\" has an AudioPlayer"},
      {"AnimatorEndMessageTypo",
       [](const DataCopy& d) {
         // The Animator is added, not changed, and has a single state, so the index 0 in the
         // expected path holds whatever the enemy template contains.
         d.edit(spawnedEnemy(d), [](Json& t) {
           t["components"].push_back(
               {{"type", "Animator"}, {"states", {{{"state", "Spawn"}, {"endMessage", "EndSpawnin"}}}}});
         });
       },
       spawnedEnemy,
       "/states/0/endMessage: \"EndSpawnin\" is a message no behaviour receives (did you mean \"EndSpawning\"?)"},
      {"FocusPauseFindsNoController",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) { component(s, "PauseOnFocusLoss")["controllerTag"] = "Boss"; });
       },
       game, "/controllerTag: no object of the scene is tagged \"Boss\""},
      {"PromptWithoutText",
       [](const DataCopy& d) {
         d.edit(kMenu, [](Json& s) {
           Json& prompt = objectWith(s, "ZibTextByPlatform");
           Json& components = prompt["components"];
           for (std::size_t i = 0; i < components.size(); ++i) {
             const std::string type = components[i].value("type", "");
             // The rule accepts a Text or a RichText, so the breakage removes whichever the object
             // has.
             if (type == "Text" || type == "RichText") {
               components.erase(i);
               // Stops after the first, since erasing moves the components that follow.
               return;
             }
           }
         });
       },
       fileNamed("MenuScreen.json"), "its object has no Text: the prompt is never written"},
      {"MusicPlayerBeforeItsGuard",
       [](const DataCopy& d) {
         d.edit(kMenu, [](Json& s) {
           Json& music = objectWith(s, "ZibGlobalMusic");
           // A full copy, taken before the removal, because the pointer from componentOf does not
           // outlive a change to the list.
           Json guard = *componentOf(music, "ZibGlobalMusic");
           removeComponent(music, "ZibGlobalMusic");
           // Putting the guard back at the end places it after the AudioPlayer. The object has the
           // same components as before, so their order is the single fault.
           music["components"].push_back(guard);
         });
       },
       fileNamed("MenuScreen.json"), "list ZibGlobalMusic before the AudioPlayer that plays on awake"},
      {"MusicTagMismatch",
       [](const DataCopy& d) { d.edit(kMenu, [](Json& s) { component(s, "ZibGlobalMusic")["musicTag"] = "Musik"; }); },
       fileNamed("MenuScreen.json"), "/musicTag: the music object is tagged \"Music\", not \"Musik\""},
  };
}

// Rules about the settings keys under which toggles store their state: two that must agree, two
// that must not, keys that belong to the game or the options screen, and an empty one.
std::vector<Breakage> keyBreakages() {
  const auto game = fileNamed("GameScreen.json");
  // A toggle without a toggleFunction is taken for a tips toggle, as "ToggleTips" is the fallback.
  auto tipsToggle = [](const Json& toggle) { return toggle.value("toggleFunction", "ToggleTips") == "ToggleTips"; };
  return {
      {"TipsKeysApart",
       [tipsToggle](const DataCopy& d) {
         // Changes the toggle's side alone. The controller keeps reading its old key, so the
         // switch would be stored in one place and read from another.
         d.edit(kGame, [&](Json& s) { component(s, "ZibToggleState", tipsToggle)["playerPref"] = "Tips"; });
       },
       game, "/playerPref: the tips toggle stores \"Tips\" but the controller reads its tips switch from"},
      {"ToggleOnTheCoinKey",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) { component(s, "ZibToggleSound")["playerPref"] = "coin_num"; });
       },
       game, "/playerPref: \"coin_num\" is one of the game's own keys"},
      {"ToggleOnABindingKey",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) { component(s, "ZibToggleSound")["playerPref"] = "bind.Fire1.0"; });
       },
       game, "/playerPref: \"bind.Fire1.0\" is a key of the options screen's own settings"},
      {"EmptyKey", [](const DataCopy& d) { editController(d, [](Json& c) { c["showTipsPref"] = ""; }); }, game,
       "/showTipsPref: the settings key is empty"},
      {"EffectsAndMusicShareAKey",
       [](const DataCopy& d) {
         // Collects the toggles in document order. The pointers stay valid because the walk
         // changes nothing in the document.
         d.edit(kGame, [](Json& s) {
           std::vector<Json*> toggles;
           eachObject(s, [&](Json& o) {
             if (Json* toggle = componentOf(o, "ZibToggleSound")) toggles.push_back(toggle);
           });
           // With fewer than two toggles there is no second one to give the first one's key to, so
           // the premise of the test is gone.
           if (toggles.size() < 2) throw std::runtime_error("the game scene needs two sound toggles");
           (*toggles[1])["playerPref"] = toggles[0]->value("playerPref", "SoundVolume");
         });
       },
       game, "here but the volume of the object tagged"},
  };
}

// Rules about the options screen, which is opened over another scene. Its own file is broken in
// most cases, but what opens it matters too, so some cases change the menu or the game scene.
std::vector<Breakage> optionsBreakages() {
  const char* options = "scenes/OptionsScreen.json";
  auto editOptionsCanvas = [options](const DataCopy& d, const std::function<void(Json&)>& change) {
    // The screen's Canvas is expected on the first root object. There is no null test, so the
    // shipped scene has to have it there.
    d.edit(options, [&](Json& s) { change(*componentOf(s["objects"][0], "Canvas")); });
  };
  // Shared by two cases, because one rule covers both halves: the Canvas has to be modal and has
  // to name a cancelButton.
  const std::string needsModal = "the options screen's root needs a modal Canvas with a cancelButton";
  return {
      {"OptionsSceneNotListed",
       [](const DataCopy& d) {
         d.edit(kMenu, [](Json& s) { component(s, "OptionsOpener")["optionsScene"] = "Optoins"; });
       },
       fileNamed("MenuScreen.json"), "/optionsScene: the scene \"Optoins\" is not in the scene list"},
      {"OptionsSceneTwoRoots",
       [options](const DataCopy& d) {
         // A second root with a name and nothing else. The case after this one has one root
         // without the OptionsScreen component, and the same rule answers both.
         d.edit(options, [](Json& s) { s["objects"].push_back(Json{{"name", "Stray"}}); });
       },
       fileNamed("OptionsScreen.json"), "/objects: a screen opened over another needs one root object"},
      {"OptionsRootWithoutScreen",
       [options](const DataCopy& d) {
         d.edit(options, [](Json& s) { removeComponent(s["objects"][0], "OptionsScreen"); });
       },
       fileNamed("OptionsScreen.json"), "/objects: a screen opened over another needs one root object"},
      {"OptionsCanvasNotModal",
       [editOptionsCanvas](const DataCopy& d) { editOptionsCanvas(d, [](Json& c) { c["modal"] = false; }); },
       fileNamed("OptionsScreen.json"), needsModal},
      {"OptionsCanvasWithoutCancel",
       [editOptionsCanvas](const DataCopy& d) { editOptionsCanvas(d, [](Json& c) { c.erase("cancelButton"); }); },
       fileNamed("OptionsScreen.json"), needsModal},
      // Only the paused game opens the screen over a controller: opened from the menu alone, the effects
      // switch finds no player.
      {"OptionsOpenedOnlyFromTheMenu",
       [](const DataCopy& d) {
         d.edit(kGame, [](Json& s) { removeComponent(objectWith(s, "OptionsOpener"), "OptionsOpener"); });
       },
       fileNamed("OptionsScreen.json"),
       "/soundObjectTag: no object tagged \"GameController\" has an AudioPlayer: the toggle switches no sound"},
      // An axis is two actions, one per side.
      {"OptionsBindingNoAction",
       [options](const DataCopy& d) {
         d.edit(options, [](Json& s) { component(s, "OptionsBinding")["action"] = "Horizontal"; });
       },
       fileNamed("OptionsScreen.json"), "/action: \"Horizontal\" is no action of"},
      {"OptionsSwitchNoSetting",
       [options](const DataCopy& d) {
         d.edit(options, [](Json& s) { component(s, "OptionsSwitch")["setting"] = "fullScreen"; });
       },
       fileNamed("OptionsScreen.json"), "/setting: \"fullScreen\" is no setting"},
      {"OptionsBindingOutsideControls",
       [options](const DataCopy& d) {
         // The component goes and its object stays, so the rows keep their place in the tree and
         // lose what should stand above them.
         d.edit(options, [](Json& s) { removeComponent(objectWith(s, "OptionsControls"), "OptionsControls"); });
       },
       fileNamed("OptionsScreen.json"), "a binding row lies under no OptionsControls"},
  };
}

// Joins the groups into one table for the suite below. A new group has to be listed here or its
// cases do not run. The table is built before the tests run, so whatever reads the data sits
// inside the stored functions, where a copy exists.
std::vector<Breakage> allBreakages() {
  std::vector<Breakage> all;
  for (auto group : {loadBreakages(), controllerBreakages(), actorBreakages(), messageBreakages(), keyBreakages(),
                     optionsBreakages()}) {
    all.insert(all.end(), group.begin(), group.end());
  }
  return all;
}

// The breakage's name replaces the default index in the test's name, so a failing case can be
// picked by name.
INSTANTIATE_TEST_SUITE_P(Validate, BrokenDataTest, ::testing::ValuesIn(allBreakages()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The shipped data, and data the checker must survive ---------------------------------------------

TEST(ValidateShippedData, IsSound) {
  testsupport::ProgramResult result = testsupport::runProgram({"--validate", "--data", LANEFIRE_DATA_DIR});
  // Both the status and the words are checked, so a run that ends with 0 without reaching its
  // verdict does not pass.
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("is sound"), std::string::npos) << result.output;
}

// The line of the output holding `text`, or "".
std::string lineWith(const std::string& output, const std::string& text) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The first line that holds the text is returned, so the text has to be specific enough not to
    // turn up earlier.
    if (line.find(text) != std::string::npos) return line;
  }
  return "";
}

// A level that spawns nothing is legal (the game wins it as it starts) but hardly meant: a warning, marked
// as one, that alone leaves the check passing and beside an error is still shown.
TEST(ValidateWarnings, AreMarkedAndAloneDoNotFailTheCheck) {
  DataCopy data;
  // Makes a level that is legal but odd. Nothing else in the copy is changed, so the first run has
  // a warning and no error.
  editController(data, [](Json& c) { c["levels"][0]["enemyCount"] = 0; });
  const std::string warning = "/levels/0/enemyCount: an enemyCount of 0 spawns no enemies";
  testsupport::ProgramResult result = testsupport::runProgram({"--validate", "--data", data.path()});
  EXPECT_EQ(result.status, 0) << result.output;
  // rfind at position 0 gives 0 just when the line starts with the text. If no line was found the
  // result is "", which gives npos, so a missing warning fails here as well.
  EXPECT_EQ(lineWith(result.output, warning).rfind("warning: " + data.path(kGame) + ": ", 0), 0u) << result.output;
  EXPECT_NE(lineWith(result.output, "is sound (").find("(and 1 warning)"), std::string::npos) << result.output;

  // The same copy is edited again, so the second run meets the warning of before and one error
  // beside it.
  editController(data, [](Json& c) { c["laneLength"] = 0; });
  result = testsupport::runProgram({"--validate", "--data", data.path()});
  EXPECT_EQ(result.status, 1) << result.output;
  // An error line starts with the file's path and has no marker in front, unlike the warning
  // checked next.
  EXPECT_EQ(lineWith(result.output, "/laneLength: must be above 0").rfind(data.path(kGame), 0), 0u) << result.output;
  EXPECT_EQ(lineWith(result.output, warning).rfind("warning: ", 0), 0u) << result.output;
  // The whole line is compared, so the counts, the path and the wording are all fixed. The copy's
  // folder is named "lanefire-validate-…", with a hyphen and no colon, so a line with its path is
  // not taken for the summary.
  EXPECT_EQ(lineWith(result.output, "lanefire: "), "lanefire: 1 problem in " + data.path() + " (and 1 warning)");
}

// The ```json block under a heading of the worked example in docs/DATA.md.
Json exampleBlock(const std::string& heading) {
  std::ifstream in(fs::path(LANEFIRE_DATA_DIR).parent_path() / "docs" / "DATA.md");
  const std::string reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The heading has to fill its line exactly, from one line break to the next, so a changed title
  // in the document makes this throw.
  const std::size_t at = reference.find("\n" + heading + "\n");
  if (at == std::string::npos) throw std::runtime_error("docs/DATA.md has no heading " + heading);
  const std::string open = "```json\n";
  const std::size_t start = reference.find(open, at);
  const std::size_t end = reference.find("\n```", start + open.size());
  // The last test rejects a block that belongs to a later section. The search starts one character
  // after `at`, past the line break in front of this heading, and so cannot find the heading
  // itself. A heading with no section after it gives npos, which is not below `start`.
  if (start == std::string::npos || end == std::string::npos || reference.find("\n### ", at + 1) < start) {
    throw std::runtime_error("no JSON block under " + heading + " in docs/DATA.md");
  }
  // Takes the text between the line that opens the block and the line break before its end,
  // without the fences.
  return Json::parse(reference.substr(start + open.size(), end - start - open.size()));
}

// Designs the rules must not mistake for faults, each a small change to the shipped data.
struct Variation {
  const char* name;
  // Makes a change after which the copy must still be valid. It guards against rules that are too
  // strict, as the breakages guard against rules that are too loose.
  std::function<void(const DataCopy&)> change;
};

void PrintTo(const Variation& variation, std::ostream* out) { *out << variation.name; }

class SoundDataTest : public ::testing::TestWithParam<Variation> {};

// Asks for status 0 alone. A warning does not change the status, so a variation may cause one and
// still pass.
TEST_P(SoundDataTest, StaysSound) {
  DataCopy data;
  GetParam().change(data);
  testsupport::ProgramResult result = testsupport::runProgram({"--validate", "--data", data.path()});
  EXPECT_EQ(result.status, 0) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Validate, SoundDataTest,
    ::testing::Values(
        // A tips toggle where no controller is has no one to tell, but the next game reads what it stored.
        Variation{"TipsToggleInTheMenu",
                  [](const DataCopy& d) {
                    // Read from the game scene as a value of its own, so the toggle copied out of
                    // it can be added to another file.
                    Json game = d.read(kGame);
                    Json toggle = objectWith(game, "ZibToggleState");
                    d.edit(kMenu, [&](Json& s) { s["objects"].push_back(toggle); });
                  }},
        // The same music, named by reference in one scene and by its tag in the other, under one key.
        Variation{"MusicToggleByReference",
                  [](const DataCopy& d) {
                    d.edit(kMenu, [](Json& s) {
                      Json& toggle = component(s, "ZibToggleSound");
                      // A reference works by object name within one file, so the name is taken
                      // from the menu scene itself, from the object that carries the
                      // ZibGlobalMusic.
                      const std::string music = objectWith(s, "ZibGlobalMusic").value("name", "Music");
                      toggle["soundObject"] = {{"ref", music}};
                      toggle["soundObjectTag"] = "";
                    });
                  }},
        // The reference's worked example, done as it says: the Runner, its clips, sound and debris, its
        // spawn entry and its level.
        Variation{"TheReferencesWorkedExample",
                  [](const DataCopy& d) {
                    // The blocks come straight from the document, so an example that no longer
                    // fits the rules fails here. The files may be written in whatever order, as
                    // the check runs once they are complete.
                    d.write("clips/runner_walk.json", exampleBlock("### 1. The clips"));
                    // The example brings its own walk clip. The other three are copies of the
                    // Grunt's under the Runner's names.
                    for (const std::string clip : {"spawn", "hurt", "attack"}) {
                      d.write("clips/runner_" + clip + ".json", d.read("clips/grunt_" + clip + ".json"));
                    }
                    d.write("sounds/runner_death.json", exampleBlock("### 2. The sounds"));
                    // The Grunt's debris serves as the pattern, and its sound is exchanged for the
                    // new one.
                    Json debris = d.read("templates/GruntDebris.json");
                    component(debris, "ZibPlaySound")["sound"] = {{"sound", "runner_death"}};
                    d.write("templates/RunnerDebris.json", debris);
                    d.write("templates/EnemyRunner.json", exampleBlock("### 4. The enemy"));
                    editController(d, [](Json& c) {
                      c["spawns"].push_back(exampleBlock("### 5. Spawning it"));
                      // Inserted before the last level, so the level that ends the table keeps its
                      // place: A, B, C becomes A, B, Runner, C.
                      c["levels"].insert(c["levels"].end() - 1, exampleBlock("### 6. A level"));
                    });
                  }},
        // A spawn entry left out by a weight of 0 still needs nothing else.
        Variation{"SpawnEntryWeighedOut",
                  [](const DataCopy& d) {
                    editController(d, [](Json& c) {
                      // A copy of a valid entry, so its template is one that may be spawned. With
                      // a weight of 0 it adds nothing to the sum, which stays at least 1.
                      Json entry = c["spawns"][0];
                      entry["spawnChance"] = 0;
                      c["spawns"].push_back(entry);
                    });
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the validator directly instead of starting the program. The tests can then look at each
// problem's file and reason as values, and an exception reaches them instead of ending another
// process.
class ValidateInProcess : public ::testing::Test {
 protected:
  ValidateInProcess() { registerGameTypes(types_); }
  // Makes a new validator for each check, so nothing it holds is carried from one broken file to
  // the next. The types are registered once per test.
  DataValidator::Report check(const DataCopy& data) const { return DataValidator(types_).check(data.path()); }

  platform::TypeRegistry types_;
};

TEST_F(ValidateInProcess, AnyFileCutShortIsReportedAtThatFile) {
  DataCopy data;
  for (const std::string& file : data.jsonFiles()) {
    std::ifstream in(data.path(file));
    // Read as plain text and not as JSON, so that the file can be put back exactly as it was.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // A file of 101 bytes keeps its first 50. The bracket that closes the document is among what
    // is lost, so the rest no longer parses.
    data.writeText(file, text.substr(0, text.size() / 2));
    DataValidator::Report report = check(data);
    // One problem at the cut file is enough. Other files may report problems that follow from it,
    // and those are not counted against the check.
    const bool named =
        std::any_of(report.problems.begin(), report.problems.end(),
                    [&](const platform::LoadError& problem) { return problem.file() == data.path(file); });
    EXPECT_TRUE(named) << file << " cut in half was not reported at that file";
    // Put back before the next file is cut, so there is one broken file at a time. The expectation
    // above does not end the test when it fails, so this line is reached in that case too.
    data.writeText(file, text);
  }
}

// Every reference, asset and child left out, one file at a time: the rules meet absent players, screens,
// templates and clips everywhere and must report, never fail.
TEST_F(ValidateInProcess, DataWithEverythingLeftOutIsCheckedWithoutFailing) {
  DataCopy data;
  // Held in a std::function because it calls itself by name, which a lambda stored with auto could
  // not do in this form.
  std::function<void(Json&, bool)> strip = [&](Json& value, bool dropChildren) {
    if (value.is_object()) {
      // An object with one of these as its only key is a reference to an object, a template, a
      // clip or a sound, and is replaced by null.
      if (value.size() == 1 &&
          (value.contains("ref") || value.contains("template") || value.contains("clip") || value.contains("sound"))) {
        value = nullptr;
        return;
      }
      // Erased before the walk over the keys begins, since removing a key during the walk would
      // invalidate the iterator.
      if (dropChildren) value.erase("children");
      for (auto& [key, item] : value.items()) strip(item, dropChildren);
    } else if (value.is_array()) {
      for (Json& item : value) strip(item, dropChildren);
    }
  };
  for (const std::string& file : data.jsonFiles()) {
    if (file.rfind("scenes/", 0) != 0 && file.rfind("templates/", 0) != 0) continue;
    const Json original = data.read(file);
    // Two rounds for each file. The first keeps the children, so their components are checked with
    // null references, and the second checks parents that have lost them.
    for (bool dropChildren : {false, true}) {
      // Each round starts from the untouched document, so the second does not build on the first.
      Json stripped = original;
      strip(stripped, dropChildren);
      data.write(file, stripped);
      DataValidator::Report report;
      // Problems are expected and do not fail the test, but an exception that leaves the check
      // does.
      EXPECT_NO_THROW(report = check(data)) << file;
      for (const platform::LoadError& problem : report.problems) {
        // A problem with these words says that a check was given up, not that the data is wrong,
        // so it counts as a failure here.
        EXPECT_FALSE(problem.reason().find("could not be checked") != std::string::npos) << problem.what();
      }
    }
    // The next file is then stripped in a copy that is otherwise complete.
    data.write(file, original);
  }
}

}  // namespace
