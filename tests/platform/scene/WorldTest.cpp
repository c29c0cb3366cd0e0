/*
 * Checks what a game world does, and in what order, by writing scene, template and list files from
 * JSON text, loading them, running frames and comparing the journal with an exact list of lines.
 * Components and world systems write to the same journal, so hooks and frame steps appear
 * interleaved as they happened. Most tests follow one path: write files, loadData, startScene,
 * clear the journal, act, run frames, compare. Clearing matters, because hooks from an earlier
 * phase would otherwise stand in the next expected list. Two parameterised suites feed broken
 * scenes and broken data through the same path and check the file, JSON path and reason of the
 * error, and that nothing half-built remains.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Text.hpp"
#include "support/WorldFixture.hpp"

namespace {

using testsupport::Journal;
using Strings = std::vector<std::string>;

// Notes each step of the frame that a system takes part in, with the frame time it sees. `probe` runs after
// each note, so a test can act from inside a step.
class StepMarks final : public platform::WorldSystem {
 public:
  explicit StepMarks(platform::World& world) : world_(world) {}
  void deliverCallbacks() override { note("callbacks"); }
  void sampleInput() override { note("input"); }
  void fixedSteps() override { note("physics"); }
  void afterRoutines() override { note("animation"); }
  void sceneLoaded() override { note("sceneLoaded"); }
  std::function<void(std::string_view step)> probe;

 private:
  // The entry is written before the probe runs, so whatever a probe changes shows from the next
  // entry on. A pause set in the input probe leaves "input dt=0.25" as it is and turns the
  // following mark into "physics dt=0".
  void note(std::string_view step) {
    Journal::entries().push_back(std::string(step) + " dt=" + platform::toText(world_.clock().deltaTime()));
    // Calling an empty std::function throws, and tests leave the probe unset or reset it to null.
    if (probe) probe(step);
  }
  // Held by reference and read at every note, so the world must outlive the marks.
  platform::World& world_;
};

// Runs a routine from its creation that notes each resume and waits for the next frame.
class Ticking final : public platform::Behaviour {
 public:
  // The name given here is the one scene files use as a component's "type".
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Ticking>("Ticking");
    return info;
  }
  // The routine starts with the wake-up hook, which runs before the object's first frame, so its
  // first resume can fall in that first frame.
  void awake() override { startRoutine(Tick()); }

 private:
  // The loop has no end of its own; the routine stops when its object is removed, which the frame
  // order test confirms through the count of active routines.
  platform::Routine Tick() {
    for (;;) {
      // The wait comes before the note, so starting the routine writes nothing and each entry
      // stands for one real resume. A wait of 0 also resumes in a frame whose time is 0.
      co_await platform::wait(0);
      Journal::entries().push_back(gameObject().name() + ".routine");
    }
  }
};

class WorldTest : public testsupport::WorldFixture {
 protected:
  // The type must be registered before a scene that names it is loaded, or the load fails with an
  // unknown component type.
  WorldTest() { types_.add<Ticking>(); }
};

// One frame: callbacks, input, frame time, physics, start, update, routines, animation, removal, scene load.
TEST_F(WorldTest, AFrameRunsItsStepsInTheirOrder) {
  writeScenes({"First", "Second"});
  write("scenes/First.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Journal"}]}, {"name": "R", "components": [{"type": "Ticking"}]}]})");
  write("scenes/Second.json", R"({"objects": [{"name": "B", "components": [{"type": "Journal"}]}]})");
  // The marks are added before the scene starts; what they or the scene's objects note up to the
  // clear below is dropped.
  StepMarks marks(world());
  world().addSystem(marks);
  world().loadData();
  world().startScene();
  journal().clear();

  frames(1);
  // The frame time is taken after input and seen by everything after it; nothing earlier sees it.
  EXPECT_EQ(journal(), (Strings{"callbacks dt=0", "input dt=0", "physics dt=0.25", "A.start", "A.update", "R.routine",
                                "animation dt=0.25"}));

  // In the next frame: a destroy and a scene load asked for in the first step, and a pause pressed in the input
  // step, which stops this very frame's time.
  marks.probe = [&](std::string_view step) {
    // Both requests are made in the first step but carried out at the end: A still gets its update
    // in this frame, then its removal hooks, and only then does B wake.
    if (step == "callbacks") {
      world().objects().destroy(*named("A"));
      world().loadScene("Second");
    }
    // The callbacks and input steps still see 0.25 from the frame before. The new frame time is
    // computed after this line, so the scale of 0 makes it 0 from physics onwards.
    if (step == "input") world().clock().setTimeScale(0.0f);
  };
  journal().clear();
  frames(1);
  EXPECT_EQ(journal(),
            (Strings{"callbacks dt=0.25", "input dt=0.25", "physics dt=0", "A.update", "R.routine", "animation dt=0",
                     "A.onDisable", "A.onDestroy", "B.awake", "B.onEnable", "sceneLoaded dt=0"}));

  // Paused: frame steps go on with a frame time of 0, in the new scene; the old scene's routine went with it.
  marks.probe = nullptr;
  // The probe had to go first: A no longer exists, so running it again would dereference the null
  // that named returns.
  journal().clear();
  frames(2);
  // B woke at the end of the frame before, so its start comes in the first of these two frames and
  // is absent from the second.
  EXPECT_EQ(journal(), (Strings{"callbacks dt=0", "input dt=0", "physics dt=0", "B.start", "B.update", "animation dt=0",
                                "callbacks dt=0", "input dt=0", "physics dt=0", "B.update", "animation dt=0"}));
  EXPECT_EQ(world().objects().routines().activeCount(), 0u);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);
}

TEST_F(WorldTest, HooksFollowTheFrameOrderForLoadedClonedActivatedAndDestroyedObjects) {
  writeScenes({"Main"});
  write("templates/Spawned.json", R"({"components": [{"type": "Journal"}]})");
  // C is inactive and so gets no hooks at the start. A clones its template once, in its first
  // update; later frames show no second clone.
  write("scenes/Main.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Journal", "cloneInUpdate": true, "spawn": {"template": "Spawned"}}],
     "children": [{"name": "B", "components": [{"type": "Journal"}]}]},
    {"name": "C", "active": false, "components": [{"type": "Journal"}]}
  ]})");
  world().loadData();
  world().startScene();
  // Each object gets awake and onEnable together before the next object gets either, and a parent
  // comes before its child.
  EXPECT_EQ(journal(), (Strings{"A.awake", "A.onEnable", "B.awake", "B.onEnable"}));

  journal().clear();
  frames(1);  // the clone wakes at once, inside A's update, and is not updated in this frame
  // Every start comes before the first update. The clone's two hooks stand between the updates of
  // A and B because they run inside the call that creates it.
  EXPECT_EQ(journal(), (Strings{"A.start", "B.start", "A.update", "Spawned.awake", "Spawned.onEnable", "B.update"}));

  journal().clear();
  frames(1);
  named("C")->setActive(true);  // activated between frames: woken now, started in the next start phase
  EXPECT_EQ(journal(), (Strings{"Spawned.start", "A.update", "B.update", "Spawned.update", "C.awake", "C.onEnable"}));

  journal().clear();
  frames(1);
  // C woke after the clone did but is updated before it: updates follow the order in which objects
  // were created, not the order in which they became active.
  EXPECT_EQ(journal(), (Strings{"C.start", "A.update", "B.update", "C.update", "Spawned.update"}));

  journal().clear();
  world().objects().destroy(*named("B"));
  frames(1);  // B still exists through this frame and goes at its end
  EXPECT_EQ(journal(), (Strings{"A.update", "B.update", "C.update", "Spawned.update", "B.onDisable", "B.onDestroy"}));
  EXPECT_EQ(named("B"), nullptr);
  // Removing a child also detaches it from its parent, so A is left with no entry for B.
  EXPECT_EQ(named("A")->transform().childCount(), 0u);
  EXPECT_EQ(capture_.count(platform::LogLevel::Error), 0u);
}

TEST_F(WorldTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptObjects) {
  writeScenes({"First", "Second"});
  write("scenes/First.json", R"({"objects": [
    {"name": "Keeper", "components": [{"type": "Journal"}]},
    {"name": "Temp", "components": [{"type": "Journal"}]}]})");
  write("scenes/Second.json", R"({"objects": [{"name": "Fresh", "components": [{"type": "Journal"}]}]})");
  world().loadData();
  world().startScene();
  world().objects().keepBetweenScenes(*named("Keeper"));
  // Set to a value other than the usual 1 so that a reset during the scene load would show.
  world().clock().setTimeScale(0.5f);
  // This frame uses up the start hooks, which keeps them out of the list for the frame that
  // changes the scene.
  frames(1);

  journal().clear();
  world().loadScene("Second");
  EXPECT_EQ(world().sceneName(), "First");  // nothing happens until the end of the frame
  frames(1);
  // The old scene gets a full update before it goes, and Temp is gone before Fresh wakes. Keeper
  // gets no disable or enable hooks, so it stays active throughout.
  EXPECT_EQ(journal(), (Strings{"Keeper.update", "Temp.update", "Temp.onDisable", "Temp.onDestroy", "Fresh.awake",
                                "Fresh.onEnable"}));
  EXPECT_EQ(world().sceneName(), "Second");
  EXPECT_NE(named("Keeper"), nullptr);
  EXPECT_EQ(named("Temp"), nullptr);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 0.5f);  // the time scale is not part of a scene

  journal().clear();
  frames(1);
  EXPECT_EQ(journal(), (Strings{"Fresh.start", "Keeper.update", "Fresh.update"}));  // the kept one never restarts
}

TEST_F(WorldTest, LoadRequestsOutsideTheListFailAndTheLastValidRequestIsCarriedOutOnce) {
  writeScenes({"First", "Second", "Third"});
  write("scenes/First.json", R"({"objects": [{"name": "One", "components": [{"type": "Journal"}]}]})");
  write("scenes/Second.json", R"({"objects": [{"name": "Two", "components": [{"type": "Journal"}]}]})");
  write("scenes/Third.json", R"({"objects": [{"name": "Three", "components": [{"type": "Journal"}]}]})");
  world().loadData();
  world().startScene();

  world().loadScene("Nowhere");
  // The frame runs so that a wrongly accepted request would have its chance to replace the scene.
  frames(1);
  EXPECT_EQ(world().sceneName(), "First");
  EXPECT_TRUE(capture_.contains(platform::LogLevel::Error, "Nowhere"));

  journal().clear();
  world().loadScene("Second");
  world().loadScene("Third");
  // A refused name must not cancel the request before it: Third stays pending, while Second was
  // already replaced by Third.
  world().loadScene("Nowhere");
  frames(1);
  EXPECT_EQ(world().sceneName(), "Third");
  // Counting the wake-ups catches what the scene name cannot: Second being built and dropped on
  // the way, or Third being built twice.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "Three.awake"), 1);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "Two.awake"), 0);
}

// An added scene is built at once beside the running one, whose name it does not take, and goes with it.
TEST_F(WorldTest, AddedSceneJoinsTheRunningOneNowAndLeavesWithIt) {
  writeScenes({"Main", "Over", "Next"});
  write("scenes/Main.json", R"({"objects": [{"name": "Below", "components": [{"type": "Journal"}]}]})");
  write("scenes/Over.json", R"({"objects": [{"name": "Panel", "components": [{"type": "Journal"}]},
    {"name": "Shade", "components": [{"type": "Journal"}]}]})");
  write("scenes/Next.json", R"({"objects": [{"name": "Fresh"}]})");
  world().loadData();
  world().startScene();
  // Below starts here, so that after the addition only the two new objects have a start to run.
  frames(1);

  journal().clear();
  // The returned roots are in the order of the file, and they have already been woken when the
  // call returns.
  const std::vector<platform::GameObject*> roots = world().addScene("Over");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], named("Panel"));
  EXPECT_EQ(roots[1], named("Shade"));
  EXPECT_EQ(journal(), (Strings{"Panel.awake", "Panel.onEnable", "Shade.awake", "Shade.onEnable"}));
  EXPECT_EQ(world().sceneName(), "Main");
  // The single entry is the load of Main; adding a scene is not counted as a load.
  EXPECT_EQ(world().sceneLoads().size(), 1u);

  journal().clear();
  frames(1);
  // The added objects start in the next frame and are updated after those that were there before
  // them.
  EXPECT_EQ(journal(), (Strings{"Panel.start", "Shade.start", "Below.update", "Panel.update", "Shade.update"}));

  world().loadScene("Next");
  frames(1);
  EXPECT_EQ(named("Panel"), nullptr);
  EXPECT_EQ(named("Below"), nullptr);
  EXPECT_NE(named("Fresh"), nullptr);
}

// A scene that cannot be added builds nothing, says why, and the running scene goes on untouched.
TEST_F(WorldTest, SceneThatCannotBeAddedBuildsNothing) {
  struct Case {
    const char* name;
    const char* reason;
  };
  // The three cases fail at different points: a name outside the list, a listed file with bad
  // content, and a listed name for which no file is written. For the last, the message is only
  // required to name the scene.
  const Case cases[] = {
      {"Nowhere", "not in the scene list"},
      {"Broken", "unknown component type \"Jornal\""},
      {"Missing", "Missing"},
  };
  writeScenes({"Main", "Broken", "Missing"});
  write("scenes/Main.json", R"({"objects": [{"name": "Below", "components": [{"type": "Journal"}]}]})");
  // The first object is valid on purpose: if objects were kept as they were read, Good would
  // remain and the count of 1 below would be 2.
  write("scenes/Broken.json",
        R"({"objects": [{"name": "Good"}, {"name": "Bad", "components": [{"type": "Jornal"}]}]})");
  world().loadData();
  world().startScene();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Without this, an error from the case before could satisfy the checks of this one.
    capture_.clear();
    EXPECT_TRUE(world().addScene(test.name).empty());
    EXPECT_TRUE(capture_.contains(platform::LogLevel::Error, test.reason));
    EXPECT_TRUE(capture_.contains(platform::LogLevel::Error, test.name));
    EXPECT_EQ(world().objects().objects().size(), 1u);
    EXPECT_EQ(world().sceneName(), "Main");
  }
}

struct BrokenScene {
  // Also becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* what;
  // JSON text of the whole array, put in as the value of "objects".
  const char* objects;
  // Compared exactly. Indices count from 0, and it is empty when the text does not parse, as there
  // is no place in a document to point to.
  const char* path;
  // Only a part of the message; it is searched for, not compared whole.
  const char* reason;
};

class WorldBrokenSceneTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(WorldBrokenSceneTest, IsReportedWithFilePathAndReasonAndLeavesTheRunningSceneAlone) {
  const BrokenScene& broken = GetParam();
  writeScenes({"Good", "Broken"});
  write("templates/Known.json", R"({"components": [{"type": "Journal"}]})");
  write("scenes/Good.json", R"({"objects": [{"name": "Survivor", "components": [{"type": "Journal"}]}]})");
  write("scenes/Broken.json", std::string("{\"objects\": ") + broken.objects + "}");
  // Outside the try block because it must succeed: a broken scene file does not stop the data from
  // loading and shows up when that scene is started.
  world().loadData();

  try {
    world().startScene("Broken");
    FAIL() << "the broken scene loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_NE(error.file().find("Broken.json"), std::string::npos);
    EXPECT_EQ(error.path(), broken.path);
    EXPECT_NE(error.reason().find(broken.reason), std::string::npos) << error.what();
  }
  EXPECT_TRUE(world().objects().objects().empty());  // nothing of it stayed

  // At run time the same file is refused with an error and the running scene goes on.
  world().startScene("Good");
  journal().clear();
  world().loadScene("Broken");
  frames(1);
  EXPECT_EQ(world().sceneName(), "Good");
  ASSERT_NE(named("Survivor"), nullptr);
  EXPECT_EQ(world().objects().objects().size(), 1u);
  EXPECT_TRUE(capture_.contains(platform::LogLevel::Error, broken.reason));
  // No onDisable or onDestroy appears, so the new scene is found to be bad before anything of the
  // running one is taken down.
  EXPECT_EQ(journal(), (Strings{"Survivor.start", "Survivor.update"}));
}

// Each case has one mistake, and the path leads to the exact value. In "nested",
// /objects/1/children/0/components/0/flag is the second object, its first child, that child's
// first component and the field holding 1 where a boolean is needed. For "dangling" the path ends
// at the field, not at the "ref" inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldBrokenSceneTest,
    ::testing::Values(
        BrokenScene{"syntax", R"([{"name": "A",, }])", "", "invalid JSON at line 1"},
        BrokenScene{"type", R"([{"name": "A", "components": [{"type": "Jornal"}]}])", "/objects/0/components/0/type",
                    "unknown component type \"Jornal\""},
        BrokenScene{"field", R"([{"components": [{"type": "Journal", "speedd": 2}]}])",
                    "/objects/0/components/0/speedd", "unknown field \"speedd\""},
        BrokenScene{"kind", R"([{"components": [{"type": "Journal", "count": "three"}]}])",
                    "/objects/0/components/0/count", "expected a whole number"},
        BrokenScene{"nested", R"([{"name": "A"}, {"children": [{"components": [{"type": "Journal", "flag": 1}]}]}])",
                    "/objects/1/children/0/components/0/flag", "expected true or false"},
        BrokenScene{"dangling", R"([{"components": [{"type": "Journal", "target": {"ref": "nobody"}}]}])",
                    "/objects/0/components/0/target", "dangling reference"},
        BrokenScene{"template", R"([{"components": [{"type": "Journal", "spawn": {"template": "Unknown"}}]}])",
                    "/objects/0/components/0/spawn", "no template named \"Unknown\""},
        BrokenScene{"entry", R"([{"name": "A", "colour": 1}])", "/objects/0/colour", "unknown object entry"},
        BrokenScene{"runtime", R"([{"components": [{"type": "Journal", "updates": 3}]}])",
                    "/objects/0/components/0/updates", "set by the game"},
        BrokenScene{"list", R"([{"components": [{"type": "Journal", "tags": ["a", 2]}]}])",
                    "/objects/0/components/0/tags/1", "expected a string"},
        BrokenScene{"transform", R"([{"transform": {"position": [1, 2]}}])", "/objects/0/transform/position",
                    "expected [x, y, z]"},
        BrokenScene{"duplicate", R"([{"id": "x"}, {"id": "x"}])", "/objects/1/id", "duplicate id"}),
    [](const auto& info) { return std::string(info.param.what); });

struct BrokenData {
  const char* what;
  const char* file;  // relative to the data folder
  const char* text;
  // Counted from the root of the named file, so a template's path begins at /components, with no
  // object index in front.
  const char* path;
  const char* reason;
};

class WorldBrokenDataTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<BrokenData> {};

// The scene list and the templates are read together; a problem in either names its file, JSON path and reason,
// and no template of the folder is kept.
TEST_P(WorldBrokenDataTest, IsReportedWithFilePathAndReasonAndNothingIsKept) {
  const BrokenData& broken = GetParam();
  // Must come before the broken file is written: the list cases overwrite scenes.json, while the
  // template cases need a valid list to be left in place.
  writeScenes({"Main"});
  write("scenes/Main.json", R"({"objects": []})");
  // A valid template beside the broken file gives the check for an empty template set something to
  // catch.
  write("templates/Good.json", R"({"components": [{"type": "Journal"}]})");
  write(broken.file, broken.text);

  try {
    world().loadData();
    FAIL() << "the broken data loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_NE(error.file().find(broken.file), std::string::npos) << error.what();
    EXPECT_EQ(error.path(), broken.path) << error.what();
    EXPECT_NE(error.reason().find(broken.reason), std::string::npos) << error.what();
  }
  EXPECT_TRUE(world().templates().templates().empty());
  EXPECT_TRUE(world().objects().objects().empty());
}

// The path names the entry that causes the failure: for a scene listed twice it is the repeat,
// /scenes/1, not the first mention at /scenes/0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldBrokenDataTest,
    ::testing::Values(
        BrokenData{"listSyntax", "scenes.json", R"({"scenes": ["Main",]})", "", "invalid JSON at line 1"},
        BrokenData{"listEmpty", "scenes.json", R"({"scenes": []})", "/scenes", "expected a non-empty array"},
        BrokenData{"listTwice", "scenes.json", R"({"scenes": ["Main", "Main"]})", "/scenes/1", "listed twice"},
        BrokenData{"listPath", "scenes.json", R"({"scenes": ["../Main"]})", "/scenes/0", "may not contain a path"},
        BrokenData{"listFirst", "scenes.json", R"({"scenes": ["Main"], "first": "Menu"})", "/first",
                   "scene \"Menu\" is not in the list"},
        BrokenData{"listEntry", "scenes.json", R"({"scenes": ["Main"], "start": "Main"})", "/start", "unknown entry"},
        BrokenData{"templateSyntax", "templates/Bad.json", R"({"components": [}])", "", "invalid JSON at line 1"},
        BrokenData{"templateType", "templates/Bad.json", R"({"components": [{"type": "Jornal"}]})",
                   "/components/0/type", "unknown component type \"Jornal\""},
        BrokenData{"templateNamesMissing", "templates/Bad.json",
                   R"({"components": [{"type": "Journal", "spawn": {"template": "Nowhere"}}]})", "/components/0/spawn",
                   "no template named \"Nowhere\""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WorldTest, SceneFilesSetFieldsReferencesAndPlacement) {
  writeScenes({"Main"});
  write("templates/Known.json", R"({"tag": "Enemy", "components": [{"type": "Journal"}]})");
  // The reference uses the id "hero", not the name "Hero". The two differ in case, so a lookup by
  // name would not find the object.
  write("scenes/Main.json", R"({"objects": [
    {"id": "hero", "name": "Hero", "tag": "Player", "transform": {"position": [1, 2, 3], "rotation": [0, 180, 0]}},
    {"name": "Watcher", "layer": 0, "components": [{"type": "Journal", "count": 3, "speed": 2.5, "label": "hi",
      "flag": true, "offset": [0, 1, 0], "target": {"ref": "hero"}, "spawn": {"template": "Known"},
      "tags": ["a", "b"]}]}]})");
  world().loadData();
  world().startScene();

  auto* watcher = named("Watcher")->getComponent<Journal>();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(watcher->count, 3);
  EXPECT_FLOAT_EQ(watcher->speed, 2.5f);
  EXPECT_EQ(watcher->label, "hi");
  EXPECT_TRUE(watcher->flag);
  EXPECT_EQ(watcher->offset, platform::Vec3(0, 1, 0));
  // The reference is resolved by the time the scene has started and leads to the object in the
  // scene itself, not to a copy.
  EXPECT_EQ(watcher->target.get(), named("Hero"));
  EXPECT_EQ(watcher->tags, (Strings{"a", "b"}));
  EXPECT_EQ(world().objects().findWithTag("Player"), named("Hero"));
  EXPECT_EQ(named("Hero")->transform().position(), platform::Vec3(1, 2, 3));
  EXPECT_EQ(named("Hero")->transform().eulerAngles(), platform::Vec3(0, 180, 0));

  // Templates are not part of the scene until cloned; a clone is named after its template.
  EXPECT_EQ(world().objects().findWithTag("Enemy"), nullptr);
  // The component's template field gives the root to clone, and the call returns the new object.
  platform::GameObject& clone = world().objects().instantiate(*watcher->spawn.root);
  EXPECT_EQ(clone.name(), "Known");
  // The same search found nothing before the clone was made, so the tag was carried over from the
  // template.
  EXPECT_EQ(world().objects().findWithTag("Enemy"), &clone);
}

}  // namespace
