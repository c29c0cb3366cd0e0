#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/ui/Rect.hpp"
#include "render/ReferenceFrame.hpp"
#include "render/TextLayout.hpp"

namespace platform {

class FontSet;
class GameObject;
class Image;
class Interface;
class Text;

// One thing the interface draws, in pixels of the window.
struct LaidOutElement {
  enum class Kind {
    Image,  // `image` filling `box`
    Label,  // `label` laid out in `box` as `text`
    // Where an object with a control of its own ends its subtree: the focus ring goes here, over its label.
    ControlEnd,
  };
  Kind kind = Kind::Image;
  const GameObject* object = nullptr;
  const Image* image = nullptr;
  const Text* label = nullptr;
  Rect box;
  // The animation tint of the element and the elements above it (already in a label's glyph colours).
  Color tint;
  LaidOutText text;
  // Which root canvas it belongs to, counted in drawing order (bottom first).
  std::size_t canvas = 0;
};

// Where everything of the active canvases goes on a window of a given size, in drawing order: canvases
// bottom first; inside a canvas, objects in tree order (parents first, later siblings on top), each
// object's enabled components in their order. Elements are placed with the same rule as the interface's hit
// test, so what is drawn is what a click reaches, and labels are laid out exactly as they are drawn. The
// renderer draws this list; tests measure it.
class InterfaceLayout {
 public:
  static std::vector<LaidOutElement> of(const Interface& interface, const FontSet& fonts, const ReferenceFrame& frame);

  // The runs a label draws: a RichText's runs, or the whole text of a plain label, at pixel sizes.
  static std::vector<StyledRun> runsOf(const Text& label, float pixelsPerPoint);
};

}  // namespace platform
