// A big cat's coat over its primitive parts: a pattern of marks (spots, rosettes, stripes or
// none) and a paler belly, painted into the coat parts' vertices from their place on the model at
// rest, so the marks run on across part seams.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

#include "engine/core/Color.h"

namespace prowl {

enum class CoatMarks { Plain, Spots, Rosettes, Stripes };

struct CoatPattern {
  CoatMarks marks = CoatMarks::Plain;
  Color mark{0.12f, 0.09f, 0.06f, 1};
  Color belly{0.95f, 0.9f, 0.8f, 1};
  float scale = 0.16f;  // metres between neighbouring marks
  int segments = 48;    // sides of the round coat parts, fine enough to carry the marks
  int farSegments = 8;  // fewest sides of their coarse forms (small on screen, shadow casting)

  static std::optional<CoatMarks> marksFromName(std::string_view name);  // "plain", "spots", ...
  // The paint of a coat vertex at model-space position and normal (rest pose): colour and weight.
  glm::vec4 paint(glm::vec3 position, glm::vec3 normal) const;
};

}  // namespace prowl
