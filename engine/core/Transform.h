// Position, rotation and scale in a hierarchy. Axes: x right, y up, z forward.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Transform : public Component {
 public:
  static void describe(TypeBuilder<Transform>& t);

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalPosition(glm::vec3 p);
  void setLocalRotation(glm::quat q);
  void setLocalScale(glm::vec3 s);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(glm::vec3 p);
  void setRotation(glm::quat q);
  void setPositionAndRotation(glm::vec3 p, glm::quat q);

  // Degrees, roll (z) then pitch (x) then yaw (y); read back in [0, 360).
  glm::vec3 eulerAngles() const;
  glm::vec3 localEulerAngles() const;
  void setEulerAngles(glm::vec3 degrees);
  void setLocalEulerAngles(glm::vec3 degrees);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 transformPoint(glm::vec3 p) const;
  glm::vec3 transformDirection(glm::vec3 d) const;
  glm::vec3 inverseTransformPoint(glm::vec3 p) const;
  glm::vec3 inverseTransformDirection(glm::vec3 d) const;

  void translate(glm::vec3 worldDelta);
  void rotate(glm::vec3 eulerDegrees);  // about local axes
  void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  // Child by relative path "A/B".
  Transform* find(std::string_view path) const;
  Transform* root();
  bool isChildOf(const Transform& other) const;
  std::size_t siblingIndex() const;

  // Grows whenever this transform or an ancestor moves; cheap change detection for systems.
  uint64_t worldVersion() const;

 private:
  friend class World;
  friend class GameObject;
  void detachFromParent();

  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 1;
};

}  // namespace prowl
