/*
 * Renders a frame in two steps: draw() first walks the registry and turns each visible mesh into
 * an Item with its matrices, colour, squared distance and level of detail, then sorts the items
 * and issues one indexed draw for each. The constructor uploads the geometry those draws pick
 * from, and debug lines reuse the same shader and vertex layout. drawItem() and drawLines() set
 * only what changes for them, so they depend on the program and uniforms draw() has put in place.
 * The item and label lists are members refilled by each draw; the labels are plain pointers, good
 * only while their components live.
 */
#include "render/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/animation/AnimationSystem.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/ui/Text.hpp"
#include "render/ShapeMesh.hpp"

namespace platform {

namespace {

// The stretch moves vertices along y before the model matrix scales them, so a capsule's caps part
// without losing their roundness. For size 1 × 2 the stretch is 0.5: the poles go from ±0.5 to ±1,
// a height of 2.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aStretch;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform float uStretch;
out vec3 vNormal;
void main() {
  vec3 local = aPosition + vec3(0.0, aStretch * uStretch, 0.0);
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * (uModel * vec4(local, 1.0));
}
)";

// With uLighting at 1, brightness runs from 0.45 on faces turned away from the light to 1.0 on
// faces square to it; at 0 the colour passes unchanged. The normal is normalized here because
// scaling and interpolation change its length.
constexpr const char* kFragmentShader = R"(in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform float uLighting;
out vec4 fragColor;
void main() {
  float diffuse = max(dot(normalize(vNormal), uLightDirection), 0.0);
  float light = mix(1.0, 0.45 + 0.55 * diffuse, uLighting);
  fragColor = vec4(uColor.rgb * light, uColor.a);
}
)";

// Toward the light: from above, a little left and behind a camera that looks down the lanes (+z), so the
// faces the player sees are lit and the sides fall off.
const Vec3 kLightDirection = glm::normalize(Vec3(-0.35f, 1.0f, -0.6f));

// The constructor builds meshes for these shapes only, so a shape added to the enum needs an entry
// here and a row in meshes_.
constexpr std::array kShapes = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                                MeshShape::Plane};

// The enum's value is the row in meshes_, so it must stay below 5.
std::size_t shapeIndex(MeshShape shape) { return static_cast<std::size_t>(shape); }

// A round shape whose outline is less than this many pixels in radius on screen is drawn coarse: its facets
// are then a few pixels long, and it costs a quarter of the triangles.
constexpr float kCoarseRadiusPixels = 40.0f;

// The model tint reaches the model child and everything below it.
Color tintOf(const GameObject& object) {
  Color tint;
  // Starts at the object itself and climbs to the root, so tints on several levels combine.
  for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
    tint = tinted(tint, AnimationSystem::modelTint(at->gameObject()));
  }
  return tint;
}

// Scale applies first, then rotation, then translation. Built from these three parts, the matrix
// holds no shear.
glm::mat4 worldMatrix(const Transform& transform) {
  glm::mat4 matrix = glm::translate(glm::mat4(1.0f), transform.position());
  matrix *= glm::mat4_cast(transform.rotation());
  return glm::scale(matrix, transform.lossyScale());
}

}  // namespace

