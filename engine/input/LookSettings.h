// The player's look preferences: the vertical look inverted or not, and a scale of every look
// source. The input layer keeps them in the store under keys of its own, so a settings panel only
// hands them to InputSystem::setLookSettings.
#pragma once

#include <string_view>

namespace prowl {

class Store;

struct LookSettings {
  static constexpr std::string_view kInvertKey = "input.invertLook";
  static constexpr std::string_view kSensitivityKey = "input.lookSensitivity";
  static constexpr float kMinSensitivity = 0.1f;
  static constexpr float kMaxSensitivity = 5.0f;

  bool invert = false;
  float sensitivity = 1.0f;

  // Absent keys read as the defaults; a sensitivity out of range is brought into it.
  static LookSettings read(const Store& store);
  void write(Store& store) const;
  LookSettings clamped() const;
  bool operator==(const LookSettings&) const = default;
};

}  // namespace prowl
