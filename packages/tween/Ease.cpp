// Easing curves for tweens, computed in double precision and returned as float.
#include "packages/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace prowl {
namespace {

// Turns tween progress into an eased fraction and converts between curves and their names. Values
// enter through evaluateEase, which answers NaN and both end points itself and hands only progress
// strictly between 0 and 1 to evaluate, where the formula is picked. The name functions walk the
// EnumTraits<Ease> table, so a curve added to the enum needs a row there as well as a case in
// evaluate.
constexpr double kPi = std::numbers::pi;

// Four parabolas of equal steepness that meet at height 1, with low points rising through 0.75,
// 0.9375 and 0.984375. For t = 0.5 the second one applies: t shifts to about -0.045, and the
// result is 0.015625 + 0.75 = 0.765625.
double outBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// In, out and in-out from one power curve.
double power(double t, int p, int kind) {
  if (kind == 0) return std::pow(t, p);
  if (kind == 1) return 1 - std::pow(1 - t, p);
  // The two halves mirror each other and meet at 0.5. With p = 2, t = 0.25 gives 2 * 0.0625 =
  // 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
  return t < 0.5 ? std::pow(2, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

double evaluate(Ease e, double t) {
  // c3 is c1 + 1 so that InBack reaches c3 - c1 = 1 at t = 1; change one without the other and the
  // curve misses its target.
  constexpr double c1 = kBackOvershoot, c2 = c1 * 1.525, c3 = c1 + 1;
  constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return power(t, 2, 0);
    case Ease::OutQuad:
      return power(t, 2, 1);
    case Ease::InOutQuad:
      return power(t, 2, 2);
    case Ease::InCubic:
      return power(t, 3, 0);
    case Ease::OutCubic:
      return power(t, 3, 1);
    case Ease::InOutCubic:
      return power(t, 3, 2);
    case Ease::InQuart:
      return power(t, 4, 0);
    case Ease::OutQuart:
      return power(t, 4, 1);
    case Ease::InOutQuart:
      return power(t, 4, 2);
    case Ease::InQuint:
      return power(t, 5, 0);
    case Ease::OutQuint:
      return power(t, 5, 1);
    case Ease::InOutQuint:
      return power(t, 5, 2);
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, hence the separate case.
      return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
      return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
      if (t == 0 || t == 1) return t;
      return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
    case Ease::OutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
    case Ease::InOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                     : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
    case Ease::InBounce:
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that is no enumerator, such as a cast integer; it then moves linearly.
  return t;
}

}  // namespace

float evaluateEase(Ease ease, float t) {
  if (std::isnan(t)) return 0.0f;  // clamp would pass it through, and every curve would answer NaN
  const double c = std::clamp(static_cast<double>(t), 0.0, 1.0);
  // The back curves land on 1 only up to rounding; pin the end points so a finished tween sits
  // exactly on its target.
  if (c == 0.0) return 0.0f;
  if (c == 1.0) return 1.0f;
  return static_cast<float>(evaluate(ease, c));
}

std::string_view easeName(Ease ease) {
  for (const auto& [e, name] : EnumTraits<Ease>::values)
    if (e == ease) return name;
  // Matches the fallback of evaluate: a value without a table row moves linearly and is named so.
  return "Linear";
}

std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& [e, n] : EnumTraits<Ease>::values)
    if (n == name) return e;
  return std::nullopt;
}

std::string_view easeNameList() {
  // Built on the first call and kept for the rest of the program, so the returned view stays
  // valid.
  static const std::string list = [] {
    std::string s;
    for (const auto& [e, n] : EnumTraits<Ease>::values) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
  }();
  return list;
}

}  // namespace prowl
