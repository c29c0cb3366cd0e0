#pragma once

#include <vector>

#include "render/ReferenceFrame.hpp"
#include "render/SceneRenderer.hpp"
#include "render/TextPainter.hpp"
#include "render/UiBatch.hpp"

namespace platform {

class GameObject;
class Input;
class Interface;
class Selectable;
class Text;
class Toasts;
struct LaidOutElement;

// Draws the interface over the scene, in this order: world-space labels (a Text outside any canvas, at its
// object's position, facing the camera), the canvases bottom first, then the toast at the bottom centre.
//
// Inside a canvas, elements are drawn where and in the order InterfaceLayout places them: an Image as its
// rect in its display colour (a fill image shows its fill amount: from the left, from the bottom, or
// clockwise from the top), a Text or RichText as laid out in its rect (rich text in its runs' styles and
// sizes). A Button's image shows its state: brighter while the pointer is
// over it, darker while it is held down (mouse or Submit), greyed and half transparent when not interactable,
// and ringed while it has the keyboard and gamepad focus.
//
// A world label's font size is in tenths of a world unit (times its object's scale), so it shrinks with
// distance like the shapes around it.
class InterfaceRenderer {
 public:
  InterfaceRenderer(UiBatch& batch, TextPainter& painter);

  // Draws the world labels of the last scene draw, the canvases and the toast.
  void draw(const Interface& interface, const Input& input, const Toasts& toasts, const SceneView& view,
            const std::vector<const Text*>& worldLabels, const ReferenceFrame& frame);

 private:
  void drawLabels(const SceneView& view, const std::vector<const Text*>& labels, const ReferenceFrame& frame);
  void drawElement(const LaidOutElement& element, const ReferenceFrame& frame);
  void drawToast(const Toasts& toasts, const ReferenceFrame& frame);
  Color buttonTint(const GameObject& object, const Color& color) const;

  UiBatch* batch_;
  TextPainter* painter_;
  // Per draw: what the button looks need.
  const Selectable* hovered_ = nullptr;
  const GameObject* focused_ = nullptr;
  bool pointerHeld_ = false;
  bool submitHeld_ = false;
};

}  // namespace platform
