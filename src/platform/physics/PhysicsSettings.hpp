#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldCodec.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// The physics world's settings, as data/physics.json gives them: the fixed step, gravity, the object layers
// by name (a layer's number is its place in the list) and which layers touch which.
//
//   {"fixedStep": 0.02, "gravity": [0, -9.81, 0],
//    "layers": ["Default", "Player", "Enemy", ...],
//    "collisions": {"Default": ["Default", "Player", ...], "Player": ["Default", "Enemy", ...], ...}}
//
// "collisions" is the layer collision matrix written as rows: each layer lists every layer it touches. The
// matrix must be symmetric (a row that names a layer whose own row does not name it back is an error, so an
// edit to one side only cannot go unnoticed); a layer without a row touches nothing. Colliders on layers
// that do not touch are never tested against each other at all.
class PhysicsSettings {
 public:
  static constexpr int kMaxLayers = 32;

  // The game's default layers and matrix (the same as the shipped data/physics.json). Shots never touch
  // the player, enemies and shots never touch their own kind, and only debris lands on the ground.
  static PhysicsSettings defaults();
  // Reads and checks a settings file. Throws LoadError naming the file, the JSON path and the problem.
  static PhysicsSettings load(const std::string& file);
  static PhysicsSettings fromJson(const Json& document, const std::string& file);

  // Seconds of scaled game time per physics step.
  double fixedStep = 0.02;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  std::vector<std::string> layers;

  // The layer's number, or -1 when no layer has that name.
  int layerIndex(std::string_view name) const;
  // Bit j is set when layer `layer` touches layer j; 0 for a number outside the table.
  std::uint32_t mask(int layer) const;
  bool touches(int a, int b) const { return b >= 0 && b < kMaxLayers && (mask(a) >> b & 1u) != 0; }
  // Sets both halves of the symmetric matrix.
  void setTouches(int a, int b, bool touch);
  const std::array<std::uint32_t, kMaxLayers>& masks() const { return masks_; }

 private:
  std::array<std::uint32_t, kMaxLayers> masks_{};
};

}  // namespace platform
