/*
 * Draws labels, canvases and toast into a shared batch and text painter, later things over earlier
 * ones. draw() first records the hover, focus and press state, which buttonTint() and the focus
 * ring read while the elements are drawn, so that step has to come first. Canvas elements arrive
 * already placed from InterfaceLayout, while world labels are projected and laid out here.
 */
#include "render/InterfaceRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Interface.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toasts.hpp"
#include "render/InterfaceLayout.hpp"

namespace platform {

namespace {

constexpr float kWorldUnitsPerPoint = 0.1f;
constexpr Color kFocusRing{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Color kToastBackground{0.08f, 0.08f, 0.1f, 0.82f};
constexpr Color kToastText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kToastPoints = 26.0f;

// Moves each channel part of the way to white and keeps alpha: 0.5 with an amount of 0.2 becomes
// 0.6.
Color lighten(Color c, float amount) {
  c.r += (1.0f - c.r) * amount;
  c.g += (1.0f - c.g) * amount;
  c.b += (1.0f - c.b) * amount;
  return c;
}

Color darken(Color c, float factor) {
  c.r *= factor;
  c.g *= factor;
  c.b *= factor;
  return c;
}

// The control of the object itself (not one above it): the one whose look its image shows.
const Selectable* ownControl(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (const auto* control = dynamic_cast<const Selectable*>(component.get());
        control != nullptr && control->enabled) {
      return control;
    }
  }
  return nullptr;
}

int rasterSizeFor(float pixels) {
  // Sizes of distant labels change every frame: stepping them keeps the number of atlases small.
  int size = std::clamp(static_cast<int>(std::lround(pixels)), 4, TextPainter::kLargestRasterSize);
  // Rounds to the nearest multiple of 4: 25 becomes 24, and 26 to 29 become 28. Smaller sizes keep
  // every step, where a change of scale would show more.
  if (size > 24) size = (size + 2) / 4 * 4;
  return size;
}

}  // namespace

InterfaceRenderer::InterfaceRenderer(UiBatch& batch, TextPainter& painter) : batch_(&batch), painter_(&painter) {}

void InterfaceRenderer::draw(const Interface& interface, const Input& input, const Toasts& toasts,
                             const SceneView& view, const std::vector<const Text*>& worldLabels,
                             const ReferenceFrame& frame) {
  std::optional<Vec2> pointer = input.pointerPosition();
  // Without a pointer position nothing is hovered, so a held mouse button alone darkens no
  // control.
  hovered_ = pointer ? interface.selectableAt(*pointer) : nullptr;
  focused_ = interface.selected();
  pointerHeld_ = input.getMouseButton(MouseButton::Left);
  // getButton() is asked only once hasButton() has found the button.
  submitHeld_ = input.hasButton(Interface::kSubmitButton) && input.getButton(Interface::kSubmitButton);

  drawLabels(view, worldLabels, frame);
  for (const LaidOutElement& element : InterfaceLayout::of(interface, painter_->fonts(), frame)) {
    drawElement(element, frame);
  }
  drawToast(toasts, frame);
}

void InterfaceRenderer::drawLabels(const SceneView& view, const std::vector<const Text*>& labels,
                                   const ReferenceFrame& frame) {
  if (!view.hasCamera) return;
  PixelSize pixels = frame.pixels();
  for (const Text* label : labels) {
    const Transform& transform = label->gameObject().transform();
    glm::vec4 clip = view.viewProjection * glm::vec4(transform.position(), 1.0f);
    // Behind the camera, or so close that it would fill the screen.
    if (clip.w <= 0.05f) continue;
    Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // The screen ends at 1. The margin keeps labels whose anchor is up to a quarter of the screen
    // outside, since their text may still reach in.
    if (std::fabs(ndc.x) > 1.5f || std::fabs(ndc.y) > 1.5f) continue;
    Vec2 screen((ndc.x + 1.0f) * 0.5f * static_cast<float>(pixels.width),
                (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixels.height));
    // clip.w shrinks the text with distance. At scale 1, with 800 pixels per unit at one and a w
    // of 10, a point is 8 pixels, so a font size of 20 wants 160.
    float pixelsPerPoint = kWorldUnitsPerPoint * std::fabs(transform.lossyScale().y) * view.pixelsPerUnitAtOne / clip.w;
    float wanted = static_cast<float>(label->fontSize) * pixelsPerPoint;
    // Too small to read. This also stops a font size of 0 before the division by it below.
    if (wanted < 2.0f) continue;
    int raster = rasterSizeFor(wanted);
    // Makes up for the stepped raster size: 50 wanted pixels are rasterized at 52 and drawn at
    // about 0.96.
    float scale = wanted / static_cast<float>(raster);
    // This ratio brings the label's own font size to the raster size, and rich runs with other
    // sizes keep their proportion to it.
    std::vector<StyledRun> runs =
        InterfaceLayout::runsOf(*label, static_cast<float>(raster) / static_cast<float>(label->fontSize));
    // Laid out in a default rect rather than at its place on the screen; the painter gets the
    // scale and the screen position when it draws.
    LaidOutText text = TextLayout::layout(painter_->fonts(), runs, Rect{}, label->alignment, false);
    painter_->drawLaidOut(text, 1.0f, scale, screen);
  }
}

// The first state that applies wins: not interactable, then pressed, then hovered. Focus alone
// leaves the colour as it is, since the ring shows it. Pressed means the left button is down while
// the pointer is over the control, wherever the press began. An object without an enabled control
// keeps its colour.
Color InterfaceRenderer::buttonTint(const GameObject& object, const Color& color) const {
  const Selectable* control = ownControl(object);
  if (control == nullptr) return color;
  if (!control->interactable) {
    Color greyed = darken(color, 0.78f);
    greyed.a *= 0.5f;
    return greyed;
  }
  bool hovered = control == hovered_;
  bool focused = &object == focused_;
  if ((hovered && pointerHeld_) || (focused && submitHeld_)) return darken(color, 0.72f);
  if (hovered) return lighten(color, 0.2f);
  return color;
}

void InterfaceRenderer::drawElement(const LaidOutElement& element, const ReferenceFrame& frame) {
  const Rect& pixels = element.box;
  switch (element.kind) {
    case LaidOutElement::Kind::Image: {
      const Image& image = *element.image;
      // The control's state changes the display colour first, and the tint inherited from the
      // animation goes over the result.
      Color color = tinted(buttonTint(*element.object, image.displayColor()), element.tint);
      float amount = image.fillAmount();
      switch (image.fillMethod) {
        case FillMethod::None:
          batch_->rect(pixels, color);
          break;
        case FillMethod::Horizontal:
          // Partial fills keep the rect's min corner and cut its size: 200 pixels at an amount of
          // 0.25 leave 50.
          batch_->rect(Rect{pixels.min, Vec2(pixels.size.x * amount, pixels.size.y)}, color);
          break;
        case FillMethod::Vertical:
          batch_->rect(Rect{pixels.min, Vec2(pixels.size.x, pixels.size.y * amount)}, color);
          break;
        case FillMethod::Radial:
          batch_->radial(pixels, color, amount);
          break;
      }
      break;
    }
    case LaidOutElement::Kind::Label:
      painter_->drawLaidOut(element.text);
      break;
    case LaidOutElement::Kind::ControlEnd: {
      // The focus ring goes over the button's own label, just outside its rect.
      const Selectable* control = ownControl(*element.object);
      if (element.object == focused_ && control != nullptr && control->canPress()) {
        // At least 2 pixels, so the ring stays visible on a small window.
        float width = std::max(2.0f, 4.0f * frame.uniformScale());
        // Grows the rect by the ring's width on each side. With a width of 4, a 100 by 40 box at
        // (10, 10) becomes 108 by 48 at (6, 6).
        Rect ring{pixels.min - Vec2(width), pixels.size + Vec2(2.0f * width)};
        batch_->outline(ring, kFocusRing, width);
      }
      break;
    }
  }
}

void InterfaceRenderer::drawToast(const Toasts& toasts, const ReferenceFrame& frame) {
  if (!toasts.showing() || toasts.text().empty()) return;
  float opacity = toasts.opacity();
  float scale = frame.uniformScale();
  // A tiny window could round the size down to 0, hence the lower limit.
  int size = std::max(1, static_cast<int>(std::lround(kToastPoints * scale)));
  std::vector<StyledRun> runs{{toasts.text(), false, false, kToastText, size}};
  // Bottom centre: up to 1000 reference pixels wide, its lowest line 90 reference pixels above the bottom.
  Rect box = frame.toPixels(Rect{Vec2(140.0f, 90.0f), Vec2(1000.0f, 0.0f)});
  LaidOutText text = TextLayout::layout(painter_->fonts(), runs, box, TextAlignment::LowerCenter);
  float padding = 14.0f * scale;
  // Built from the text's bounds, because the layout box has no height and may be wider than the
  // text. The size grows by twice the shift of the corner, which keeps the text centred: at scale
  // 1, 22.4 pixels at each side and 14 above and below.
  Rect back{text.bounds.min - Vec2(padding * 1.6f, padding), text.bounds.size + Vec2(padding * 3.2f, padding * 2.0f)};
  Color background = kToastBackground;
  // Multiplied into the background's own alpha, so half opacity gives 0.41 and the panel fades
  // along with its text.
  background.a *= opacity;
  batch_->rect(back, background);
  painter_->drawLaidOut(text, opacity);
}

}  // namespace platform
