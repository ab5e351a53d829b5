// The base of every component: its object, its engine, and the lifecycle hooks all components share.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace prowl {

class Engine;
class GameObject;
class Transform;
class TypeInfo;
class World;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  Engine& engine() const;
  const TypeInfo& type() const { return *type_; }

  template <class T>
  T* getComponent() const;

  // Components without an enabled flag count as enabled.
  virtual bool isEnabled() const { return true; }
  bool isActiveAndEnabled() const;
  // True for behaviours; lets the world sort components without a cast on its frame paths.
  bool isBehaviour() const { return isBehaviour_; }

 protected:
  friend class GameObject;
  friend class World;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  bool isBehaviour_ = false;

 private:
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
};

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
}  // namespace prowl
