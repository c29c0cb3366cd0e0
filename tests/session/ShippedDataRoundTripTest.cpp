// Every designer value of the shipped data survives loading, the state dump and cloning: for each
// component of each object of every template and scene, the field as the object dump shows it after the
// load is the value the data file gives, and a clone of each template dumps the same designer values as
// the template itself. A field read into the wrong member, a value the loader drops, a codec whose dump
// disagrees with what it read or a field a clone does not copy shows here with its file and path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.hpp"
#include "platform/scene/Engine.hpp"
#include "session/GameTypes.hpp"
#include "session/ObjectDump.hpp"
#include "support/LogFixture.hpp"

namespace {

using platform::Json;
namespace fs = std::filesystem;

Json readJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}

// Object id (or, for objects without one, name) to object name, over one file: what a {"ref": …} of that
// file names, and so what the dump shows for it.
using RefNames = std::map<std::string, std::string>;

void collectRefNames(const Json& object, RefNames& names) {
  const std::string name = object.value("name", "GameObject");
  names.emplace(name, name);
  if (object.contains("id")) names[object["id"].get<std::string>()] = name;
  for (const Json& child : object.value("children", Json::array())) collectRefNames(child, names);
}

// "#rrggbb" or "#rrggbbaa" as the four channels a colour dumps as.
Json hexColour(const std::string& text) {
  Json channels = Json::array();
  for (std::size_t at = 1; at + 1 < text.size(); at += 2) {
    channels.push_back(std::stoi(text.substr(at, 2), nullptr, 16) / 255.0);
  }
  if (channels.size() == 3) channels.push_back(1.0);
  return channels;
}

// Checks that `dumped` is what the dump shows for the data value `data`: references and asset names
// dump as the name, colours as their channels, numbers as 32-bit floats, records field by field (a record
// also dumps the fields the data leaves at their defaults).
void expectDumpedAs(const Json& data, const Json& dumped, const RefNames& refs, const std::string& path) {
  SCOPED_TRACE(path);
  if (data.is_object() && data.size() == 1 && data.contains("ref")) {
    const std::string id = data["ref"].get<std::string>();
    EXPECT_EQ(dumped, Json(refs.count(id) != 0 ? refs.at(id) : id));
  } else if (data.is_object() && data.size() == 1 &&
             (data.contains("template") || data.contains("clip") || data.contains("sound"))) {
    EXPECT_EQ(dumped, data.begin().value());
  } else if (data.is_string() && data.get<std::string>().starts_with("#") && dumped.is_array()) {
    expectDumpedAs(hexColour(data.get<std::string>()), dumped, refs, path);
  } else if (data.is_array() && dumped.is_array()) {
    Json items = data;
    // A colour given as [r, g, b] is opaque.
    if (items.size() == 3 && dumped.size() == 4 && dumped[3] == 1.0) items.push_back(1.0);
    ASSERT_EQ(items.size(), dumped.size()) << "data " << data << ", dumped " << dumped;
    for (std::size_t i = 0; i < items.size(); ++i) {
      expectDumpedAs(items[i], dumped[i], refs, path + "/" + std::to_string(i));
    }
  } else if (data.is_object() && dumped.is_object()) {
    for (const auto& [key, value] : data.items()) {
      ASSERT_TRUE(dumped.contains(key)) << "the dump has no " << key << ": " << dumped;
      expectDumpedAs(value, dumped[key], refs, path + "/" + key);
    }
  } else if (data.is_number() && dumped.is_number()) {
    EXPECT_EQ(static_cast<float>(data.get<double>()), static_cast<float>(dumped.get<double>()));
  } else {
    EXPECT_EQ(dumped, data);
  }
}

// The object and its subtree against the data that made it, component by component and child by child.
void expectLoadedAs(const Json& data, const platform::GameObject& object, const RefNames& refs,
                    const std::string& path) {
  SCOPED_TRACE(path);
  const Json dumped = dumpObject(object);
  for (const char* key : {"name", "tag"}) {
    if (data.contains(key)) {
      EXPECT_EQ(dumped[key], data[key]) << key;
    }
  }
  EXPECT_EQ(dumped["activeSelf"], data.value("active", true));

  const Json components = data.value("components", Json::array());
  ASSERT_EQ(dumped["components"].size(), components.size()) << dumped["components"];
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Json& fields = components[i];
    const Json& shown = dumped["components"][i];
    const std::string at = path + "/components/" + std::to_string(i);
    EXPECT_EQ(shown["type"], fields["type"]) << at;
    for (const auto& [key, value] : fields.items()) {
      if (key == "type") continue;
      ASSERT_TRUE(shown.contains(key)) << at << ": the dump has no field " << key;
      expectDumpedAs(value, shown[key], refs, at + "/" + key);
    }
  }

  const Json children = data.value("children", Json::array());
  ASSERT_EQ(object.transform().childCount(), children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    expectLoadedAs(children[i], object.transform().child(i)->gameObject(), refs,
                   path + "/children/" + std::to_string(i));
  }
}

