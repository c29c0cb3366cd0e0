/*
 * Takes one component through the JSON field codec in both directions. A type's field table pairs
 * JSON names with members; the fixture looks up each key of a document there and lets the field
 * found read its value into the component. References and templates are resolved through a
 * LoadContext, which also carries the path of the value being read, so that an error can name its
 * place. Writing goes through the same table and gives plain JSON for a state dump.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"
#include "support/CoreFrame.hpp"

namespace {

using platform::GameObject;
using platform::Json;
using platform::LoadError;
using platform::Vec3;

// A record as levels use them: read by field name, fields left out keep the defaults.
struct Wave {
  std::int32_t count = 1;
  float delay = 0.5f;
  std::string enemy = "zib";
  std::vector<std::int32_t> lanes;

  // These names are the entries a level may give for the record: one absent from the list is
  // refused, as "cuont" is in the failing cases.
  static void describe(platform::RecordFields<Wave>& fields) {
    fields.field("count", &Wave::count)
        .field("delay", &Wave::delay)
        .field("enemy", &Wave::enemy)
        .field("lanes", &Wave::lanes);
  }
};

// The target of a component reference.
class Scope final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Scope>("Scope");
    return info;
  }
};

// One designer field of each kind a data file can hold.
class Loadout final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Loadout>("Loadout")
                                               .field("health", &Loadout::health)
                                               .field("speed", &Loadout::speed)
                                               .field("armed", &Loadout::armed)
                                               .field("label", &Loadout::label)
                                               .field("offset", &Loadout::offset)
                                               .field("tint", &Loadout::tint)
                                               .field("ammo", &Loadout::ammo)
                                               .field("target", &Loadout::target)
                                               .field("anchor", &Loadout::anchor)
                                               .field("scope", &Loadout::scope)
                                               .field("wave", &Loadout::wave)
                                               .field("waves", &Loadout::waves)
                                               .field("spawn", &Loadout::spawn);
    return info;
  }
  std::int32_t health = 0;
  float speed = 0.0f;
  bool armed = false;
  std::string label;
  Vec3 offset{0.0f};
  platform::Color tint;
  std::vector<std::int32_t> ammo;
  // The three Refs take the same JSON, {"ref": id}. The declared type picks what is stored: the
  // object itself, its transform, or its Scope component, which the object must have.
  platform::Ref<GameObject> target;
  platform::Ref<platform::Transform> anchor;
  platform::Ref<Scope> scope;
  Wave wave;
  std::vector<Wave> waves;
  platform::TemplateRef spawn;
};

// The objects and templates one file may name.
class FileContext final : public platform::LoadContext {
 public:
  explicit FileContext(std::string file) : LoadContext(std::move(file)) {}

  // The result is a plain reference, so an unknown id can't be answered with null. fail() throws a
  // LoadError carrying the current path, which keeps the line after it from dereferencing end().
  GameObject& object(const std::string& id) override {
    auto found = objects.find(id);
    if (found == objects.end()) fail("no object \"" + id + "\" in this file");
    return *found->second;
  }
  // Assets are keyed by kind and name joined with a slash: kind "template" and name "shot" look up
  // "template/shot". Both parts also go into the message, as in: no template "nope".
  const void* asset(std::string_view kind, const std::string& name) override {
    auto found = assets.find(std::string(kind) + "/" + name);
    if (found == assets.end()) fail("no " + std::string(kind) + " \"" + name + "\"");
    return found->second;
  }

  std::map<std::string, GameObject*> objects;
  std::map<std::string, const void*> assets;
};

constexpr const char* kFile = "scenes/level3.json";
constexpr const char* kComponentPath = "/objects/2/components/0";

class FieldCodec : public ::testing::Test {
 protected:
  // The initializers use core, so it has to be declared before player and rig: members are built
  // in declaration order. Only rig gets a Scope; the case that points scope at player relies on
  // player having none.
  FieldCodec() : player(core.registry().createObject("player")), rig(core.registry().createObject("rig")) {
    rig.addComponent<Scope>();
    loadout = &core.registry().createObject("gun").addComponent<Loadout>();
    context.objects = {{"player", &player}, {"rig", &rig}};
    context.assets = {{"template/shot", &shotTemplate}};
  }

  // Reads the fields of one component object the way the scene loader does, under its JSON path.
  void read(const std::string& json) {
    // Each PathSegment adds its part to the context's path for as long as it lives. These four
    // give /objects/2/components/0 and the key then adds, say, /health. Leaving the function, by
    // return or by exception, takes them off again.
    platform::PathSegment objects(context, "objects");
    platform::PathSegment index(context, "2");
    platform::PathSegment components(context, "components");
    platform::PathSegment component(context, "0");
    const Json document = Json::parse(json);
    for (const auto& [key, value] : document.items()) {
      platform::PathSegment segment(context, key);
      const platform::FieldInfo* field = Loadout::typeInfo().field(key);
      // A fatal assertion returns from read() alone, so the calling test would go on; it also
      // keeps the next line from using a null field.
      ASSERT_NE(field, nullptr) << key;
      field->read(*loadout, value, context);
    }
  }

  testsupport::CoreFrame core;
  GameObject& player;
  GameObject& rig;
  Loadout* loadout;
  int shotTemplate = 0;
  FileContext context{kFile};
};

TEST_F(FieldCodec, ReadsEveryFieldKind) {
  read(R"({"health": 40, "speed": 2.5, "armed": true, "label": "left gun", "offset": [1, 2.5, -3],
           "tint": "#ff800080", "ammo": [3, 2, 1], "target": {"ref": "player"}, "anchor": {"ref": "player"},
           "scope": {"ref": "rig"}, "wave": {"count": 3, "lanes": [0, 2]},
           "waves": [{"enemy": "bat"}, {"count": 4, "delay": 1}], "spawn": {"template": "shot"}})");
  EXPECT_EQ(loadout->health, 40);
  EXPECT_EQ(loadout->speed, 2.5f);
  EXPECT_TRUE(loadout->armed);
  EXPECT_EQ(loadout->label, "left gun");
  EXPECT_EQ(loadout->offset, Vec3(1, 2.5f, -3));
  // Two hex digits a channel, alpha last: ff is 255/255, 80 is 128/255, 00 is 0, and the final 80
  // is the alpha.
  EXPECT_EQ(loadout->tint, (platform::Color{1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}));
  EXPECT_EQ(loadout->ammo, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(loadout->target.get(), &player);
  EXPECT_EQ(loadout->anchor.get(), &player.transform());
  EXPECT_EQ(loadout->scope.get(), rig.getComponent<Scope>());
  EXPECT_EQ(loadout->wave.count, 3);
  EXPECT_EQ(loadout->wave.delay, 0.5f) << "left out: the record's default";
  EXPECT_EQ(loadout->wave.enemy, "zib");
  EXPECT_EQ(loadout->wave.lanes, (std::vector<std::int32_t>{0, 2}));
  ASSERT_EQ(loadout->waves.size(), 2u);
  EXPECT_EQ(loadout->waves[0].enemy, "bat");
  EXPECT_EQ(loadout->waves[0].count, 1);
  EXPECT_EQ(loadout->waves[1].count, 4);
  EXPECT_EQ(loadout->waves[1].delay, 1.0f);
  EXPECT_EQ(loadout->spawn.root, static_cast<const void*>(&shotTemplate));
  EXPECT_EQ(loadout->spawn.name, "shot");
  EXPECT_EQ(context.path(), "") << "every path segment is popped again";

  // Colours also come as arrays, alpha optional; null clears a reference.
  read(R"({"tint": [0.5, 0.25, 1], "target": null, "spawn": null})");
  // Three numbers leave the alpha at 1. The fixture visits just the keys of the document, so this
  // second read touches tint, target and spawn and no other field.
  EXPECT_EQ(loadout->tint, (platform::Color{0.5f, 0.25f, 1.0f, 1.0f}));
  EXPECT_FALSE(loadout->target);
  EXPECT_FALSE(loadout->spawn);
}

TEST_F(FieldCodec, RecordFieldsLeftOutTakeTheRecordsDefaultsNotThePreviousValues) {
  // Each member starts at something other than its default, so a value left from before would
  // show: delay must go from 3 to 0.5, enemy from "bat" to "zib", lanes from one entry to none.
  Wave wave{9, 3.0f, "bat", {4}};
  FileContext file(kFile);
  platform::FieldCodec<Wave>::read(Json::parse(R"({"count": 2})"), wave, file);
  EXPECT_EQ(wave.count, 2);
  EXPECT_EQ(wave.delay, 0.5f);
  EXPECT_EQ(wave.enemy, "zib");
  EXPECT_TRUE(wave.lanes.empty());
}

TEST_F(FieldCodec, WrongValueNamesTheFileThePathAndTheReason) {
  struct Case {
    const char* field;
    const char* json;
    const char* path;  // after the component's own path
    const char* reason;
  };
  // The path goes down to the value at fault: in waves the second record's second lane is text,
  // which gives /waves/1/lanes/1. A reference that can't be resolved is reported at the field
  // itself, an unexpected entry at that entry. The range cases lie just outside the member's type,
  // not outside JSON: 3000000000 is over 2147483647, and 1e300 fits a double but not a float,
  // which ends near 3.4e38.
  const Case cases[] = {
      {"health", R"("ten")", "/health", "expected a whole number, found a string"},
      {"health", "2.5", "/health", "expected a whole number, found a number with a fraction"},
      {"health", "3000000000", "/health", "whole number out of the 32-bit range"},
      {"health", "-3000000000", "/health", "whole number out of the 32-bit range"},
      {"speed", "true", "/speed", "expected a number, found a boolean"},
      {"speed", "1e300", "/speed", "number out of range for a float"},
      {"armed", "1", "/armed", "expected true or false, found a whole number"},
      {"label", "5", "/label", "expected a string, found a whole number"},
      {"offset", "[1, 2]", "/offset", "expected [x, y, z], found an array"},
      {"offset", R"([1, "y", 3])", "/offset/1", "expected a number, found a string"},
      {"tint", R"("#12345")", "/tint", R"(expected a colour "#rrggbb" or "#rrggbbaa")"},
      {"tint", R"("#gg0000")", "/tint", R"(expected a colour "#rrggbb" or "#rrggbbaa")"},
      {"tint", "[1, 0.5, null]", "/tint/2", "expected a number, found null"},
      {"ammo", "[1, 2, null]", "/ammo/2", "expected a whole number, found null"},
      {"ammo", "{}", "/ammo", "expected an array, found an object"},
      {"target", R"("player")", "/target", R"(expected a reference {"ref": "object id"} or null, found a string)"},
      {"target", R"({"ref": "ghost"})", "/target", R"(no object "ghost" in this file)"},
      {"target", R"({"ref": "player", "id": "p"})", "/target/id", "unknown entry of a reference (ref)"},
      {"scope", R"({"ref": "player"})", "/scope", R"(object "player" has no Scope)"},
      {"wave", "[1]", "/wave", "expected an object, found an array"},
      {"wave", R"({"count": "x"})", "/wave/count", "expected a whole number, found a string"},
      {"wave", R"({"cuont": 1})", "/wave/cuont", R"(unknown field "cuont")"},
      {"waves", R"([{}, {"lanes": [0, "1"]}])", "/waves/1/lanes/1", "expected a whole number, found a string"},
      {"spawn", R"("shot")", "/spawn", R"(expected {"template": "name"} or null, found a string)"},
      {"spawn", R"({"template": "nope"})", "/spawn", R"(no template "nope")"},
      {"spawn", R"({"template": "shot", "speed": 5})", "/spawn/speed", "unknown entry of a reference (template)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.json);
    const std::string path = std::string(kComponentPath) + c.path;
    try {
      read("{\"" + std::string(c.field) + "\": " + c.json + "}");
      ADD_FAILURE() << "no LoadError";
    } catch (const LoadError& error) {
      EXPECT_EQ(error.file(), kFile);
      EXPECT_EQ(error.path(), path);
      EXPECT_EQ(error.reason(), c.reason);
      EXPECT_EQ(std::string(error.what()), std::string(kFile) + ": " + path + ": " + c.reason);
    }
    // The cases share one context, so a segment left behind here would lengthen the path of each
    // later case.
    EXPECT_EQ(context.path(), "") << "the failure unwinds the path";
  }
}

TEST_F(FieldCodec, WritesValuesForTheStateDump) {
  read(R"({"health": -4, "speed": 0.1, "offset": [1, 2.5, -3], "target": {"ref": "player"}, "scope": {"ref": "rig"},
           "wave": {"count": 3, "lanes": [0, 2]}, "spawn": {"template": "shot"}})");
  auto write = [&](const char* name) { return Loadout::typeInfo().field(name)->write(*loadout); };
  EXPECT_EQ(write("health"), Json(-4));
  // The member is a float, and 0.1f widened to a double is no longer the double nearest 0.1;
  // comparing the text shows which of the two was written.
  EXPECT_EQ(write("speed").dump(), "0.1") << "shortest form, not 0.10000000149";
  EXPECT_EQ(write("offset"), Json::parse("[1, 2.5, -3]"));
  // A reference is written as the bare id, not as {"ref": id}, so the dump isn't a form read()
  // takes back: a plain string is refused there. For scope it is the id of the object that holds
  // the component.
  EXPECT_EQ(write("target"), Json("player"));
  EXPECT_EQ(write("scope"), Json("rig"));
  EXPECT_EQ(write("anchor"), Json(nullptr));
  EXPECT_EQ(write("wave"), Json::parse(R"({"count": 3, "delay": 0.5, "enemy": "zib", "lanes": [0, 2]})"));
  EXPECT_EQ(write("spawn"), Json("shot"));
}

}  // namespace
