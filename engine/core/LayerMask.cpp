// Layer names.
#include "engine/core/LayerMask.h"

#include <array>

namespace prowl::layers {

namespace {
// Translates between layer numbers and names through a table indexed by layer, where an empty
// entry marks a layer without a name.
constexpr std::array<std::string_view, 32> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Ground", "Player", "Enemy", "Props",
};
}

// Unnamed layers are skipped, so an empty query finds nothing.
std::optional<int> byName(std::string_view n) {
  for (int i = 0; i < 32; ++i)
    if (!kNames[static_cast<std::size_t>(i)].empty() && kNames[static_cast<std::size_t>(i)] == n) return i;
  return std::nullopt;
}

std::string_view name(int layer) { return layer >= 0 && layer < 32 ? kNames[static_cast<std::size_t>(layer)] : ""; }

}  // namespace prowl::layers
