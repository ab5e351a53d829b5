// Quality settings of the window's drawing, one record that a settings menu can change while the
// game runs: multisampling, the sun's shadows and the size of their map.
#pragma once

namespace prowl {

struct RenderSettings {
  int samples = 0;           // multisampling of the 3D scene, 0 for none (clamped to what the GPU offers)
  bool shadows = true;       // the sun casts shadows from one shadow map
  int shadowMapSize = 1024;  // texels along each side, 256..4096
  bool operator==(const RenderSettings&) const = default;
};

}  // namespace prowl
