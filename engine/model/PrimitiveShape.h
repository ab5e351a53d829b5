// The primitive shapes models are built from; None is an empty pivot that only carries children,
// Spike a cone without its base (blades of grass, thorns: seen from the side or above).
#pragma once

namespace prowl {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Cone, Spike };

}  // namespace prowl
