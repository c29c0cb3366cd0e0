#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/ui/EnumFieldCodec.hpp"

namespace platform {

// Where a label's text sits in its rect.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

inline constexpr std::array<EnumName<TextAlignment>, 9> kTextAlignmentNames{{
    {TextAlignment::UpperLeft, "UpperLeft"},
    {TextAlignment::UpperCenter, "UpperCenter"},
    {TextAlignment::UpperRight, "UpperRight"},
    {TextAlignment::MiddleLeft, "MiddleLeft"},
    {TextAlignment::MiddleCenter, "MiddleCenter"},
    {TextAlignment::MiddleRight, "MiddleRight"},
    {TextAlignment::LowerLeft, "LowerLeft"},
    {TextAlignment::LowerCenter, "LowerCenter"},
    {TextAlignment::LowerRight, "LowerRight"},
}};

template <>
struct FieldCodec<TextAlignment> : EnumFieldCodec<TextAlignment, kTextAlignmentNames> {};

// A text label. Inside a canvas it is laid out in its rect; on an object outside any canvas it is a
// world-space label, drawn at its object's position facing the camera (the bonus popup is one). The core
// only carries the values; the front end draws them. A label never blocks the pointer.
class Text : public Component {
 public:
  static const TypeInfo& typeInfo();

  std::string text;
  // In reference pixels for a canvas label; a world-space label is scaled by its object's transform.
  std::int32_t fontSize = 14;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  TextAlignment alignment = TextAlignment::UpperLeft;

  // True when no canvas encloses the label's object: the renderer draws it in the world.
  bool isWorldSpace() const;
};

}  // namespace platform
