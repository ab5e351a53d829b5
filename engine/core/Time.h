// Frame and physics time as behaviours read it.
#pragma once

namespace prowl {

struct Time {
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
  static constexpr float kMaxTimeScale = 100.0f;

  float deltaTime = 0;          // scaled; the fixed step while fixed updates run
  float unscaledDeltaTime = 0;  // real frame time, capped at kMaxDeltaTime
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  double time = 0;                  // scaled seconds since start
  double unscaledTime = 0;          // unscaled seconds since start (frame-based)
  double realtimeSinceStartup = 0;  // unscaled, advanced with every frame
  double fixedTime = 0;
  long frameCount = 0;
  long fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace prowl
