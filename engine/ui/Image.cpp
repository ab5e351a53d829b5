// Images.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Image::describe(TypeBuilder<Image>& t) {
  t.name("Image");
  t.base<Graphic>();
  t.field("raycastTarget", &Image::raycastTarget);
  t.field("sprite", &Image::sprite);
  t.field("fillAmount", &Image::fillAmount);
  t.field("fillMethod", &Image::fillMethod);
}

// Clamps on reading because fillAmount is public and can be set directly: 1.7 reads as 1, NaN as
// 0.
float Image::clampedFill() const { return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f; }

void Image::setFillAmount(float f) {
  // A NaN or infinite value leaves the previous amount in place, unlike clampedFill, which reads
  // it as 0.
  if (std::isfinite(f)) fillAmount = std::clamp(f, 0.0f, 1.0f);
}

}  // namespace prowl
