/*
 * Draws a frame in layers: the scene first, with lane lines when debugging, then the interface,
 * the advertisement and the statistics text between one begin and end of the batch. The scene must
 * come first, because the interface takes the view it returns and its world labels.
 */
#include "desktop/DesktopRenderer.hpp"

#include <algorithm>

#include "desktop/AdPresenter.hpp"
#include "desktop/ReferenceFrame.hpp"
#include "gameplay/ZibGameController.hpp"
#include "platform/scene/Engine.hpp"

namespace platform {

DesktopRenderer::DesktopRenderer(const FontSet& fonts) : painter_(fonts, batch_), interface_(batch_, painter_) {}

// Looks the controller up anew on each call, so no pointer outlives its scene; without a tagged
// object or its component the list stays empty.
std::vector<DebugLine> DesktopRenderer::laneLines(Engine& engine) {
  std::vector<DebugLine> lines;
  GameObject* holder = engine.world().objects().findWithTag("GameController");
  if (holder == nullptr) return lines;
  const auto* controller = holder->getComponent<Quorrel::ZibGameController>();
  if (controller == nullptr) return lines;
  for (const auto& lane : controller->debugLines()) lines.push_back({lane.from, lane.to});
  return lines;
}

void DesktopRenderer::draw(Engine& engine, const AdPresenter& ads, PixelSize pixels, bool debug,
                           const std::string& statistics) {
  std::vector<DebugLine> lines;
  if (debug) lines = laneLines(engine);
  SceneView view = scene_.draw(engine.world().objects(), pixels, lines);

  ReferenceFrame frame(pixels);
  painter_.beginFrame();
  batch_.begin(pixels);
  interface_.draw(engine.interface(), engine.input(), engine.toasts(), view, scene_.worldLabels(), frame);
  ads.draw(batch_, painter_, frame);
  if (debug && !statistics.empty()) {
    // Rounded to whole pixels: a scale of 1.25 gives 17.5 + 0.5 = 18. A tiny window still gets
    // size 1, not 0.
    int size = std::max(1, static_cast<int>(14.0f * frame.uniformScale() + 0.5f));
    Rect box = frame.toPixels(Rect{Vec2(8.0f, 0.0f), Vec2(1264.0f, 712.0f)});
    painter_.draw({StyledRun{statistics, false, false, Color{1.0f, 1.0f, 0.6f, 1.0f}, size}}, box,
                  TextAlignment::UpperLeft);
  }
  batch_.end();
}

}  // namespace platform
