// The display settings and the table of quality levels.
#include "engine/core/DisplaySettings.h"

#include <algorithm>
#include <array>

namespace prowl {

namespace {

// Low suits software rendering and weak machines: a short view hidden in thick fog, no shadows, and
// half the frame rate. Medium is the look the game was tuned with. High draws as far as the camera
// sees, with sharper shadows and smoothed edges.
constexpr std::array<QualityLevel, 3> kLevels{{
    {"Low", 150, 0.15f, false, 512, 30, 0, 30},
    {"Medium", 400, 0.25f, true, 1024, 45, 0, 60},
    {"High", 1000, 0.4f, true, 2048, 50, 4, 60},
}};

}  // namespace

std::span<const QualityLevel> DisplaySettings::levels() { return kLevels; }

int DisplaySettings::setQualityLevel(int index) {
  const int chosen = std::clamp(index, 0, static_cast<int>(kLevels.size()) - 1);
  if (chosen != level_) {
    level_ = chosen;
    ++revision_;
  }
  return level_;
}

void DisplaySettings::setFullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  ++revision_;
}

void DisplaySettings::setKeepScreenAwake(bool on) {
  if (on == keepAwake_) return;
  keepAwake_ = on;
  ++revision_;
}

}  // namespace prowl
