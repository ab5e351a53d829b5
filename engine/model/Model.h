// A model: a small hierarchy of primitive parts with colours and animation roles, built from
// assets/models/<name>.json (format in ModelLoader.h). Immutable once loaded and shared.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/model/Mesh.h"
#include "engine/model/PrimitiveShape.h"

namespace prowl {

// What a part does in the procedural pose. None: it only follows its parent.
enum class PartRole { None, Body, Neck, Head, Jaw, Ear, Tail, LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight };

std::optional<PartRole> partRoleFromName(std::string_view name);  // "body", "leg_fl", ... "" is None
const char* partRoleName(PartRole role);

// The forms a part is drawn in: fine near the camera; coarse, from fewer sides and painted alike,
// when the model is small on screen; and the caster, from the fewest sides and unpainted, for the
// sun's shadow map, whose texels are a few centimetres wide.
enum class PartForm { Fine, Coarse, Caster };

struct ModelPart {
  std::string name;
  PrimitiveShape shape = PrimitiveShape::Box;
  int parent = -1;                 // index of an earlier part, or -1 for the model root
  glm::vec3 position{0};           // pivot in the parent's frame (metres)
  glm::quat rotation{1, 0, 0, 0};  // rest rotation in the parent's frame
  glm::vec3 scale{1};              // the shape's extents (unit shapes are 1 m across); not inherited
  glm::vec3 offset{0};             // shape centre relative to the pivot, in the part's frame
  Color color;
  bool coat = false;  // takes the renderer's colour override
  float shade = 1;    // factor on the override colour for this part
  PartRole role = PartRole::None;
  Mesh mesh;  // in the part's frame (pivot at the origin), offset applied
  // The coarse and caster forms (see PartForm); each empty when the part has none, and the next
  // finer form serves.
  Mesh coarse, caster;

  const Mesh& meshFor(PartForm form) const {
    if (form == PartForm::Caster && !caster.empty()) return caster;
    return form != PartForm::Fine && !coarse.empty() ? coarse : mesh;
  }
};

class Model {
 public:
  Model() = default;
  Model(std::string name, std::vector<ModelPart> parts);

  const std::string& name() const { return name_; }
  const std::vector<ModelPart>& parts() const { return parts_; }
  int findPart(std::string_view name) const;  // -1 when absent
  int findRole(PartRole role) const;          // first part with the role, -1 when absent

  // Each part's frame in model space with every part at rest (pivot and rotation, no size).
  std::vector<glm::mat4> restPose() const;

  // Bounds of every part's mesh in model space at rest.
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

  // Whether any part has the form, or for the caster, any form coarser than its mesh.
  bool hasForm(PartForm form) const;

  // Colour of a part with an optional override for the coat parts.
  Color partColor(int part, const std::optional<Color>& coatOverride) const;

 private:
  std::string name_;
  std::vector<ModelPart> parts_;
  glm::vec3 boundsMin_{0}, boundsMax_{0};
};

}  // namespace prowl
