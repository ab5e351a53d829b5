// Model parts, roles and rest-pose bounds.
#include "engine/model/Model.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace prowl {

namespace {

// Holds a checked part hierarchy and answers name, role, rest frame and colour queries on it. The
// constructor refuses a list in which a parent does not come before its child, which lets
// restPose() place the parts in a single forward pass. It then uses those frames to measure the
// bounds. One table serves both directions of role naming; its size must match its entries, or a
// spare slot would hold a null name.
constexpr std::array<std::pair<PartRole, const char*>, 11> kRoles{{
    {PartRole::None, ""},
    {PartRole::Body, "body"},
    {PartRole::Neck, "neck"},
    {PartRole::Head, "head"},
    {PartRole::Jaw, "jaw"},
    {PartRole::Ear, "ear"},
    {PartRole::Tail, "tail"},
    {PartRole::LegFrontLeft, "leg_fl"},
    {PartRole::LegFrontRight, "leg_fr"},
    {PartRole::LegBackLeft, "leg_bl"},
    {PartRole::LegBackRight, "leg_br"},
}};

}  // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt, which callers can tell
// from None.
std::optional<PartRole> partRoleFromName(std::string_view name) {
  for (const auto& [role, text] : kRoles) {
    if (name == text) return role;
  }
  return std::nullopt;
}

const char* partRoleName(PartRole role) {
  for (const auto& [r, text] : kRoles) {
    if (r == role) return text;
  }
  return "";
}

Model::Model(std::string name, std::vector<ModelPart> parts) : name_(std::move(name)), parts_(std::move(parts)) {
  // Poses are built in one pass in list order: a parent must already be placed.
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    // For part 2, parents -1, 0 and 1 pass and 2 fails. The signed cast keeps -1 from comparing as
    // a huge unsigned value.
    if (parts_[i].parent >= static_cast<int>(i) || parts_[i].parent < -1)
      throw std::invalid_argument("model '" + name_ + "': part '" + parts_[i].name + "' has parent " +
                                  std::to_string(parts_[i].parent) + ", not an earlier part");
  }
  const auto pose = restPose();
  bool first = true;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    for (const auto& p : parts_[i].mesh.positions) {
      const glm::vec3 w = glm::vec3(pose[i] * glm::vec4(p, 1.0f));
      // The first vertex seeds both corners; a model without vertices keeps its zero bounds.
      boundsMin_ = first ? w : glm::min(boundsMin_, w);
      boundsMax_ = first ? w : glm::max(boundsMax_, w);
      first = false;
    }
  }
}

int Model::findPart(std::string_view name) const {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (parts_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Compares addresses: meshFor() returns the part's own mesh when no coarser form serves, so Fine
// is always false.
bool Model::hasForm(PartForm form) const {
  return std::any_of(parts_.begin(), parts_.end(),
                     [&](const ModelPart& part) { return &part.meshFor(form) != &part.mesh; });
}

int Model::findRole(PartRole role) const {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (parts_[i].role == role) return static_cast<int>(i);
  }
  return -1;
}

std::vector<glm::mat4> Model::restPose() const {
  std::vector<glm::mat4> pose(parts_.size());
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const auto& part = parts_[i];
    // Turns about the pivot, then moves it into the parent's frame. Scale is left out so that it
    // cannot reach child parts.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position) * glm::mat4_cast(part.rotation);
    pose[i] = part.parent >= 0 ? pose[std::size_t(part.parent)] * local : local;
  }
  return pose;
}

Color Model::partColor(int part, const std::optional<Color>& coatOverride) const {
  // at() throws for an index outside the list, including a negative one, which the cast makes
  // huge.
  const auto& p = parts_.at(std::size_t(part));
  if (!p.coat || !coatOverride) return p.color;
  const Color& c = *coatOverride;
  // A shade of 0.8 turns 0.5 into 0.4; the clamp matters for shades above 1. Alpha is passed on
  // unshaded.
  const auto shaded = [&](float v) { return std::clamp(v * p.shade, 0.0f, 1.0f); };
  return Color{shaded(c.r), shaded(c.g), shaded(c.b), c.a};
}

}  // namespace prowl
