#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/LoadContext.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace platform {

using Json = nlohmann::json;

// How a field type is read from a data file, written into the state dump and moved to a clone:
//   static void read(const Json&, T&, LoadContext&)    fails through the context with a clear reason
//   static Json write(const T&)                         references as the referenced object's name or null
//   static void remap(T&, const CloneMap&)              references inside a cloned tree move to the copy
// Records (Level, Spawn, …) get theirs from `static void describe(platform::RecordFields<R>&)`.
template <class T, class Enable = void>
struct FieldCodec;

template <class R>
class RecordFields;

template <class T>
concept DescribedRecord = requires(RecordFields<T>& fields) { T::describe(fields); };

// Floats are written in their shortest round-trip form, so a dump shows 0.1 rather than 0.10000000149.
Json floatJson(float value);
float readFloat(const Json& value, LoadContext& context);
std::string jsonKindName(const Json& value);
// A reference object holds its one key; anything beside it ({"clip": "x", "speed": 5}) would be dropped
// without a word, so it is refused at its own path.
void refuseOtherKeys(const Json& reference, const std::string& key, LoadContext& context);

template <>
struct FieldCodec<bool> {
  static void read(const Json& value, bool& out, LoadContext& context) {
    if (!value.is_boolean()) context.fail("expected true or false, found " + jsonKindName(value));
    out = value.get<bool>();
  }
  static Json write(bool value) { return value; }
  static void remap(bool&, const CloneMap&) {}
};

template <>
struct FieldCodec<std::int32_t> {
  static void read(const Json& value, std::int32_t& out, LoadContext& context);
  static Json write(std::int32_t value) { return value; }
  static void remap(std::int32_t&, const CloneMap&) {}
};

template <>
struct FieldCodec<float> {
  static void read(const Json& value, float& out, LoadContext& context) { out = readFloat(value, context); }
  static Json write(float value) { return floatJson(value); }
  static void remap(float&, const CloneMap&) {}
};

template <>
struct FieldCodec<std::string> {
  static void read(const Json& value, std::string& out, LoadContext& context) {
    if (!value.is_string()) context.fail("expected a string, found " + jsonKindName(value));
    out = value.get<std::string>();
  }
  static Json write(const std::string& value) { return value; }
  static void remap(std::string&, const CloneMap&) {}
};

template <>
struct FieldCodec<Vec2> {
  static void read(const Json& value, Vec2& out, LoadContext& context);
  static Json write(const Vec2& value) { return Json::array({floatJson(value.x), floatJson(value.y)}); }
  static void remap(Vec2&, const CloneMap&) {}
};

template <>
struct FieldCodec<Vec3> {
  static void read(const Json& value, Vec3& out, LoadContext& context);
  static Json write(const Vec3& value) {
    return Json::array({floatJson(value.x), floatJson(value.y), floatJson(value.z)});
  }
  static void remap(Vec3&, const CloneMap&) {}
};

