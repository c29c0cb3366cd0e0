/*
 * Holds an image's field table, the limits on its fill amount and the mixing of its two colours.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// NaN needs its own test, as std::clamp would hand it back unchanged. 1/0 gives infinity and so 1,
// while 0/0 gives NaN and so 0.
float clampFill(float amount) { return std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace

const TypeInfo& Image::typeInfo() {
  static const TypeInfo info = describe<Image>("Image")
                                   .field("color", &Image::color)
                                   .field("materialColor", &Image::materialColor)
                                   .field("raycastTarget", &Image::raycastTarget)
                                   .field("fillMethod", &Image::fillMethod)
                                   .field("fillAmount", &Image::fillAmount_);
  return info;
}

// A designer's value comes in through the field table unclamped, so the reading side clamps as well.
float Image::fillAmount() const { return clampFill(fillAmount_); }

void Image::setFillAmount(float amount) { fillAmount_ = clampFill(amount); }

// Alpha is multiplied too: 0.5 in both colours shows as 0.25.
Color Image::displayColor() const {
  return Color{color.r * materialColor.r, color.g * materialColor.g, color.b * materialColor.b,
               color.a * materialColor.a};
}

}  // namespace platform
