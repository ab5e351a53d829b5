// The scrambled text of counter tweens: exact end text, only digit places scramble, reveal order.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "packages/tween/TextScrambler.h"

namespace prowl {
namespace {

TextScrambler::RandomIndex fixedIndex(std::size_t i) {
  return [i](std::size_t n) { return i % n; };
}

TEST(TextScrambler, EndsExactlyOnTheTarget) {
  std::mt19937 gen(7);
  auto rnd = [&](std::size_t n) { return static_cast<std::size_t>(gen() % n); };
  for (auto mode : {ScrambleMode::None, ScrambleMode::Numerals, ScrambleMode::Custom}) {
    EXPECT_EQ(TextScrambler::frame("0", " 1234", 1.0f, mode, "AB", true, rnd), " 1234");
    EXPECT_EQ(TextScrambler::frame("xyz", "<b>42</b> $", 1.5f, mode, "", true, rnd), "<b>42</b> $");
  }
}

TEST(TextScrambler, OnlyDigitPlacesScrambleAndNonDigitsKeepTheirPlace) {
  // Target " 1,234 $ ": nothing revealed yet, every digit shows the scramble digit, the rest
  // (blank, comma, dollar) is shown as in the target so the counter keeps its width.
  EXPECT_EQ(TextScrambler::frame("", " 1,234 $ ", 0.0f, ScrambleMode::Numerals, "", false, fixedIndex(7)), " 7,777 $ ");
  std::mt19937 gen(3);
  auto rnd = [&](std::size_t n) { return static_cast<std::size_t>(gen() % n); };
  const std::string target = " 98765 $ ";
  for (int i = 0; i < 50; ++i) {
    const auto s = TextScrambler::frame("0", target, 0.1f, ScrambleMode::Numerals, "", false, rnd);
    ASSERT_EQ(s.size(), target.size());
    for (std::size_t c = 0; c < s.size(); ++c) {
      if (target[c] >= '0' && target[c] <= '9')
        EXPECT_TRUE(s[c] >= '0' && s[c] <= '9') << s;
      else
        EXPECT_EQ(s[c], target[c]) << s;
    }
  }
}

TEST(TextScrambler, RevealsTheTargetFromTheLeft) {
  // " 200" has four places: at 0.5 the first two are final, the other digits still spin.
  EXPECT_EQ(TextScrambler::frame("0", " 200", 0.5f, ScrambleMode::Numerals, "", false, fixedIndex(9)), " 299");
  EXPECT_EQ(TextScrambler::frame("0", " 200", 0.74f, ScrambleMode::Numerals, "", false, fixedIndex(9)), " 299");
  EXPECT_EQ(TextScrambler::frame("0", " 200", 0.75f, ScrambleMode::Numerals, "", false, fixedIndex(9)), " 209");
}

TEST(TextScrambler, ScrambleSetsPerMode) {
  // Numerals always spins 0-9, whatever set the caller passes; Custom uses the given set.
  EXPECT_EQ(TextScrambler::frame("", "55", 0.0f, ScrambleMode::Numerals, "00", false, fixedIndex(3)), "33");
  EXPECT_EQ(TextScrambler::frame("", "55", 0.0f, ScrambleMode::Custom, "AB", false, fixedIndex(1)), "BB");
  EXPECT_EQ(TextScrambler::frame("", "55", 0.0f, ScrambleMode::Custom, "", false, fixedIndex(4)), "44");
}

TEST(TextScrambler, PlainTweenReplacesTheStartTextCharacterByCharacter) {
  EXPECT_EQ(TextScrambler::frame("hello", "HEY", 0.34f, ScrambleMode::None, "", false, fixedIndex(0)), "Hello");
  EXPECT_EQ(TextScrambler::frame("hello", "HEY", 0.67f, ScrambleMode::None, "", false, fixedIndex(0)), "HEllo");
  EXPECT_EQ(TextScrambler::frame("hi", "HEY", 0.0f, ScrambleMode::None, "", false, fixedIndex(0)), "hi");
}

TEST(TextScrambler, RichTextTagsStayWholeAndTakeNoPlace) {
  EXPECT_EQ(TextScrambler::frame("", "<color=red>12</color>", 0.5f, ScrambleMode::Numerals, "", true, fixedIndex(0)),
            "<color=red>10</color>");
  // Without the rich-text flag the tag is plain text: its characters count as places.
  EXPECT_EQ(TextScrambler::frame("", "<b>12", 0.0f, ScrambleMode::Numerals, "", false, fixedIndex(0)), "<b>00");
}

TEST(TextScrambler, MultiByteCharactersAreNeverCut) {
  // "€" is three bytes but one place: at 0.5 of "€5" only the euro sign is final.
  EXPECT_EQ(TextScrambler::frame("", "\u20AC5", 0.5f, ScrambleMode::Numerals, "", false, fixedIndex(2)), "\u20AC2");
  EXPECT_EQ(TextScrambler::frame("\u00E9t\u00E9", "AB", 0.5f, ScrambleMode::None, "", false, fixedIndex(0)),
            "At\u00E9");
}

}  // namespace
}  // namespace prowl
