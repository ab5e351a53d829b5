// Ease curves against values worked out by hand, their end points and their scene-file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "packages/tween/Ease.h"

namespace prowl {
namespace {

// Pins down the ease curves by fixed sample points, by rules that hold for every curve, and by
// their names. The table gives one progress value and its result per row, while the loops walk the
// enum by number, from zero to InOutBounce. They count on the values being contiguous and
// InOutBounce being last, so a curve added after it would go untested.
struct EaseCase {
  Ease ease;
  float t;
  double expected;
};

// Hand-computed: e.g. OutBack(0.5) = 1 + 2.70158 * (-0.125) + 1.70158 * 0.25 = 1.0876975;
// InElastic(0.5) = -2^-5 * sin(-5.75 * 2pi/3) = -2^-5 * sin(pi/6) = -0.015625.
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.25},           {Ease::InQuad, 0.5f, 0.25},           {Ease::OutQuad, 0.25f, 0.4375},
    {Ease::InOutQuad, 0.25f, 0.125},       {Ease::InOutQuad, 0.75f, 0.875},      {Ease::InCubic, 0.5f, 0.125},
    {Ease::OutCubic, 0.5f, 0.875},         {Ease::InOutCubic, 0.25f, 0.0625},    {Ease::InQuart, 0.5f, 0.0625},
    {Ease::OutQuart, 0.5f, 0.9375},        {Ease::InOutQuart, 0.75f, 0.96875},   {Ease::InQuint, 0.5f, 0.03125},
    {Ease::OutQuint, 0.5f, 0.96875},       {Ease::InOutQuint, 0.25f, 0.015625},  {Ease::InSine, 0.5f, 0.2928932},
    {Ease::OutSine, 0.5f, 0.7071068},      {Ease::InOutSine, 0.25f, 0.1464466},  {Ease::InExpo, 0.5f, 0.03125},
    {Ease::OutExpo, 0.5f, 0.96875},        {Ease::InOutExpo, 0.25f, 0.015625},   {Ease::InCirc, 0.5f, 0.1339746},
    {Ease::OutCirc, 0.5f, 0.8660254},      {Ease::InOutCirc, 0.25f, 0.0669873},  {Ease::InBack, 0.5f, -0.0876975},
    {Ease::OutBack, 0.5f, 1.0876975},      {Ease::InOutBack, 0.25f, -0.0996818}, {Ease::InOutBack, 0.75f, 1.0996818},
    {Ease::InElastic, 0.5f, -0.015625},    {Ease::OutElastic, 0.5f, 1.015625},   {Ease::InOutElastic, 0.25f, 0.0119694},
    {Ease::OutBounce, 0.2f, 0.3025},       {Ease::OutBounce, 0.5f, 0.765625},    {Ease::InBounce, 0.5f, 0.234375},
    {Ease::InOutBounce, 0.25f, 0.1171875},
};

// Related rows can be checked against each other: InBounce(0.5) = 1 - OutBounce(0.5) = 1 -
// 0.765625 = 0.234375, and InOutBounce(0.25) is half of that, 0.1171875.
TEST(Ease, MatchesHandComputedValues) {
  for (const auto& c : kCases)
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5) << easeName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsProgress) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f) << easeName(e);
    // Compared exactly, because a tween has to land on its end value. The bare formula 1 -
    // 2^(-10t) would leave OutExpo at 0.9990234.
    EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f) << easeName(e);
    EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f) << easeName(e);
    EXPECT_EQ(evaluateEase(e, 3.0f), 1.0f) << easeName(e);
    // NaN fails every ordered comparison, so a simple range check could let it through into the
    // animated value.
    EXPECT_EQ(evaluateEase(e, std::nanf("")), 0.0f) << easeName(e) << ": no progress reads as the start";
  }
}

TEST(Ease, InOutBackOvershootsAtBothEnds) {
  // Starts from the normal range, so only values outside 0 to 1 move these bounds.
  float low = 0.0f, high = 1.0f;
  for (int i = 1; i < 100; ++i) {
    const float v = evaluateEase(Ease::InOutBack, i / 100.0f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // The sample at 0.25 is about -0.0997 and the one at 0.75 mirrors it at 1.0997, which leaves a
  // small margin to both limits.
  EXPECT_LT(low, -0.09f);
  EXPECT_GT(high, 1.09f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(easeFromName(easeName(e)), e);
    EXPECT_NE(std::string(easeNameList()).find(std::string(easeName(e))), std::string::npos);
  }
  EXPECT_EQ(easeFromName("InOutBack"), Ease::InOutBack);
  // Names are case-sensitive.
  EXPECT_EQ(easeFromName("outquad"), std::nullopt);
  EXPECT_EQ(easeFromName(""), std::nullopt);
  // Tweens given no ease use this one: from 0 to 10 they stand at 7.5 half way, not 5.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace prowl
