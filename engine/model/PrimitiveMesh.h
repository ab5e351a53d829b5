// Triangle meshes of the primitive shapes that models are built from, generated headless.
#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <string_view>

#include "engine/model/Mesh.h"
#include "engine/model/PrimitiveShape.h"

namespace prowl {

class PrimitiveMesh {
 public:
  // "box", "sphere", "capsule", "cylinder", "cone", "spike", "none" (an empty pivot).
  static std::optional<PrimitiveShape> shapeFromName(std::string_view name);
  static const char* shapeName(PrimitiveShape shape);

  // A shape centred on the origin whose bounding box is `size` (metres, every component > 0):
  //  box      the box itself;
  //  sphere   an ellipsoid with those diameters;
  //  cylinder axis along y, height size.y, cross-section diameters size.x and size.z;
  //  cone     as the cylinder, base at -y, apex at +y;
  //  spike    the cone's side without its base: half the triangles where the base is never seen
  //           (a blade standing in the ground);
  //  capsule  axis along y, total height size.y; the end caps are half-ellipsoids as tall as the
  //           smaller cross-section radius (less when the capsule is shorter than it is wide).
  // `segments` is the number of sides around round shapes (at least 3). None gives an empty mesh.
  // Throws std::invalid_argument for a size that is not positive or too few segments.
  static Mesh build(PrimitiveShape shape, glm::vec3 size, int segments = 16);
};

}  // namespace prowl
