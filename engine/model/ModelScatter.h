// Many copies of one model strewn over a rectangle around its object (trees, bushes, grass tufts):
// positions, headings and sizes from a seed, so the same scene always grows the same way. The
// copies are not objects; the window draws them instanced, standing on the terrain below.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/model/Model.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

struct ScatterCopy {
  glm::vec2 position{0};  // metres from the object along its x and z
  float yaw = 0;          // degrees
  float scale = 1;
};

class ModelScatter : public Behaviour {
 public:
  static void describe(TypeBuilder<ModelScatter>& t);

  std::string model;           // assets/models/<model>.json
  std::optional<Color> color;  // replaces the colour of the model's coat parts
  int count = 100;             // 0..20000
  glm::vec2 area{40, 40};      // metres along the object's x and z, centred on it
  float clearRadius = 0;       // no copy within this many metres of the object
  float minScale = 0.8f;
  float maxScale = 1.2f;
  int seed = 1;

  // The copies, made from the fields on first use and again after a field changed.
  const std::vector<ScatterCopy>& copies();
  // The loaded model, or null when it cannot be loaded (the reason is logged once).
  std::shared_ptr<const Model> modelData();
  // Grows whenever the copies are made again.
  int generation() const { return generation_; }

 private:
  struct Key {
    int count, seed;
    glm::vec2 area;
    float clearRadius, minScale, maxScale;
    bool operator==(const Key&) const = default;
  };
  std::vector<ScatterCopy> copies_;
  std::optional<Key> made_;
  int generation_ = 0;
  std::shared_ptr<const Model> model_;
  std::string loaded_;
};

}  // namespace prowl
