#pragma once

#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

std::string_view shapeName(MeshShape shape);

template <>
struct FieldCodec<MeshShape> {
  static void read(const Json& value, MeshShape& out, LoadContext& context);
  static Json write(MeshShape value) { return std::string(shapeName(value)); }
  static void remap(MeshShape&, const CloneMap&) {}
};

// What the desktop renderer draws for an object: a simple shape of a size and colour, centred on the
// object and following its transform (and the animation offsets of a model child). The core only carries
// it; nothing in the game logic reads it.
class MeshRenderer final : public Component {
 public:
  static const TypeInfo& typeInfo();

  MeshShape shape = MeshShape::Box;
  // Box: extents; sphere: diameter in x; capsule and cylinder: diameter in x, height in y; plane: x and z.
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  Color color{};
};

}  // namespace platform
