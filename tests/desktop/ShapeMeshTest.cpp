/*
 * Checks the unit meshes that ShapeMesh builds and the values that size them. A parameterised test
 * walks the triangles and vertices of each listed shape and detail level, checking winding,
 * normals and extent. Two plain tests then cover scaleFor and stretchFor, first as bare values,
 * then applied to a capsule's vertices, so that mesh, scale and stretch are shown to agree.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "render/ShapeMesh.hpp"

namespace {

using platform::MeshShape;
using platform::ShapeMesh;
using platform::Vec3;

struct ShapeCase {
  MeshShape shape;
  ShapeMesh::Detail detail;
  // Appears in failure messages and as the suffix of the generated test's name, so it must be
  // unique in the suite and hold only letters, digits and underscores.
  const char* name;
  // Every vertex lies within this half-extent of the origin (before stretching).
  Vec3 halfExtent;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ShapeMeshTest : public ::testing::TestWithParam<ShapeCase> {};

// Seen from outside every triangle winds counter-clockwise and its normals point away from the shape:
// back-face culling and lighting both rely on it.
TEST_P(ShapeMeshTest, TrianglesFaceOutwardAndFitTheUnitSize) {
  const ShapeCase& c = GetParam();
  ShapeMesh mesh = ShapeMesh::build(c.shape, c.detail);
  // An empty mesh would pass both loops below without a single check.
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& d = mesh.vertices[mesh.indices[i + 2]];
    // Points to the side from which a, b, d run counter-clockwise; its length is twice the
    // triangle's area.
    Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    if (glm::length(face) < 1e-7f) continue;  // the poles of the sphere meet in a point
    // Only the sign of the dot product matters, so the sum serves as well as the average.
    Vec3 normals = a.normal + b.normal + d.normal;
    EXPECT_GT(glm::dot(face, normals), 0.0f) << c.name << " triangle " << i / 3;
  }
  for (const auto& vertex : mesh.vertices) {
    EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-5f) << c.name;
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(vertex.position[axis]), c.halfExtent[axis] + 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeMeshTest,
    ::testing::Values(ShapeCase{MeshShape::Box, ShapeMesh::Detail::Fine, "box", Vec3(0.5f)},
                      ShapeCase{MeshShape::Sphere, ShapeMesh::Detail::Fine, "sphere", Vec3(0.5f)},
                      ShapeCase{MeshShape::Sphere, ShapeMesh::Detail::Coarse, "coarseSphere", Vec3(0.5f)},
                      ShapeCase{MeshShape::Capsule, ShapeMesh::Detail::Fine, "capsule", Vec3(0.5f)},
                      ShapeCase{MeshShape::Capsule, ShapeMesh::Detail::Coarse, "coarseCapsule", Vec3(0.5f)},
                      ShapeCase{MeshShape::Cylinder, ShapeMesh::Detail::Fine, "cylinder", Vec3(0.5f)},
                      ShapeCase{MeshShape::Cylinder, ShapeMesh::Detail::Coarse, "coarseCylinder", Vec3(0.5f)},
                      ShapeCase{MeshShape::Plane, ShapeMesh::Detail::Fine, "plane", Vec3(0.5f, 0.0f, 0.5f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeMeshSize, TheMeshRenderersSizeBecomesTheScaleOfTheUnitShape) {
  // Three different sides, so that a mixed-up axis shows in the result.
  Vec3 size(2.0f, 3.0f, 4.0f);
  EXPECT_EQ(ShapeMesh::scaleFor(MeshShape::Box, size), size);
  EXPECT_EQ(ShapeMesh::scaleFor(MeshShape::Sphere, size), Vec3(2.0f));
  EXPECT_EQ(ShapeMesh::scaleFor(MeshShape::Cylinder, size), Vec3(2.0f, 3.0f, 2.0f));
  EXPECT_EQ(ShapeMesh::scaleFor(MeshShape::Plane, size), Vec3(2.0f, 1.0f, 4.0f));
  // A capsule keeps round ends: scaled by its diameter, its halves moved apart to make up the height.
  EXPECT_EQ(ShapeMesh::scaleFor(MeshShape::Capsule, size), Vec3(2.0f));
  // Height over diameter is 3 / 2 = 1.5; the unit capsule supplies 1, and the remaining 0.5 is
  // split between the two halves: 0.25 each.
  EXPECT_FLOAT_EQ(ShapeMesh::stretchFor(MeshShape::Capsule, size), 0.25f);
}

TEST(ShapeMeshSize, ACapsuleStretchedByItsShaderIsExactlyAsTallAsItsSize) {
  ShapeMesh mesh = ShapeMesh::build(MeshShape::Capsule, ShapeMesh::Detail::Coarse);
  struct Case {
    Vec3 size;
    float height;
  };
  for (Case c : {Case{{1.0f, 2.0f, 1.0f}, 2.0f}, Case{{0.5f, 3.0f, 0.5f}, 3.0f},
                 // No taller than wide: a sphere, never squashed.
                 Case{{2.0f, 1.0f, 2.0f}, 2.0f}}) {
    // For size (0.5, 3, 0.5) the scale is 0.5 and the stretch (6 - 1) / 2 = 2.5, so the top lies
    // at (0.5 + 2.5) * 0.5 = 1.5 and the height is 3.
    float stretch = ShapeMesh::stretchFor(MeshShape::Capsule, c.size);
    float scale = ShapeMesh::scaleFor(MeshShape::Capsule, c.size).y;
    float top = -1e9f;
    float bottom = 1e9f;
    for (const auto& vertex : mesh.vertices) {
      float y = (vertex.position.y + vertex.stretch * stretch) * scale;
      top = std::max(top, y);
      bottom = std::min(bottom, y);
    }
    EXPECT_NEAR(top - bottom, c.height, 1e-4f) << c.size.y;
  }
  EXPECT_EQ(ShapeMesh::stretchFor(MeshShape::Box, Vec3(1.0f, 5.0f, 1.0f)), 0.0f);
  // With no diameter the ratio of height to diameter is undefined; the expected answer is 0, not
  // infinity.
  EXPECT_EQ(ShapeMesh::stretchFor(MeshShape::Capsule, Vec3(0.0f, 5.0f, 0.0f)), 0.0f);
}

}  // namespace
