/*
 * Flattens the tree of each canvas into one list of elements in drawing order. For each canvas,
 * of() starts a Walk that goes down the objects, handing each child its parent's rect and tint and
 * appending to the shared list. Labels get their runs from runsOf(), are tinted and are laid out
 * on the spot, so the list holds finished glyph positions.
 */
#include "render/InterfaceLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Interface.hpp"
#include "platform/ui/RichText.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"

namespace platform {

namespace {

// Looks only at this object, not its parents. A control that is enabled but not interactable still
// counts.
bool hasOwnControl(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (component->enabled && dynamic_cast<const Selectable*>(component.get()) != nullptr) return true;
  }
  return false;
}

struct Walk {
  const FontSet& fonts;
  const ReferenceFrame& frame;
  std::size_t canvas;
  std::vector<LaidOutElement>& out;

  void object(const GameObject& at, const Rect& parentRect, bool isRoot, const Color& parentTint) {
    if (!at.activeInHierarchy()) return;
    // A root fills the rect it is given. Children are placed inside `rect`, in reference units;
    // `pixels` is only for the output and must not be passed down.
    const Rect rect = isRoot ? parentRect : UiRect::place(at, parentRect);
    const Rect pixels = frame.toPixels(rect);
    const Color tint = tinted(parentTint, AnimationSystem::modelTint(at));
    for (const auto& component : at.components()) {
      if (!component->enabled) continue;
      if (const auto* image = dynamic_cast<const Image*>(component.get())) {
        out.push_back({LaidOutElement::Kind::Image, &at, image, nullptr, pixels, tint, {}, canvas});
      } else if (const auto* label = dynamic_cast<const Text*>(component.get())) {
        std::vector<StyledRun> runs = InterfaceLayout::runsOf(*label, frame.uniformScale());
        for (StyledRun& run : runs) run.color = tinted(run.color, tint);
        out.push_back({LaidOutElement::Kind::Label, &at, nullptr, label, pixels, tint,
                       TextLayout::layout(fonts, runs, pixels, label->alignment), canvas});
      }
    }
    // Children come after the object's own components, so they lie on top, and before its
    // ControlEnd, which therefore follows the whole subtree.
    for (const Transform* child : at.transform().children()) object(child->gameObject(), rect, false, tint);
    if (hasOwnControl(at))
      out.push_back({LaidOutElement::Kind::ControlEnd, &at, nullptr, nullptr, pixels, tint, {}, canvas});
  }
};

}  // namespace

std::vector<StyledRun> InterfaceLayout::runsOf(const Text& label, float pixelsPerPoint) {
  // For example, 26 points at 1.5 pixels per point give 39 pixels, and a size of 0 gives 1.
  auto pixels = [&](std::int32_t points) {
    // A size from the data far past any screen is held to one that still lays out.
    float wanted = std::clamp(static_cast<float>(points) * pixelsPerPoint, 1.0f, 2048.0f);
    return static_cast<int>(std::lround(wanted));
  };
  std::vector<StyledRun> runs;
  if (const auto* rich = dynamic_cast<const RichText*>(&label)) {
    for (const TextRun& run : rich->runs()) {
      runs.push_back(
          {run.text, run.bold, run.italic, run.color.value_or(label.color), pixels(run.size.value_or(label.fontSize))});
    }
    // Rich text without runs still yields one empty run, so callers always get at least one, with
    // a usable size.
    if (runs.empty()) runs.push_back({"", false, false, label.color, pixels(label.fontSize)});
  } else {
    runs.push_back({label.text, false, false, label.color, pixels(label.fontSize)});
  }
  return runs;
}

std::vector<LaidOutElement> InterfaceLayout::of(const Interface& interface, const FontSet& fonts,
                                                const ReferenceFrame& frame) {
  std::vector<LaidOutElement> elements;
  std::size_t index = 0;
  for (const Canvas* canvas : interface.canvases()) {
    // The index advances for each canvas, even one whose inactive object adds no elements.
    Walk{fonts, frame, index++, elements}.object(canvas->gameObject(), Interface::referenceFrame(), true, Color{});
  }
  return elements;
}

}  // namespace platform
