/*
 * Drives game objects through their life and compares the order of the hooks with an exact list.
 * Recorder components write a line such as "root.awake" to one shared journal, and
 * Recorder::take() hands over the lines and empties it, so each check covers what happened since
 * the last take. Objects are created silently, woken through the registry and then advanced by
 * frames: starts, then updates, then the removal of destroyed objects. Tests that need to act in
 * the middle of a frame put a probe on a Recorder. The later tests check lookups and list order
 * while objects are switched off, retagged or removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "support/CoreFrame.hpp"
#include "support/Recorder.hpp"

namespace {

using platform::GameObject;
using testsupport::CoreFrame;
using testsupport::Recorder;
using Lines = std::vector<std::string>;

// Notes each "Mark" message in the shared journal, to show a destroyed object still receives messages.
class Marked final : public platform::Behaviour {
 public:
  // Binds the message name "Mark" to the method; the send in the destroy test finds it by that
  // name.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Marked>("Marked").message("Mark", &Marked::Mark);
    return info;
  }
  void Mark() { Recorder::journal().push_back(gameObject().name() + ".Mark"); }
};

class Lifecycle : public ::testing::Test {
 protected:
  // The journal is shared by the whole process, so lines left by an earlier test have to be
  // dropped before this one starts.
  Lifecycle() { Recorder::journal().clear(); }

  platform::ObjectRegistry& registry() { return core.registry(); }
  // Leaves the object asleep, so that a test can build a whole tree first and wake it with one
  // call on the root.
  GameObject& recorded(const std::string& name, platform::Transform* parent = nullptr) {
    GameObject& object = registry().createObject(name, parent);
    object.addComponent<Recorder>();
    return object;
  }
  // Wakes the object at once, which puts awake and onEnable lines in the journal. Tests that do
  // not care about them call take() before the part they check.
  GameObject& live(const std::string& name, platform::Transform* parent = nullptr) {
    GameObject& object = recorded(name, parent);
    registry().wake(object);
    return object;
  }

  CoreFrame core;
};

TEST_F(Lifecycle, WakeRunsAwakeAndOnEnableInTreeOrderAfterTheWholeTreeExists) {
  // Creation order is root, a, b, a1, while tree order is root, a, a1, b. The two differ on
  // purpose, so the expected list can tell which one wake follows.
  GameObject& root = recorded("root");
  GameObject& a = recorded("a", &root.transform());
  recorded("b", &root.transform());
  // Created last but a child of "a": tree order puts it before "b".
  recorded("a1", &a.transform());
  EXPECT_EQ(Recorder::take(), Lines{}) << "no hook may run during the creation stage";

  registry().wake(root);
  // Each object gets awake and onEnable together before the next one is touched; wake does not run
  // all the awakes first.
  EXPECT_EQ(Recorder::take(), (Lines{"root.awake", "root.onEnable", "a.awake", "a.onEnable", "a1.awake", "a1.onEnable",
                                     "b.awake", "b.onEnable"}));

  // A component added to a live object wakes at once.
  root.addComponent<Recorder>();
  // There is one pair of lines although root now carries two Recorders: the one that was already
  // awake is not woken again.
  EXPECT_EQ(Recorder::take(), (Lines{"root.awake", "root.onEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceInCreationOrderBeforeTheFirstUpdate) {
  // "child" hangs under "first" but is created after "second". Tree order would give first, child,
  // second, so the lists below show that start and update follow creation order instead.
  GameObject& first = live("first");
  live("second");
  live("child", &first.transform());
  Recorder::take();

  core.frame();
  // All the starts come before the first update, so an update may count on the start of the
  // objects created after it as well.
  EXPECT_EQ(Recorder::take(),
            (Lines{"first.start", "second.start", "child.start", "first.update", "second.update", "child.update"}));
  core.frame();
  EXPECT_EQ(Recorder::take(), (Lines{"first.update", "second.update", "child.update"}));
}

TEST_F(Lifecycle, CloneMadeDuringAFrameWakesAtOnceAndStartsNextFrame) {
  struct Case {
    const char* hook;  // the spawner's hook that clones
    Lines firstFrame;
  };
  // The lines of the clone follow the line of the hook that made it, because it wakes inside the
  // instantiate call. In neither case does it start or update in that frame, even when it was
  // cloned during the start phase.
  const Case cases[] = {
      {"update", {"spawner.start", "spawner.update", "shot.awake", "shot.onEnable"}},
      {"start", {"spawner.start", "shot.awake", "shot.onEnable", "spawner.update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("cloned in ") + c.hook);
    CoreFrame frame;
    // The source sits in a template library, as templates do: it never wakes and writes nothing.
    platform::ObjectRegistry library(frame.log());
    GameObject& shot = library.createObject("shot");
    shot.addComponent<Recorder>();

    GameObject& spawner = frame.registry().createObject("spawner");
    // The flag belongs to the lambda, which must be mutable to set it. Without it the "update"
    // case would clone again in each frame and the second list would not hold. The captured source
    // and case outlive the frames run below.
    spawner.addComponent<Recorder>().probe = [&shot, &c, fired = false](Recorder& self, std::string_view hook) mutable {
      if (hook == c.hook && !fired) {
        fired = true;
        self.instantiate(shot);
      }
    };
    frame.registry().wake(spawner);
    Recorder::take();

    frame.frame();
    EXPECT_EQ(Recorder::take(), c.firstFrame);
    frame.frame();
    // The clone starts in the start phase, ahead of the spawner's update, and gets its own first
    // update after the spawner's, since it was created later.
    EXPECT_EQ(Recorder::take(), (Lines{"shot.start", "spawner.update", "shot.update"}));
  }
}

TEST_F(Lifecycle, ObjectCreatedInactiveWakesWhenFirstActivated) {
  GameObject& lever = live("lever");
  GameObject& late = registry().createObject("late");
  // Switched off before the Recorder is added and before wake, so that wake finds the object
  // inactive and holds back its hooks.
  late.setActive(false);
  late.addComponent<Recorder>();
  registry().wake(late);
  core.frames(2);
  EXPECT_EQ(Recorder::take(), (Lines{"lever.awake", "lever.onEnable", "lever.start", "lever.update", "lever.update"}));

  // Activated from an update: awake and onEnable at once, start only in the next frame's start phase.
  lever.getComponent<Recorder>()->probe = [&](Recorder&, std::string_view hook) {
    // The activeSelf check limits the switch to one update; later updates find the object active
    // and leave it alone.
    if (hook == "update" && !late.activeSelf()) late.setActive(true);
  };
  core.frame();
  // "late" gets no update in this frame, although it was activated in the middle of the update
  // phase: an object is not updated before its start has run.
  EXPECT_EQ(Recorder::take(), (Lines{"lever.update", "late.awake", "late.onEnable"}));
  core.frame();
  EXPECT_EQ(Recorder::take(), (Lines{"late.start", "lever.update", "late.update"}));
}

TEST_F(Lifecycle, LeavingTheActiveHierarchyDisablesAndStopsUpdates) {
  // The lambdas capture nothing, so they convert to plain function pointers. They share one
  // signature with all three objects, and each uses only those it needs.
  struct Case {
    const char* name;
    void (*leave)(GameObject& unit, GameObject& holder, GameObject& shelf);
    void (*back)(GameObject& unit, GameObject& holder, GameObject& shelf);
  };
  const Case cases[] = {
      {"own flag", [](GameObject& unit, GameObject&, GameObject&) { unit.setActive(false); },
       [](GameObject& unit, GameObject&, GameObject&) { unit.setActive(true); }},
      {"parent's flag", [](GameObject&, GameObject& holder, GameObject&) { holder.setActive(false); },
       [](GameObject&, GameObject& holder, GameObject&) { holder.setActive(true); }},
      {"moved under an inactive parent",
       [](GameObject& unit, GameObject&, GameObject& shelf) { unit.transform().setParent(&shelf.transform()); },
       [](GameObject& unit, GameObject& holder, GameObject&) { unit.transform().setParent(&holder.transform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame frame;
    GameObject& holder = frame.registry().createObject("holder");
    GameObject& shelf = frame.registry().createObject("shelf");
    // The shelf is inactive from the beginning, so moving the unit under it is enough to take the
    // unit out of the active hierarchy.
    shelf.setActive(false);
    GameObject& unit = frame.registry().createObject("unit", &holder.transform());
    unit.addComponent<Recorder>();
    frame.registry().wake(holder);
    frame.registry().wake(shelf);
    frame.frame();
    Recorder::take();

    c.leave(unit, holder, shelf);
    // In the last two cases the unit's own flag is still on; the answer comes from its ancestors.
    EXPECT_FALSE(unit.activeInHierarchy());
    // The line is there before another frame runs, so onDisable is called inside the change
    // itself.
    EXPECT_EQ(Recorder::take(), Lines{"unit.onDisable"});
    frame.frames(2);
    EXPECT_EQ(Recorder::take(), Lines{});

    // Back again: onEnable only; awake and start ran once already.
    c.back(unit, holder, shelf);
    EXPECT_EQ(Recorder::take(), Lines{"unit.onEnable"});
    frame.frame();
    EXPECT_EQ(Recorder::take(), Lines{"unit.update"});
  }
}

TEST_F(Lifecycle, DestroyedObjectIsFoundAndReachedUntilTheEndOfTheFrame) {
  // The killer is created first and so updates first. The target's own update is still to come
  // when it is destroyed, which is what the test needs.
  GameObject& killer = live("killer");
  GameObject& target = live("target");
  target.setTag("Enemy");
  target.addComponent<Marked>();
  // Gets the starts out of the way, so the next frame holds nothing but updates and the removal.
  core.frame();
  Recorder::take();

  bool destroyedFlag = false;
  GameObject* foundByTag = nullptr;
  bool delivered = false;
  std::size_t count = 0;
  bool done = false;
  killer.getComponent<Recorder>()->probe = [&](Recorder& self, std::string_view hook) {
    // The probe runs again in the last frame, when the target is gone. Without the done flag it
    // would use a reference to a removed object.
    if (hook != "update" || done) return;
    done = true;
    self.destroy(target);
    // Results are stored here and checked after the frame, since this moment, between destroy and
    // the end of the frame, cannot be seen from outside.
    destroyedFlag = target.isDestroyed();
    foundByTag = self.findWithTag("Enemy");
    delivered = platform::send(target, "Mark");
    count = self.registry().objects().size();
  };
  core.frame();
  EXPECT_TRUE(destroyedFlag);
  EXPECT_EQ(foundByTag, &target);
  EXPECT_TRUE(delivered);
  EXPECT_EQ(count, 2u);
  // It keeps its calls for the rest of the frame, then goes.
  EXPECT_EQ(Recorder::take(),
            (Lines{"killer.update", "target.Mark", "target.update", "target.onDisable", "target.onDestroy"}));
  // From here on target refers to a removed object, so the checks go through the registry.
  EXPECT_EQ(registry().findWithTag("Enemy"), nullptr);
  ASSERT_EQ(registry().objects().size(), 1u);
  EXPECT_EQ(registry().objects().begin()->get(), &killer);

  core.frame();
  EXPECT_EQ(Recorder::take(), Lines{"killer.update"});
}

TEST_F(Lifecycle, DestroyingAParentTakesItsWholeSubtree) {
  GameObject& bystander = live("bystander");
  GameObject& parent = recorded("parent");
  GameObject& child = recorded("child", &parent.transform());
  GameObject& grandchild = recorded("grandchild", &child.transform());
  registry().wake(parent);
  core.frame();
  Recorder::take();

  registry().destroy(parent);
  // The whole subtree is marked inside the destroy call, so a descendant can already be recognised
  // as destroyed in the same frame, while its hooks wait for the end of the frame.
  EXPECT_TRUE(child.isDestroyed());
  EXPECT_TRUE(grandchild.isDestroyed());
  EXPECT_FALSE(bystander.isDestroyed());
  EXPECT_EQ(Recorder::take(), Lines{}) << "nothing goes before the end of the frame";

  // Calls the removal step alone rather than a whole frame, so no update lines mix with the hooks.
  // Removal goes from the parent down, with onDisable and onDestroy together for each object.
  registry().endFrame();
  EXPECT_EQ(Recorder::take(), (Lines{"parent.onDisable", "parent.onDestroy", "child.onDisable", "child.onDestroy",
                                     "grandchild.onDisable", "grandchild.onDestroy"}));
  ASSERT_EQ(registry().objects().size(), 1u);
  EXPECT_EQ(registry().objects().begin()->get(), &bystander);
}

TEST_F(Lifecycle, ObjectThatJoinsADestroyedParentGoesWithIt) {
  // Within the frame a destroyed object is still there, so a child can join it then: an effect spawned on an
  // enemy that dies this frame. At removal the child must not outlive its parent (its parent pointer would
  // dangle).
  struct Case {
    const char* name;
    GameObject& (*join)(platform::ObjectRegistry& registry, GameObject& parent, const GameObject& source);
  };
  const Case cases[] = {
      {"created under it",
       [](platform::ObjectRegistry& registry, GameObject& parent, const GameObject&) -> GameObject& {
         GameObject& late = registry.createObject("late", &parent.transform());
         registry.wake(late);
         return late;
       }},
      {"moved under it",
       [](platform::ObjectRegistry& registry, GameObject& parent, const GameObject&) -> GameObject& {
         GameObject& late = registry.createObject("late");
         registry.wake(late);
         late.transform().setParent(&parent.transform());
         return late;
       }},
      {"cloned under it",
       [](platform::ObjectRegistry& registry, GameObject& parent, const GameObject& source) -> GameObject& {
         return registry.instantiate(source, &parent.transform());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame frame;
    // Serves twice: as the source for the cloned case and as the object that must survive, which
    // makes the expected count 1 in all three cases.
    GameObject& bystander = frame.registry().createObject("bystander");
    frame.registry().wake(bystander);
    GameObject& enemy = frame.registry().createObject("enemy");
    frame.registry().wake(enemy);
    frame.registry().destroy(enemy);

    // Held in a Ref because the object is expected to go: a Ref tests false once its object is
    // removed, while a plain reference would be left dangling.
    platform::Ref<GameObject> late = &c.join(frame.registry(), enemy, bystander);
    frame.registry().endFrame();
    EXPECT_FALSE(late) << "the child outlived the parent it joined";
    EXPECT_EQ(frame.registry().objects().size(), 1u);
  }
}

TEST_F(Lifecycle, DestroyedChildLeavesItsParentAtTheEndOfTheFrame) {
  GameObject& parent = recorded("parent");
  GameObject& first = recorded("first", &parent.transform());
  recorded("second", &parent.transform());
  registry().wake(parent);

  registry().destroy(first);
  // The destroyed child still counts until the frame ends, so code that walks the children in the
  // same frame can meet destroyed ones.
  EXPECT_EQ(parent.transform().childCount(), 2u);
  registry().endFrame();
  ASSERT_EQ(parent.transform().childCount(), 1u);
  // The remaining child moves up to index 0, so an index kept across the end of a frame may point
  // at another child.
  EXPECT_EQ(parent.transform().child(0)->gameObject().name(), "second");
  EXPECT_FALSE(parent.isDestroyed());
}

TEST_F(Lifecycle, ObjectThatNeverWokeGoesWithoutHooks) {
  GameObject& dormant = registry().createObject("dormant");
  // Being inactive at wake, the object has no awake, and so gets no onDisable or onDestroy either
  // when it is removed.
  dormant.setActive(false);
  dormant.addComponent<Recorder>();
  registry().wake(dormant);
  registry().destroy(dormant);
  core.frame();
  EXPECT_EQ(Recorder::take(), Lines{});
  EXPECT_TRUE(registry().objects().empty());
}

TEST_F(Lifecycle, DestroyAfterADelayGoesAtTheEndOfTheFrameThatReachesIt) {
  struct Case {
    double delay;
    float timeScale;
    int lastFrame;  // the frame (1-based) at whose end the object goes
  };
  // Frames of 0.25 s; the delay counts from time 0, before the first frame.
  const Case cases[] = {{1.0, 1.0f, 4}, {0.25, 1.0f, 1}, {0.3, 1.0f, 2}, {1.0, 0.5f, 8}};
  // A delay of 1.0 takes 4 frames of 0.25 s. A delay of 0.3 is not reached at 0.25, so the object
  // goes at 0.5, in frame 2. At half speed a frame advances 0.125 s and the delay of 1.0 takes 8.
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + " at scale " + std::to_string(c.timeScale));
    CoreFrame frame;
    frame.registry().clock().setTimeScale(c.timeScale);
    GameObject& doomed = frame.registry().createObject("doomed");
    doomed.addComponent<Recorder>();
    frame.registry().wake(doomed);
    frame.registry().destroy(doomed, c.delay);

    frame.frames(c.lastFrame - 1);
    // Fatal on purpose: if the object were already gone, the next line would use a dangling
    // reference.
    ASSERT_EQ(frame.registry().objects().size(), 1u);
    EXPECT_FALSE(doomed.isDestroyed());
    Recorder::take();
    frame.frame();
    EXPECT_TRUE(frame.registry().objects().empty());
    Lines last = Recorder::take();
    ASSERT_GE(last.size(), 3u);
    // Only the last three lines are compared, because with a delay of 0.25 the object goes in its
    // first frame, which also holds its start line.
    EXPECT_EQ(Lines(last.end() - 3, last.end()), (Lines{"doomed.update", "doomed.onDisable", "doomed.onDestroy"}));
  }
}

TEST_F(Lifecycle, InactiveObjectsAreNotFound) {
  struct Case {
    const char* name;
    bool parentInactive;
  };
  for (const Case c : {Case{"own flag off", false}, Case{"parent's flag off", true}}) {
    SCOPED_TRACE(c.name);
    CoreFrame frame;
    platform::ObjectRegistry& objects = frame.registry();
    GameObject& holder = objects.createObject("holder");
    GameObject& ghost = objects.createObject("ghost", &holder.transform());
    ghost.setTag("Enemy");
    ghost.addComponent<Recorder>();
    objects.wake(holder);
    // In the second case the ghost's own flag stays on and only its parent is switched off, so
    // each lookup has to consider the ancestors too.
    GameObject& hidden = c.parentInactive ? holder : ghost;

    hidden.setActive(false);
    EXPECT_EQ(objects.findWithTag("Enemy"), nullptr);
    EXPECT_TRUE(objects.findAllWithTag("Enemy").empty());
    EXPECT_EQ(objects.find("ghost"), nullptr);
    EXPECT_EQ(objects.findObjectOfType<Recorder>(), nullptr);
    EXPECT_TRUE(objects.findObjectsOfType<Recorder>().empty());

    hidden.setActive(true);
    // Switching the object on is enough to make it findable again; no frame has to pass.
    EXPECT_EQ(objects.findWithTag("Enemy"), &ghost);
    EXPECT_EQ(objects.find("ghost"), &ghost);
    EXPECT_EQ(objects.findObjectsOfType<Recorder>(), std::vector<Recorder*>{ghost.getComponent<Recorder>()});
  }
}

TEST_F(Lifecycle, FindWithTagReturnsTheOldestActiveObject) {
  // None of these objects is woken, so the lookups depend on being active and not on having run
  // awake.
  GameObject& a = registry().createObject("a");
  GameObject& b = registry().createObject("b");
  GameObject& c = registry().createObject("c");
  b.setTag("Enemy");
  c.setTag("Enemy");
  EXPECT_EQ(registry().findWithTag("Enemy"), &b);

  // An older object taking the tag comes first, though it joined the tag last.
  a.setTag("Enemy");
  EXPECT_EQ(registry().findWithTag("Enemy"), &a);
  EXPECT_EQ(registry().findAllWithTag("Enemy"), (std::vector<GameObject*>{&a, &b, &c}));

  a.setActive(false);
  EXPECT_EQ(registry().findWithTag("Enemy"), &b);
  a.setActive(true);
  EXPECT_EQ(registry().findWithTag("Enemy"), &a);

  // Leaving and rejoining keeps creation order, not the order of tag changes.
  b.setTag("Ally");
  b.setTag("Enemy");
  EXPECT_EQ(registry().findAllWithTag("Enemy"), (std::vector<GameObject*>{&a, &b, &c}));
  a.setTag("Untagged");
  EXPECT_EQ(registry().findWithTag("Enemy"), &b);
  EXPECT_EQ(registry().findWithTag("Ally"), nullptr);
}

// Removals in a crowd leave holes in the object and behaviour lists until enough pile up to close them; at
// every point the lists read as the live objects in creation order.
TEST_F(Lifecycle, RemovalsInACrowdKeepCreationOrder) {
  // These pointers are not cleared when an object is removed, so an entry may be used only while
  // its object lives.
  std::vector<GameObject*> crowd;
  for (int i = 0; i < 20; ++i) crowd.push_back(&live("o" + std::to_string(i)));
  core.frame();
  Recorder::take();
  auto names = [&] {
    std::string all;
    // The loop dereferences each entry unchecked, so iterating over objects() has to step over the
    // holes.
    for (const auto& object : registry().objects()) all += object->name() + " ";
    return all;
  };
  // Runs one frame and keeps the names from the update lines: ".update" has 7 characters, so
  // "o12.update" gives "o12".
  auto updates = [&] {
    core.frame();
    std::string all;
    for (const std::string& line : Recorder::take()) {
      if (line.ends_with(".update")) all += line.substr(0, line.size() - 7) + " ";
    }
    return all;
  };
  // One removal in twenty stays a hole.
  registry().destroy(*crowd[3]);
  core.frame();
  Recorder::take();
  // The size counts live objects, not slots: 19, although the hole is still in the list.
  EXPECT_EQ(registry().objects().size(), 19u);
  EXPECT_EQ(names(), "o0 o1 o2 o4 o5 o6 o7 o8 o9 o10 o11 o12 o13 o14 o15 o16 o17 o18 o19 ");
  EXPECT_EQ(registry().find("o3"), nullptr);
  EXPECT_EQ(updates(), "o0 o1 o2 o4 o5 o6 o7 o8 o9 o10 o11 o12 o13 o14 o15 o16 o17 o18 o19 ");

  // A newcomer joins at the end; later removals, the front one included, close the holes.
  GameObject& late = live("late");
  registry().destroy(*crowd[0]);
  registry().destroy(*crowd[10]);
  core.frame();
  Recorder::take();
  // Of the 20, three are gone and one newcomer has joined, which leaves 18.
  EXPECT_EQ(names(), "o1 o2 o4 o5 o6 o7 o8 o9 o11 o12 o13 o14 o15 o16 o17 o18 o19 late ");
  EXPECT_EQ(updates(), "o1 o2 o4 o5 o6 o7 o8 o9 o11 o12 o13 o14 o15 o16 o17 o18 o19 late ");
  for (int i = 1; i < 20; ++i) {
    // 3 and 10 were removed earlier and their pointers are dead; 7 is spared as a survivor from
    // the middle. That destroys 16 of the 18 objects.
    if (i != 3 && i != 10 && i != 7) registry().destroy(*crowd[static_cast<std::size_t>(i)]);
  }
  core.frame();
  Recorder::take();
  EXPECT_EQ(registry().objects().size(), 2u);
  EXPECT_EQ(names(), "o7 late ");
  EXPECT_EQ(updates(), "o7 late ");
  // Closing the holes moves list entries, not objects: the address taken at creation is still the
  // right one.
  EXPECT_EQ(registry().find("late"), &late);
}

}  // namespace
