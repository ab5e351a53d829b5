// The primitive shapes models are built from; None is an empty pivot that only carries children.
#pragma once

namespace prowl {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Cone };

}  // namespace prowl
