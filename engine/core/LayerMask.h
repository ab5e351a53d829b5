// Layers 0–31 with their names, and masks of layers for queries.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace prowl {

struct LayerMask {
  uint32_t bits = 0;
  static LayerMask all() { return LayerMask{0xffffffffu}; }
  static LayerMask of(int layer) { return LayerMask{1u << layer}; }
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

namespace layers {
constexpr int kDefault = 0;
constexpr int kTransparentFx = 1;
constexpr int kIgnoreRaycast = 2;
constexpr int kWater = 4;
constexpr int kUi = 5;
constexpr int kGround = 8;
constexpr int kPlayer = 9;
constexpr int kEnemy = 10;
constexpr int kProps = 11;
// What ray casts hit when no mask is given: everything but "Ignore Raycast".
constexpr LayerMask kDefaultRaycast{~(1u << kIgnoreRaycast)};

std::optional<int> byName(std::string_view name);
std::string_view name(int layer);
}  // namespace layers

}  // namespace prowl
