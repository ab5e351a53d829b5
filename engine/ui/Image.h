// A coloured rectangle or named sprite, optionally filled only in part (a recharge, a health bar).
#pragma once

#include <string>

#include "engine/scene/EnumTraits.h"
#include "engine/ui/Graphic.h"

namespace prowl {

enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumTraits<FillMethod> {
  static constexpr std::pair<FillMethod, std::string_view> values[] = {
      {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial360, "Radial360"}};
};

class Image : public Graphic {
 public:
  static void describe(TypeBuilder<Image>& t);

  std::string sprite;    // a name the window maps to a picture; empty for a plain rectangle
  float fillAmount = 1;  // 0..1 of the rectangle shown, from left, bottom or twelve o'clock
  FillMethod fillMethod = FillMethod::Horizontal;

  float clampedFill() const;
  void setFillAmount(float f);
  bool isText() const override { return false; }
};

}  // namespace prowl