// program_ must stay declared before the locations: members initialize in declaration order, and
// each location is looked up in the finished program.
SceneRenderer::SceneRenderer()
    : program_(kVertexShader, kFragmentShader),
      modelLocation_(program_.uniform("uModel")),
      viewProjectionLocation_(program_.uniform("uViewProjection")),
      normalMatrixLocation_(program_.uniform("uNormalMatrix")),
      stretchLocation_(program_.uniform("uStretch")),
      colorLocation_(program_.uniform("uColor")),
      lightLocation_(program_.uniform("uLightDirection")),
      lightingLocation_(program_.uniform("uLighting")) {
  // Records the attributes in the bound vertex array, reading from the buffer bound to
  // GL_ARRAY_BUFFER, so both must be bound before the call. The numbers 0 to 2 match the locations
  // in the vertex shader.
  auto layout = [] {
    constexpr auto stride = static_cast<GLsizei>(sizeof(ShapeMesh::Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeMesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeMesh::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeMesh::Vertex, stretch)));
  };
  for (MeshShape shape : kShapes) {
    for (ShapeMesh::Detail detail : {ShapeMesh::Detail::Fine, ShapeMesh::Detail::Coarse}) {
      ShapeMesh geometry = ShapeMesh::build(shape, detail);
      Mesh& mesh = meshes_[shapeIndex(shape)][detail == ShapeMesh::Detail::Coarse ? 1 : 0];
      glGenVertexArrays(1, &mesh.vao);
      glBindVertexArray(mesh.vao);
      glGenBuffers(1, &mesh.vertexBuffer);
      glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(ShapeMesh::Vertex)),
                   geometry.vertices.data(), GL_STATIC_DRAW);
      glGenBuffers(1, &mesh.indexBuffer);
      // The vertex array remembers this binding, so it must be bound already; drawItem() then
      // needs to bind only the vertex array.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
      // Indices are 16-bit, as drawItem() tells OpenGL. The largest mesh, the fine capsule, has 18
      // rings of 25 vertices, 450 in all.
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t)),
                   geometry.indices.data(), GL_STATIC_DRAW);
      mesh.indexCount = static_cast<GLsizei>(geometry.indices.size());
      layout();
    }
  }
  // Lines have no indices, and drawLines() gives the buffer its storage. The attribute pointers
  // refer to the buffer itself, so they survive each new upload.
  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  layout();
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  for (auto& details : meshes_) {
    for (Mesh& mesh : details) {
      glDeleteBuffers(1, &mesh.vertexBuffer);
      glDeleteBuffers(1, &mesh.indexBuffer);
      glDeleteVertexArrays(1, &mesh.vao);
    }
  }
  glDeleteBuffers(1, &lineBuffer_);
  glDeleteVertexArrays(1, &lineVao_);
}

SceneView SceneRenderer::draw(const ObjectRegistry& registry, PixelSize viewport,
                              const std::vector<DebugLines::Line>& debugLines) {
  SceneView view;
  // Emptied before the early return below, so a frame without a camera leaves no labels or count
  // from the previous one.
  opaque_.clear();
  translucent_.clear();
  labels_.clear();
  drawn_ = 0;

  glViewport(0, 0, viewport.width, viewport.height);
  // glClear obeys the depth mask: with writes off, the old depth values would stay.
  glDepthMask(GL_TRUE);
  const Camera* camera = Camera::main(registry);
  Color clear = camera != nullptr ? camera->clearColor : Color{0.0f, 0.0f, 0.0f, 1.0f};
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // A height of zero would also divide by zero in the aspect ratio.
  if (camera == nullptr || viewport.width <= 0 || viewport.height <= 0) return view;
  // Everything below is drawn through the camera: labels too need one, so without it none is collected.

  const Transform& eye = camera->transform();
  // The camera's own scale is left out, so it can't distort the view.
  glm::mat4 eyeWorld = glm::translate(glm::mat4(1.0f), eye.position()) * glm::mat4_cast(eye.rotation());
  // The inverse brings the world into camera space, then z is flipped because glm::perspective
  // looks down -z: a point 5 units ahead goes from z = 5 to z = -5.
  glm::mat4 viewMatrix = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eyeWorld);
  // Unusable clip distances are replaced: a near of 0 becomes 0.01, and a far not beyond it
  // becomes 1000.01.
  float nearClip = camera->nearClip > 0.0f ? camera->nearClip : 0.01f;
  float farClip = camera->farClip > nearClip ? camera->farClip : nearClip + 1000.0f;
  // At 0 or 180 degrees the projection and the tangent below would break down.
  float fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
  float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
  glm::mat4 projection = glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
  view.hasCamera = true;
  view.viewProjection = projection * viewMatrix;
  // At distance 1 the view is 2·tan(fov / 2) units high: 720 pixels at 60 degrees give about 624
  // pixels per unit.
  view.pixelsPerUnitAtOne = static_cast<float>(viewport.height) / (2.0f * std::tan(glm::radians(fieldOfView) / 2.0f));

  Vec3 eyePosition = eye.position();
  for (const auto& object : registry.objects()) {
    if (!object->activeInHierarchy()) continue;
    // Computed at the first enabled mesh and shared by the object's other meshes; objects without
    // one skip the work.
    glm::mat4 world{0.0f};
    bool haveWorld = false;
    for (const auto& component : object->components()) {
      if (!component->enabled) continue;
      if (const auto* label = dynamic_cast<const Text*>(component.get())) {
        if (label->isWorldSpace()) labels_.push_back(label);
        continue;
      }
      const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get());
      if (mesh == nullptr) continue;
      if (!haveWorld) {
        world = worldMatrix(object->transform());
        haveWorld = true;
      }
      Item item;
      item.shape = mesh->shape;
      // The centre offset follows the object's rotation and scale but not the mesh's size, which
      // is applied to the unit shape alone.
      item.model = glm::scale(glm::translate(world, mesh->center), ShapeMesh::scaleFor(mesh->shape, mesh->size));
      glm::mat3 linear(item.model);
      // A zero scale on some axis flattens the shape to nothing visible (and has no normal matrix).
      if (std::fabs(glm::determinant(linear)) < 1e-12f) continue;
      // The inverse transpose keeps normals perpendicular to their surfaces when the axes scale
      // unequally.
      item.normalMatrix = glm::transpose(glm::inverse(linear));
      item.color = tinted(mesh->color, tintOf(*object));
      if (item.color.a <= 0.0f) continue;
      item.stretch = ShapeMesh::stretchFor(mesh->shape, mesh->size);
      Vec3 centre(item.model[3]);
      // Squared distance sorts in the same order as distance and needs no square root.
      item.depth = glm::dot(centre - eyePosition, centre - eyePosition);
      // The unit mesh's radius is at most half its longest scaled axis (a capsule's halves add its stretch).
      float radius = 0.5f * std::max({glm::length(linear[0]), glm::length(linear[1]) * (1.0f + 2.0f * item.stretch),
                                      glm::length(linear[2])});
      float pixels = radius * view.pixelsPerUnitAtOne;
      // Tests pixels / distance < 40 with both sides squared, since depth is already squared. A
      // radius of 0.5 at 624 pixels per unit turns coarse beyond about 7.8 units.
      item.coarse = pixels * pixels < kCoarseRadiusPixels * kCoarseRadiusPixels * item.depth;
      (item.color.a < 1.0f ? translucent_ : opaque_).push_back(item);
    }
  }

  program_.use();
  glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(lightLocation_, 1, glm::value_ptr(kLightDirection));
  glUniform1f(lightingLocation_, 1.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view's flip of z mirrors the winding: triangles counter-clockwise in the world look clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  // Nearest first: the depth test then turns away what lies behind before it is shaded (the ground under
  // the lanes, the lanes under the enemies), which a software renderer feels most.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  for (const Item& item : opaque_) drawItem(item);

  if (!translucent_.empty()) {
    // Stable, so shapes at equal distance keep their registry order and don't swap blending order
    // between frames.
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent shapes are still hidden by opaque ones, but must not hide each other through the
    // depth buffer.
    glDepthMask(GL_FALSE);
    for (const Item& item : translucent_) drawItem(item);
    glDepthMask(GL_TRUE);
  }
  if (!debugLines.empty()) drawLines(debugLines, view.viewProjection);

  // Whatever is drawn over the scene starts with depth testing and culling off.
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return view;
}

