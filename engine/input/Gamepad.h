// Gamepad buttons and axes in the layout every backend maps its devices onto (Xbox-style names).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/scene/EnumTraits.h"

namespace prowl {

// Gives the gamepad's buttons and axes consecutive numbers from 0, ties each to a text for lookup
// by name, and derives the array sizes from the closing Count entries. The numbers serve as array
// indexes and holder bit offsets in the input code, so a new entry belongs before Count and needs
// its own pair in the matching table.
enum class GamepadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

// Sticks are -1..1 with y growing downward, as devices report them; triggers are 0..1.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

template <>
struct EnumTraits<GamepadButton> {
  // Count has no pair, so a lookup by name cannot return it. The pairs carry their value, which
  // leaves their order free.
  static constexpr std::pair<GamepadButton, std::string_view> values[] = {
      {GamepadButton::A, "A"},
      {GamepadButton::B, "B"},
      {GamepadButton::X, "X"},
      {GamepadButton::Y, "Y"},
      {GamepadButton::Back, "Back"},
      {GamepadButton::Guide, "Guide"},
      {GamepadButton::Start, "Start"},
      {GamepadButton::LeftStick, "LeftStick"},
      {GamepadButton::RightStick, "RightStick"},
      {GamepadButton::LeftShoulder, "LeftShoulder"},
      {GamepadButton::RightShoulder, "RightShoulder"},
      {GamepadButton::DpadUp, "DpadUp"},
      {GamepadButton::DpadDown, "DpadDown"},
      {GamepadButton::DpadLeft, "DpadLeft"},
      {GamepadButton::DpadRight, "DpadRight"}};
};

template <>
struct EnumTraits<GamepadAxis> {
  static constexpr std::pair<GamepadAxis, std::string_view> values[] = {{GamepadAxis::LeftX, "LeftX"},
                                                                        {GamepadAxis::LeftY, "LeftY"},
                                                                        {GamepadAxis::RightX, "RightX"},
                                                                        {GamepadAxis::RightY, "RightY"},
                                                                        {GamepadAxis::LeftTrigger, "LeftTrigger"},
                                                                        {GamepadAxis::RightTrigger, "RightTrigger"}};
};

// Enumerators start at 0, so A is 0, DpadRight is 14 and Count gives 15.
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);
// Gives 6, the two triggers being 4 and 5.
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

}  // namespace prowl
