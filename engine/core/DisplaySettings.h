// What the player chose for the display: a graphics quality level (draw distance, fog, shadows,
// multisampling, frame-rate cap), fullscreen and whether the screen may sleep. Game code sets them
// here; the window reads them every frame and applies what changed. Headless nothing draws, so the
// service only keeps what was asked for (tests and automation read it back).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/EngineSystem.h"

namespace prowl {

struct QualityLevel {
  std::string_view name;
  float drawDistance = 200;  // metres: nothing further than this is drawn, however far the camera sees
  float fogStart = 0.25f;    // where fog begins, as a fraction of the drawn distance; it is whole at the end
  bool shadows = true;
  int shadowMapSize = 1024;   // texels along each side of the sun's shadow map
  float shadowDistance = 45;  // metres around the view that shadows cover
  int samples = 0;            // multisampling of the 3D scene, 0 for none
  int maxFps = 60;            // window frame-rate cap
  bool operator==(const QualityLevel&) const = default;
};

class DisplaySettings : public EngineSystem {
 public:
  // The levels, lowest first; the one a fresh start uses until the game selects another.
  static std::span<const QualityLevel> levels();
  static constexpr int kDefaultLevel = 1;

  int order() const override { return systemOrder::Display; }

  // Out-of-range indices select the nearest level; returns the level selected.
  int setQualityLevel(int index);
  int qualityLevel() const { return level_; }
  const QualityLevel& quality() const { return levels()[static_cast<std::size_t>(level_)]; }

  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Whether the display must stay on while nothing is touched (the screen saver held off).
  void setKeepScreenAwake(bool on);
  bool keepScreenAwake() const { return keepAwake_; }

  // Grows with every change, so a reader applies only what changed since it last looked.
  std::uint64_t revision() const { return revision_; }

 private:
  int level_ = kDefaultLevel;
  bool fullscreen_ = false;
  bool keepAwake_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace prowl