template <>
struct FieldCodec<Color> {
  // "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with components in [0, 1].
  static void read(const Json& value, Color& out, LoadContext& context);
  static Json write(const Color& value);
  static void remap(Color&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(const Json& value, std::vector<T>& out, LoadContext& context) {
    if (!value.is_array()) context.fail("expected an array, found " + jsonKindName(value));
    std::vector<T> items(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      PathSegment segment(context, std::to_string(i));
      FieldCodec<T>::read(value[i], items[i], context);
    }
    out = std::move(items);
  }
  static Json write(const std::vector<T>& value) {
    Json items = Json::array();
    for (const T& item : value) items.push_back(FieldCodec<T>::write(item));
    return items;
  }
  static void remap(std::vector<T>& value, const CloneMap& map) {
    for (T& item : value) FieldCodec<T>::remap(item, map);
  }
};

// {"ref": "object id"} names an object of the same file; null leaves the reference absent. A reference
// to a component type picks that object's first component of the type.
template <class T>
struct FieldCodec<Ref<T>> {
  static void read(const Json& value, Ref<T>& out, LoadContext& context) {
    if (value.is_null()) {
      out = nullptr;
      return;
    }
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
      context.fail("expected a reference {\"ref\": \"object id\"} or null, found " + jsonKindName(value));
    }
    refuseOtherKeys(value, "ref", context);
    GameObject& object = context.object(value["ref"].get<std::string>());
    if constexpr (std::is_same_v<T, GameObject>) {
      out = &object;
    } else if constexpr (std::is_same_v<T, Transform>) {
      out = &object.transform();
    } else {
      T* component = object.getComponent<T>();
      if (component == nullptr) {
        context.fail("object \"" + value["ref"].get<std::string>() + "\" has no " + std::string(T::typeInfo().name));
      }
      out = component;
    }
  }
  static Json write(const Ref<T>& value) {
    T* target = value.get();
    if (target == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return target->name();
    } else {
      return target->gameObject().name();
    }
  }
  static void remap(Ref<T>& value, const CloneMap& map) {
    T* target = value.get();
    if (target == nullptr) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      if (GameObject* copy = map.mapped(target)) value = copy;
    } else if constexpr (std::is_same_v<T, Transform>) {
      if (GameObject* copy = map.mapped(&target->gameObject())) value = &copy->transform();
    } else {
      if (Component* copy = map.mapped(static_cast<const Component*>(target))) value = static_cast<T*>(copy);
    }
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static void read(const Json& value, TemplateRef& out, LoadContext& context);
  static Json write(const TemplateRef& value) { return value ? Json(value.name) : Json(nullptr); }
  static void remap(TemplateRef&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<AssetRef<T>> {
  static void read(const Json& value, AssetRef<T>& out, LoadContext& context) {
    const std::string key(T::kAssetKind);
    if (value.is_null()) {
      out = {};
      return;
    }
    if (!value.is_object() || !value.contains(key) || !value[key].is_string()) {
      context.fail("expected {\"" + key + "\": \"name\"} or null, found " + jsonKindName(value));
    }
    refuseOtherKeys(value, key, context);
    std::string name = value[key].get<std::string>();
    out.asset = static_cast<const T*>(context.asset(T::kAssetKind, name));
    out.name = std::move(name);
  }
  static Json write(const AssetRef<T>& value) { return value ? Json(value.name) : Json(nullptr); }
  static void remap(AssetRef<T>&, const CloneMap&) {}
};

// One field of a record: read, write and remap through the member's own codec.
template <class R>
struct RecordField {
  std::string name;
  void (*read)(const RecordField&, const Json&, R&, LoadContext&);
  Json (*write)(const RecordField&, const R&);
  void (*remap)(const RecordField&, R&, const CloneMap&);
  // The member pointer, stored type-erased; each thunk knows its real type.
  alignas(std::max_align_t) unsigned char member[sizeof(int R::*) * 2];
};

// The declaration table of a plain record used in designer data (a level, a spawn entry, a touch
// function): its fields in declared order, each readable by name.
template <class R>
class RecordFields {
 public:
  template <class M>
  RecordFields& field(std::string_view name, M R::*member) {
    static_assert(sizeof(member) <= sizeof(RecordField<R>::member), "member pointer too large");
    RecordField<R> entry{std::string(name), &readThunk<M>, &writeThunk<M>, &remapThunk<M>, {}};
    std::memcpy(entry.member, &member, sizeof(member));
    fields_.push_back(std::move(entry));
    return *this;
  }
  const std::vector<RecordField<R>>& fields() const { return fields_; }

  static const RecordFields& get() {
    static const RecordFields table = [] {
      RecordFields fields;
      R::describe(fields);
      return fields;
    }();
    return table;
  }

 private:
  template <class M>
  static M R::*memberOf(const RecordField<R>& field) {
    M R::*member;
    std::memcpy(&member, field.member, sizeof(member));
    return member;
  }
  template <class M>
  static void readThunk(const RecordField<R>& field, const Json& value, R& record, LoadContext& context) {
    FieldCodec<M>::read(value, record.*memberOf<M>(field), context);
  }
  template <class M>
  static Json writeThunk(const RecordField<R>& field, const R& record) {
    return FieldCodec<M>::write(record.*memberOf<M>(field));
  }
  template <class M>
  static void remapThunk(const RecordField<R>& field, R& record, const CloneMap& map) {
    FieldCodec<M>::remap(record.*memberOf<M>(field), map);
  }

  std::vector<RecordField<R>> fields_;
};

// A record is a JSON object of its fields; fields left out keep the record's defaults, unknown ones fail.
template <DescribedRecord R>
struct FieldCodec<R> {
  static void read(const Json& value, R& out, LoadContext& context) {
    if (!value.is_object()) context.fail("expected an object, found " + jsonKindName(value));
    const auto& fields = RecordFields<R>::get().fields();
    R record{};
    for (const auto& [key, item] : value.items()) {
      PathSegment segment(context, key);
      auto field = std::find_if(fields.begin(), fields.end(), [&name = key](const auto& f) { return f.name == name; });
      if (field == fields.end()) context.fail("unknown field \"" + key + "\"");
      field->read(*field, item, record, context);
    }
    out = std::move(record);
  }
  static Json write(const R& value) {
    Json object = Json::object();
    for (const auto& field : RecordFields<R>::get().fields()) object[field.name] = field.write(field, value);
    return object;
  }
  static void remap(R& value, const CloneMap& map) {
    for (const auto& field : RecordFields<R>::get().fields()) field.remap(field, value, map);
  }
};

}  // namespace platform
