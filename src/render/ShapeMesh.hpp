#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera/MeshRenderer.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// The triangles of one of the renderer's shapes at unit size, made once per shape and scaled per object:
// - box: a cube of side 1; sphere: diameter 1; cylinder: diameter 1 and height 1 along y; plane: a 1 × 1
//   square in the xz plane, facing up and down; all centred on the origin.
// - capsule: a sphere of diameter 1 cut at its equator, whose upper half carries `stretch` +1 and lower half
//   -1: the shader moves each half up or down by `stretch` times the capsule's extra half-height, so one
//   mesh draws every capsule without squashing its round ends.
// Triangles wind counter-clockwise seen from outside (right-handed), and every normal points outward.
// Round shapes come in two levels of detail: the renderer draws small, far ones coarse, since a software
// renderer pays for every triangle.
struct ShapeMesh {
  enum class Detail { Fine, Coarse };

  struct Vertex {
    Vec3 position;
    Vec3 normal;
    float stretch = 0.0f;
  };

  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;

  static ShapeMesh build(MeshShape shape, Detail detail = Detail::Fine);

  // The scale that takes the unit mesh to a MeshRenderer's size (see MeshRenderer::size).
  static Vec3 scaleFor(MeshShape shape, const Vec3& size);
  // For a capsule, the distance in unit-mesh space each half moves away from the equator: half the height
  // beyond the diameter, over the diameter; 0 for every other shape and for a capsule no taller than wide.
  static float stretchFor(MeshShape shape, const Vec3& size);
};

}  // namespace platform
