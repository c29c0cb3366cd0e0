/*
 * Describes the drawable shape component and converts its shape between enum value and text. Both
 * directions use one table, so a name that is written can be read back.
 */
#include "platform/camera/MeshRenderer.hpp"

namespace platform {

namespace {
// A new shape needs a row here, or shapeName() reports it as "box" and read() refuses its name;
// the error text in read() lists the names separately.
constexpr std::pair<MeshShape, std::string_view> kShapes[] = {{MeshShape::Box, "box"},
                                                              {MeshShape::Sphere, "sphere"},
                                                              {MeshShape::Capsule, "capsule"},
                                                              {MeshShape::Cylinder, "cylinder"},
                                                              {MeshShape::Plane, "plane"}};
}  // namespace

std::string_view shapeName(MeshShape shape) {
  for (const auto& [value, name] : kShapes) {
    if (value == shape) return name;
  }
  return "box";
}

// The match is exact and case-sensitive: "Box" fails just as a number does. `out` is assigned only
// on a match.
void FieldCodec<MeshShape>::read(const Json& value, MeshShape& out, LoadContext& context) {
  if (value.is_string()) {
    for (const auto& [shape, name] : kShapes) {
      if (value.get<std::string>() == name) {
        out = shape;
        return;
      }
    }
  }
  context.fail("expected a shape: box, sphere, capsule, cylinder or plane");
}

const TypeInfo& MeshRenderer::typeInfo() {
  static const TypeInfo info = describe<MeshRenderer>("MeshRenderer")
                                   .field("shape", &MeshRenderer::shape)
                                   .field("size", &MeshRenderer::size)
                                   .field("center", &MeshRenderer::center)
                                   .field("color", &MeshRenderer::color);
  return info;
}

}  // namespace platform
