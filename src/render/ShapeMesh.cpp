#include "render/ShapeMesh.hpp"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Segments around and from pole to pole (even, so a ring lies on the equator), by level of detail.
struct Tessellation {
  int slices;
  int stacks;
};
Tessellation tessellation(ShapeMesh::Detail detail) {
  return detail == ShapeMesh::Detail::Fine ? Tessellation{24, 16} : Tessellation{12, 8};
}

void addQuad(ShapeMesh& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  // a, b, c, d counter-clockwise seen from outside.
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

std::uint16_t addVertex(ShapeMesh& mesh, Vec3 position, Vec3 normal, float stretch = 0.0f) {
  mesh.vertices.push_back({position, normal, stretch});
  return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

ShapeMesh box() {
  ShapeMesh mesh;
  // Each face: its normal and two axes along it, chosen so that u × v = normal.
  struct Face {
    Vec3 normal, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const Face& face : faces) {
    Vec3 centre = face.normal * 0.5f;
    auto a = addVertex(mesh, centre - face.u * 0.5f - face.v * 0.5f, face.normal);
    auto b = addVertex(mesh, centre + face.u * 0.5f - face.v * 0.5f, face.normal);
    auto c = addVertex(mesh, centre + face.u * 0.5f + face.v * 0.5f, face.normal);
    auto d = addVertex(mesh, centre - face.u * 0.5f + face.v * 0.5f, face.normal);
    addQuad(mesh, a, b, c, d);
  }
  return mesh;
}

// Rings from the top pole (ring 0) to the bottom pole; with `split`, the equator ring is doubled, the upper
// copy stretching up and the lower one down, and the band between them is the capsule's cylinder.
ShapeMesh sphere(bool split, Tessellation t) {
  const int slices = t.slices;
  const int stacks = t.stacks;
  ShapeMesh mesh;
  std::vector<std::uint16_t> ringStart;
  for (int stack = 0; stack <= stacks; ++stack) {
    int copies = (split && stack == stacks / 2) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      float phi = std::numbers::pi_v<float> * static_cast<float>(stack) / stacks;
      float stretch = 0.0f;
      if (split) stretch = (stack < stacks / 2 || (stack == stacks / 2 && copy == 0)) ? 1.0f : -1.0f;
      ringStart.push_back(static_cast<std::uint16_t>(mesh.vertices.size()));
      for (int slice = 0; slice <= slices; ++slice) {
        float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(slice) / slices;
        Vec3 normal(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
        addVertex(mesh, normal * 0.5f, normal, stretch);
      }
    }
  }
  for (std::size_t ring = 0; ring + 1 < ringStart.size(); ++ring) {
    for (int slice = 0; slice < slices; ++slice) {
      auto top = static_cast<std::uint16_t>(ringStart[ring] + slice);
      auto bottom = static_cast<std::uint16_t>(ringStart[ring + 1] + slice);
      // theta grows from +x toward +z, which seen from outside runs clockwise when looking down: so the
      // outward order is top, top + 1, bottom + 1, bottom.
      addQuad(mesh, top, static_cast<std::uint16_t>(top + 1), static_cast<std::uint16_t>(bottom + 1), bottom);
    }
  }
  return mesh;
}

ShapeMesh cylinder(Tessellation t) {
  const int slices = t.slices;
  ShapeMesh mesh;
  auto ring = [&](float y, bool side) {
    auto start = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int slice = 0; slice <= slices; ++slice) {
      float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(slice) / slices;
      Vec3 radial(std::cos(theta), 0.0f, std::sin(theta));
      addVertex(mesh, radial * 0.5f + Vec3(0, y, 0), side ? radial : Vec3(0, y > 0 ? 1.0f : -1.0f, 0));
    }
    return start;
  };
  std::uint16_t top = ring(0.5f, true);
  std::uint16_t bottom = ring(-0.5f, true);
  for (int slice = 0; slice < slices; ++slice) {
    addQuad(mesh, static_cast<std::uint16_t>(top + slice), static_cast<std::uint16_t>(top + slice + 1),
            static_cast<std::uint16_t>(bottom + slice + 1), static_cast<std::uint16_t>(bottom + slice));
  }
  for (float y : {0.5f, -0.5f}) {
    std::uint16_t edge = ring(y, false);
    std::uint16_t centre = addVertex(mesh, Vec3(0, y, 0), Vec3(0, y > 0 ? 1.0f : -1.0f, 0));
    for (int slice = 0; slice < slices; ++slice) {
      auto a = static_cast<std::uint16_t>(edge + slice);
      auto b = static_cast<std::uint16_t>(edge + slice + 1);
      // Seen from above, increasing theta runs clockwise, so the top cap takes b before a.
      if (y > 0) {
        mesh.indices.insert(mesh.indices.end(), {centre, b, a});
      } else {
        mesh.indices.insert(mesh.indices.end(), {centre, a, b});
      }
    }
  }
  return mesh;
}

ShapeMesh plane() {
  ShapeMesh mesh;
  for (float side : {1.0f, -1.0f}) {
    Vec3 normal(0, side, 0);
    auto a = addVertex(mesh, {-0.5f, 0, -0.5f}, normal);
    auto b = addVertex(mesh, {-0.5f, 0, 0.5f}, normal);
    auto c = addVertex(mesh, {0.5f, 0, 0.5f}, normal);
    auto d = addVertex(mesh, {0.5f, 0, -0.5f}, normal);
    if (side > 0) {
      addQuad(mesh, a, b, c, d);
    } else {
      addQuad(mesh, d, c, b, a);
    }
  }
  return mesh;
}

}  // namespace

ShapeMesh ShapeMesh::build(MeshShape shape, Detail detail) {
  switch (shape) {
    case MeshShape::Box:
      return box();
    case MeshShape::Sphere:
      return sphere(false, tessellation(detail));
    case MeshShape::Capsule:
      return sphere(true, tessellation(detail));
    case MeshShape::Cylinder:
      return cylinder(tessellation(detail));
    case MeshShape::Plane:
      return plane();
  }
  return box();
}

Vec3 ShapeMesh::scaleFor(MeshShape shape, const Vec3& size) {
  switch (shape) {
    case MeshShape::Box:
      return size;
    case MeshShape::Sphere:
    case MeshShape::Capsule:
      return Vec3(size.x);
    case MeshShape::Cylinder:
      return Vec3(size.x, size.y, size.x);
    case MeshShape::Plane:
      return Vec3(size.x, 1.0f, size.z);
  }
  return size;
}

float ShapeMesh::stretchFor(MeshShape shape, const Vec3& size) {
  if (shape != MeshShape::Capsule || !(size.x > 0.0f) || size.y <= size.x) return 0.0f;
  return (size.y / size.x - 1.0f) * 0.5f;
}

}  // namespace platform
