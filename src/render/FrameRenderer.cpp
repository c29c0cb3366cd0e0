#include "render/FrameRenderer.hpp"

#include "render/GlApi.hpp"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>

#include "platform/scene/Engine.hpp"
#include "render/AdPresenter.hpp"
#include "render/ReferenceFrame.hpp"

namespace platform {

namespace {

// Gives back what compiling the shaders took. The driver's GLSL compiler keeps its built-in functions after a
// compile (megabytes with Mesa) in case another shader comes; ours are all compiled by now. What it frees
// lies in the middle of the heap, where the allocator would keep it for the process's life: it is returned
// to the system as well, so the memory the first frames need is not added on top of it.
void releaseShaderCompiler() {
#ifdef __EMSCRIPTEN__
  glReleaseShaderCompiler();
#else
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
#endif
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

FrameRenderer::FrameRenderer(const FontSet& fonts) : painter_(fonts, batch_), interface_(batch_, painter_) {
  releaseShaderCompiler();
}

LaidOutText FrameRenderer::layOutStatistics(const FontSet& fonts, const std::string& statistics,
                                            const ReferenceFrame& frame) {
  int size = std::max(1, static_cast<int>(14.0f * frame.uniformScale() + 0.5f));
  // Bottom left, under the phone's lane buttons: the top of the screen is the game's score and stage.
  Rect box = frame.toPixels(Rect{Vec2(8.0f, 4.0f), Vec2(1264.0f, 712.0f)});
  return TextLayout::layout(fonts, {StyledRun{statistics, false, false, Color{1.0f, 1.0f, 0.6f, 1.0f}, size}}, box,
                            TextAlignment::LowerLeft);
}

void FrameRenderer::draw(Engine& engine, const AdPresenter& ads, PixelSize pixels, bool debug,
                         double averageFrameSeconds) {
  std::vector<DebugLines::Line> lines;
  if (debug) lines = engine.debugLines().lines();
  SceneView view = scene_.draw(engine.world().objects(), pixels, lines);
  char statistics[160] = "";
  if (debug) {
    std::snprintf(statistics, sizeof statistics, "%.0f fps  %.2f ms  %zu shapes  frame %lld", 1.0 / averageFrameSeconds,
                  averageFrameSeconds * 1000.0, scene_.drawnShapes(),
                  static_cast<long long>(engine.world().clock().frame()));
  }

  ReferenceFrame frame(pixels);
  painter_.beginFrame();
  batch_.begin(pixels);
  interface_.draw(engine.interface(), engine.input(), engine.toasts(), view, scene_.worldLabels(), frame);
  ads.draw(batch_, painter_, frame);
  if (debug) painter_.drawLaidOut(layOutStatistics(painter_.fonts(), statistics, frame));
  batch_.end();
}

}  // namespace platform
