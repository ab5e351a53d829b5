// A scene object: name, tag, layer, active flag, transform and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

class Component;
class Transform;
class TypeInfo;
class World;
struct Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }
  // Templates (prefabs, objects being loaded) exist but never run.
  bool isTemplate() const { return template_; }
  bool isDestroying() const { return destroying_; }
  // "/Root/Child/Leaf" from its scene root.
  std::string path() const;

  template <class T>
  T* addComponent();
  Component* addComponent(const TypeInfo& type);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  Component* getComponent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name, bool asTemplate);
  Component* attach(std::unique_ptr<Component> c, const TypeInfo& type);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const;
  std::vector<GameObject*> childObjects() const;

  // The first live component of a type, remembered so that repeated lookups (every frame, or one
  // per component of an object with thousands) do not walk the list; a miss is remembered too and
  // filled by the next matching component attached.
  struct Lookup {
    const void* key = nullptr;  // one address per type
    void* (*cast)(Component&) = nullptr;
    void* found = nullptr;  // the T*, null for none
    const Object* life = nullptr;
  };
  static constexpr std::size_t kLookups = 4;
  template <class T>
  static constexpr char kLookupKey = 0;
  void remember(const void* key, void* (*cast)(Component&), void* found, const Object* life) const;
  // A component leaving the list: lookups that found it look again.
  void forget(const Component& c);

  World* world_;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  bool destroying_ = false;
  std::size_t worldSlot_ = 0;                           // place in the world's object list
  Scene* rootOf_ = nullptr;                             // the scene whose root list holds it, if it is a root
  std::size_t rootSlot_ = 0;                            // place in that list
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
  mutable Lookup lookups_[kLookups];
  mutable std::uint8_t nextLookup_ = 0;
};

template <class T>
T* GameObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>, "addComponent needs a component type");
  return static_cast<T*>(addComponent(TypeRegistry::infoOf<T>(*this)));
}

// Liveness is asked of the Component base: a game type may name a member of its own `alive`.
template <class T>
T* GameObject::getComponent() const {
  const void* key = &kLookupKey<T>;
  for (Lookup& l : lookups_) {
    if (l.key != key) continue;
    if (!l.found) return nullptr;
    if (l.life->alive()) return static_cast<T*>(l.found);
    l.key = nullptr;  // the one it found is destroyed: a later one may match
    break;
  }
  T* found = nullptr;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && static_cast<const Object*>(t)->alive()) {
      found = t;
      break;
    }
  remember(
      key, [](Component& c) -> void* { return dynamic_cast<T*>(&c); }, found,
      found ? static_cast<const Object*>(found) : nullptr);
  return found;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && static_cast<const Object*>(t)->alive()) out.push_back(t);
  return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !template_) return;
  for (auto* c : getComponents<T>()) out.push_back(c);
  for (GameObject* child : childObjects()) child->collectInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  auto all = getComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace prowl