// Needs the program in use and the view, light and lighting uniforms set by draw().
void SceneRenderer::drawItem(const Item& item) {
  const Mesh& mesh = meshes_[shapeIndex(item.shape)][item.coarse ? 1 : 0];
  glUniformMatrix4fv(modelLocation_, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(normalMatrixLocation_, 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
  glUniform1f(stretchLocation_, item.stretch);
  glUniform4f(colorLocation_, item.color.r, item.color.g, item.color.b, item.color.a);
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
  // Counts opaque and translucent shapes, but not debug lines.
  ++drawn_;
}

void SceneRenderer::drawLines(const std::vector<DebugLines::Line>& lines, const glm::mat4& viewProjection) {
  std::vector<ShapeMesh::Vertex> vertices;
  vertices.reserve(lines.size() * 2);
  for (const DebugLines::Line& line : lines) {
    // The normal doesn't affect the unlit colour, but it must not be zero, because the shader
    // still normalizes it.
    vertices.push_back({line.from, Vec3(0, 1, 0), 0.0f});
    vertices.push_back({line.to, Vec3(0, 1, 0), 0.0f});
  }
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  // Replaces the whole storage, so the number of lines can change from frame to frame.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ShapeMesh::Vertex)), vertices.data(),
               GL_STREAM_DRAW);
  glm::mat4 identity(1.0f);
  glm::mat3 identity3(1.0f);
  glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(modelLocation_, 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix3fv(normalMatrixLocation_, 1, GL_FALSE, glm::value_ptr(identity3));
  glUniform1f(stretchLocation_, 0.0f);
  glUniform4f(colorLocation_, 1.0f, 0.85f, 0.1f, 1.0f);
  glUniform1f(lightingLocation_, 0.0f);
  // Debug lines lie on the ground the lanes are drawn on: they are drawn over everything so they show.
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
  glUniform1f(lightingLocation_, 1.0f);
}

}  // namespace platform
