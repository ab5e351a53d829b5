// Easing curves for tweens: map progress in [0, 1] to an eased fraction (back and elastic curves
// overshoot outside [0, 1]). Names are the ones scene files use: "Linear", "OutQuad", "InOutBack"...
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "engine/scene/EnumTraits.h"

namespace prowl {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kBackOvershoot = 1.70158f;

// Eased value at progress `t`; `t` is clamped to [0, 1], and every curve gives 0 at 0 and 1 at 1.
float evaluateEase(Ease ease, float t);

std::string_view easeName(Ease ease);
// The ease called `name` (exact spelling), or nothing for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);
// All names in enum order, for error messages and editors.
std::string_view easeNameList();

template <>
struct EnumTraits<Ease> {
  static constexpr std::pair<Ease, std::string_view> values[] = {
      {Ease::Linear, "Linear"},           {Ease::InQuad, "InQuad"},
      {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
      {Ease::InCubic, "InCubic"},         {Ease::OutCubic, "OutCubic"},
      {Ease::InOutCubic, "InOutCubic"},   {Ease::InQuart, "InQuart"},
      {Ease::OutQuart, "OutQuart"},       {Ease::InOutQuart, "InOutQuart"},
      {Ease::InQuint, "InQuint"},         {Ease::OutQuint, "OutQuint"},
      {Ease::InOutQuint, "InOutQuint"},   {Ease::InSine, "InSine"},
      {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
      {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
      {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
      {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
      {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
      {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
      {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
      {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
      {Ease::InOutBounce, "InOutBounce"},
  };
};

}  // namespace prowl