// The designer fields of every component of the clone's tree equal the template's.
void expectCloneDumpsAs(const platform::GameObject& source, const platform::GameObject& clone,
                        const std::string& path) {
  SCOPED_TRACE(path);
  const Json original = dumpObject(source);
  const Json copy = dumpObject(clone);
  for (const char* key : {"name", "tag", "layer", "activeSelf"}) EXPECT_EQ(copy[key], original[key]) << key;
  ASSERT_EQ(clone.components().size(), source.components().size());
  for (std::size_t i = 0; i < source.components().size(); ++i) {
    const platform::TypeInfo& type = source.components()[i]->type();
    ASSERT_EQ(&clone.components()[i]->type(), &type);
    EXPECT_EQ(copy["components"][i]["enabled"], original["components"][i]["enabled"]) << type.name;
    for (const platform::FieldInfo& field : type.fields) {
      if (!field.designer) continue;
      EXPECT_EQ(copy["components"][i][field.name], original["components"][i][field.name])
          << type.name << "." << field.name;
    }
  }
  ASSERT_EQ(clone.transform().childCount(), source.transform().childCount());
  for (std::size_t i = 0; i < source.transform().childCount(); ++i) {
    expectCloneDumpsAs(source.transform().child(i)->gameObject(), clone.transform().child(i)->gameObject(),
                       path + "/" + source.transform().child(i)->gameObject().name());
  }
}

std::vector<fs::path> templateFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(LANEFIRE_DATA_DIR) / "templates")) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The engine over the repository's own data folder, with the game's types.
class ShippedDataRoundTripTest : public testsupport::LogFixture {
 protected:
  ShippedDataRoundTripTest() { registerGameTypes(types_); }
  ~ShippedDataRoundTripTest() override { engine_.reset(); }

  platform::Engine& startIn(const std::string& scene) {
    engine_.reset();
    platform::EngineOptions options;
    options.dataDir = LANEFIRE_DATA_DIR;
    options.seed = 1;
    options.platform = platform::RuntimePlatform::Linux;
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    engine_->start(scene);
    return *engine_;
  }

  platform::TypeRegistry types_;
  std::unique_ptr<platform::Engine> engine_;
};

TEST_F(ShippedDataRoundTripTest, EveryTemplateDumpsTheValuesOfItsFile) {
  platform::Engine& engine = startIn("MenuScreen");
  const std::vector<fs::path> files = templateFiles();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const Json data = readJson(file);
    const platform::GameObject* loaded = engine.world().templates().find(file.stem().string());
    ASSERT_NE(loaded, nullptr) << file;
    RefNames refs;
    collectRefNames(data, refs);
    expectLoadedAs(data, *loaded, refs, "templates/" + file.filename().string());
  }
}

TEST_F(ShippedDataRoundTripTest, EverySceneObjectDumpsTheValuesOfItsFileAtLoad) {
  const Json list = readJson(fs::path(LANEFIRE_DATA_DIR) / "scenes.json");
  for (const Json& name : list["scenes"]) {
    const std::string scene = name.get<std::string>();
    const Json data = readJson(fs::path(LANEFIRE_DATA_DIR) / "scenes" / (scene + ".json"));
    platform::Engine& engine = startIn(scene);
    RefNames refs;
    for (const Json& object : data["objects"]) collectRefNames(object, refs);
    // The file's objects are the first roots made; objects their creation hooks make come after them.
    std::vector<const platform::GameObject*> roots;
    for (const auto& object : engine.world().objects().objects()) {
      if (object->transform().parent() == nullptr) roots.push_back(object.get());
    }
    ASSERT_GE(roots.size(), data["objects"].size()) << scene;
    for (std::size_t i = 0; i < data["objects"].size(); ++i) {
      expectLoadedAs(data["objects"][i], *roots[i], refs, "scenes/" + scene + ".json/objects/" + std::to_string(i));
    }
  }
}

// Each clone is made under an inactive object, so no creation hook runs on it: what it holds is what
// cloning copied (a hook may set a designer field, as a look-at finding its target by tag does).
TEST_F(ShippedDataRoundTripTest, EveryTemplatesCloneDumpsTheTemplatesDesignerValues) {
  platform::Engine& engine = startIn("GameScreen");
  platform::GameObject& holder = engine.world().objects().createObject("Holder");
  holder.setActive(false);
  engine.world().objects().wake(holder);
  ASSERT_FALSE(engine.world().templates().templates().empty());
  for (const auto& [name, source] : engine.world().templates().templates()) {
    platform::GameObject& clone = engine.world().objects().instantiate(*source, &holder.transform());
    expectCloneDumpsAs(*source, clone, name);
  }
  EXPECT_EQ(errors(), testsupport::Lines{});
}

}  // namespace
