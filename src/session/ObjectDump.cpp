/*
 * Turns live game objects into JSON, one entry per object with its components nested inside.
 * dumpObjects walks the registry in its own order and hands each object to dumpObject, which
 * combines the object's state, its transform and the field table of each component's type.
 */
#include "session/ObjectDump.hpp"

#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

platform::Json dumpObject(const platform::GameObject& object) {
  using platform::Json;
  Json entry = Json::object();
  entry["name"] = object.name();
  entry["tag"] = object.tag();
  entry["layer"] = object.layer();
  entry["active"] = object.activeInHierarchy();
  entry["activeSelf"] = object.activeSelf();
  const platform::Transform& transform = object.transform();
  entry["position"] = platform::FieldCodec<platform::Vec3>::write(transform.position());
  entry["rotation"] = platform::FieldCodec<platform::Vec3>::write(transform.eulerAngles());
  entry["scale"] = platform::FieldCodec<platform::Vec3>::write(transform.lossyScale());
  // A root object gets null. The parent is given by name only, so parents that share a name look
  // the same in the dump.
  entry["parent"] = transform.parent() != nullptr ? Json(transform.parent()->gameObject().name()) : Json(nullptr);
  Json components = Json::array();
  for (const auto& component : object.components()) {
    const platform::TypeInfo& type = component->type();
    Json fields = Json::object();
    fields["type"] = type.name;
    fields["enabled"] = static_cast<bool>(component->enabled);
    // Declared fields go into the same JSON object as type and enabled, so a field declared under
    // either name would replace the entry set above.
    for (const platform::FieldInfo& field : type.fields) fields[field.name] = field.write(*component);
    components.push_back(std::move(fields));
  }
  entry["components"] = std::move(components);
  return entry;
}

platform::Json dumpObjects(const platform::ObjectRegistry& registry) {
  platform::Json objects = platform::Json::array();
  for (const auto& object : registry.objects()) objects.push_back(dumpObject(*object));
  return objects;
}
