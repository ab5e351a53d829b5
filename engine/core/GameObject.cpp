// GameObject: components and activation.
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace prowl {

// Owns an object's components in the order they were attached and keeps its small table of
// remembered lookups correct. Adding by type creates the component and passes it to attach, which
// sets its owner and type, fills remembered misses it satisfies and then tells the world. Changes
// of the active flag go to the world as well.
GameObject::GameObject(World& world, std::string name, bool asTemplate)
    : world_(&world), name_(std::move(name)), template_(asTemplate) {}

GameObject::~GameObject() {
  // Behaviours first: their sequences may still refer to sibling components.
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->stopAllSequences();
  components_.clear();
}

// Out-of-range layers become 0 instead of the nearest one: 32 gives 0, not 31.
void GameObject::setLayer(int layer) { layer_ = (layer < 0 || layer > 31) ? 0 : layer; }

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  world_->activeChanged(*this);
}

std::string GameObject::path() const {
  std::string p;
  // Walks from this object up to the root, so each name goes in front of what is already built.
  for (const Transform* t = transform_; t; t = t->parent()) p = "/" + t->gameObject().name() + p;
  return p;
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->object_ = this;
  c->type_ = &type;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Appended last, so it only changes the lookups that found nothing.
  for (Lookup& l : lookups_)
    if (l.key && !l.found)
      if (void* t = l.cast(*raw)) {
        l.found = t;
        l.life = raw;
      }
  // The transform itself is not announced, nor is anything attached before transform_ is set.
  if (raw != transform_ && transform_) world_->componentAdded(*this, *raw);
  return raw;
}

std::vector<GameObject*> GameObject::childObjects() const {
  std::vector<GameObject*> out;
  for (Transform* t : transform_->children()) out.push_back(&t->gameObject());
  return out;
}

void GameObject::remember(const void* key, void* (*cast)(Component&), void* found, const Object* life) const {
  Lookup* slot = nullptr;
  for (Lookup& l : lookups_)
    if (!l.key) {
      slot = &l;
      break;
    }
  if (!slot) {
    // With no free entry the oldest position is overwritten in turn: 0, 1, 2, 3, then 0 again.
    slot = &lookups_[nextLookup_];
    nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % kLookups);
  }
  *slot = Lookup{key, cast, found, life};
}

// Remembered misses stay, since removing a component cannot make one match.
void GameObject::forget(const Component& c) {
  for (Lookup& l : lookups_)
    if (l.key && l.life == &c) l = Lookup{};
}

Component* GameObject::addComponent(const TypeInfo& type) { return attach(type.create(), type); }

Component* GameObject::getComponent(const TypeInfo& type) const {
  // Destroyed components can still be in the list, so each is checked for life first.
  for (const auto& c : components_)
    if (c->alive() && type.isInstance(*c)) return c.get();
  return nullptr;
}

}  // namespace prowl
