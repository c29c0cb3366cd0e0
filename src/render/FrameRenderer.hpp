#pragma once

#include <string>
#include <vector>

#include "render/InterfaceRenderer.hpp"
#include "render/ReferenceFrame.hpp"
#include "render/SceneRenderer.hpp"
#include "render/TextPainter.hpp"
#include "render/UiBatch.hpp"

namespace platform {

class AdPresenter;
class Engine;
class FontSet;

// One drawn frame of the game, in the order things lie on the screen: the 3D scene (with the engine's
// debug lines when debug drawing is on), the world-space labels, the canvases, the toast, the advertisement
// banner and overlay, and with debug drawing a line of frame statistics at the bottom left.
// Drawing reads the game and changes nothing in it. Every shader is compiled when the renderer is made, after
// which the driver's shader compiler is told to let go of its memory. The GL context must be current for the
// renderer's life.
class FrameRenderer {
 public:
  explicit FrameRenderer(const FontSet& fonts);

  // With debug drawing on, the statistics line shows the front end's running average of its frame time.
  void draw(Engine& engine, const AdPresenter& ads, PixelSize pixels, bool debug, double averageFrameSeconds);

  // Where the line of frame statistics goes on a window of the frame's size.
  static LaidOutText layOutStatistics(const FontSet& fonts, const std::string& statistics, const ReferenceFrame& frame);

  std::size_t drawnShapes() const { return scene_.drawnShapes(); }

 private:
  SceneRenderer scene_;
  UiBatch batch_;
  TextPainter painter_;
  InterfaceRenderer interface_;
};

}  // namespace platform
