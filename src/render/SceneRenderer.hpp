#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/camera/DebugLines.hpp"
#include "platform/camera/MeshRenderer.hpp"
#include "platform/core/Math.hpp"
#include "render/GlApi.hpp"
#include "render/GlShaderProgram.hpp"

namespace platform {

class ObjectRegistry;
class Text;

// A size in pixels of the drawable (the window's framebuffer; larger than the window on high-DPI screens).
struct PixelSize {
  int width = 0;
  int height = 0;
};

// How the scene was seen in the last draw, for what is drawn over it (world-space labels).
struct SceneView {
  bool hasCamera = false;
  glm::mat4 viewProjection{1.0f};
  // Pixels per world unit at distance 1 from the camera, vertically.
  float pixelsPerUnitAtOne = 1.0f;
};

// Draws the 3D scene: every enabled MeshRenderer on an active object, as its shape at its object's world
// placement (the animation offsets of a model child are in that placement already) in its colour times the
// model tint, lit by one fixed directional light, through the main camera (Camera::main) with a depth
// buffer. Opaque shapes go first, nearest first; translucent ones (alpha below 1) after them, farthest
// first, without writing depth. Round shapes that cover few pixels are drawn with a coarser mesh. Without a main camera
// the frame is cleared to black and no shape is drawn.
//
// The world is left-handed (x right, y up, z forward, as the game's data is written); the view flips z into
// OpenGL's right-handed eye space. One shader for every shape; one mesh per shape, made at construction.
// The GL context must be current for the whole life of the renderer.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport and draws the registry's scene; `debugLines` are drawn over it, unlit and not hidden
  // by the shapes. Collects the world-space labels met on the way (worldLabels()).
  SceneView draw(const ObjectRegistry& registry, PixelSize viewport, const std::vector<DebugLines::Line>& debugLines);

  // Text labels outside any canvas on active objects, in creation order, from the last draw() (none when
  // there was no main camera to place them with).
  const std::vector<const Text*>& worldLabels() const { return labels_; }
  // Shapes drawn by the last draw().
  std::size_t drawnShapes() const { return drawn_; }

 private:
  struct Mesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
  };
  struct Item {
    MeshShape shape;
    bool coarse;
    glm::mat4 model;
    glm::mat3 normalMatrix;
    Color color;
    float stretch;
    float depth;
  };

  void drawItem(const Item& item);
  void drawLines(const std::vector<DebugLines::Line>& lines, const glm::mat4& viewProjection);

  GlShaderProgram program_;
  GLint modelLocation_;
  GLint viewProjectionLocation_;
  GLint normalMatrixLocation_;
  GLint stretchLocation_;
  GLint colorLocation_;
  GLint lightLocation_;
  GLint lightingLocation_;
  // By shape, fine and coarse.
  std::array<std::array<Mesh, 2>, 5> meshes_{};
  GLuint lineVao_ = 0;
  GLuint lineBuffer_ = 0;
  std::vector<Item> opaque_;
  std::vector<Item> translucent_;
  std::vector<const Text*> labels_;
  std::size_t drawn_ = 0;
};

}  // namespace platform
