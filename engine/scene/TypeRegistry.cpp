// The type registry.
#include "engine/scene/TypeRegistry.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace prowl {

// Keeps the component type descriptions, owned by byType_ and pointed to by byName_. Registration
// runs in a fixed order driven by get<T>(): insert stores an empty description, T::describe fills
// it, and publish lists it by name. Transform is registered at construction.
TypeRegistry::TypeRegistry() { get<Transform>(); }

TypeInfo& TypeRegistry::insert(std::type_index type) {
  auto info = std::unique_ptr<TypeInfo>(new TypeInfo(type));
  TypeInfo& ref = *info;
  // The map holds a pointer, so the returned reference survives a rehash when describe registers
  // further types.
  byType_.emplace(type, std::move(info));
  return ref;
}

void TypeRegistry::publish(TypeInfo& info) {
  if (info.name_.empty()) throw std::logic_error(std::string("component type without a name: ") + info.type_.name());
  auto [it, inserted] = byName_.emplace(info.name_, &info);
  if (!inserted && it->second != &info) throw std::logic_error("two component types named " + info.name_);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  // byName_ is an ordered map, so the list comes sorted by name.
  for (const auto& [n, t] : byName_) out.push_back(t);
  return out;
}

TypeRegistry& TypeRegistry::of(const GameObject& o) { return o.world().engine().types(); }

}  // namespace prowl
