#pragma once

#include <array>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/EnumFieldCodec.hpp"

namespace platform {

// How a fill image shows its fill amount. None is a plain image. Horizontal fills from the left, Vertical
// from the bottom, Radial clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial };

inline constexpr std::array<EnumName<FillMethod>, 4> kFillMethodNames{{
    {FillMethod::None, "None"},
    {FillMethod::Horizontal, "Horizontal"},
    {FillMethod::Vertical, "Vertical"},
    {FillMethod::Radial, "Radial"},
}};

template <>
struct FieldCodec<FillMethod> : EnumFieldCodec<FillMethod, kFillMethodNames> {};

// A coloured rectangle of the interface, optionally a fill image (a progress bar). It is drawn in its
// colour multiplied by its material's colour; the game's toggles read the material colour and write the
// image colour. It takes pointer input (blocks clicks to what lies below, and counts as "over the
// interface") unless its raycast target flag is off.
class Image final : public Component {
 public:
  static const TypeInfo& typeInfo();

  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  Color materialColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  FillMethod fillMethod = FillMethod::None;

  // The shown proportion, in [0, 1]. A value outside is clamped and a non-number reads 0, so a progress
  // computed as a division by zero shows as empty or full rather than as garbage.
  float fillAmount() const;
  void setFillAmount(float amount);
  bool isFilled() const { return fillMethod != FillMethod::None; }
  // The colour the renderer uses: the image colour times the material colour.
  Color displayColor() const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
