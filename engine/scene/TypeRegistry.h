// All component types by name and by C++ type. Each library registers its types in one list.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/TypeBuilderDecl.h"
#include "engine/scene/TypeInfo.h"

namespace prowl {

class GameObject;

class TypeRegistry {
 public:
  TypeRegistry();

  // Registers T (from T::describe) on first use.
  template <class T>
  const TypeInfo& get();
  template <class T>
  void add() {
    get<T>();
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

  // The registry of the engine that holds the object (for templates in headers).
  template <class T>
  static const TypeInfo& infoOf(const GameObject& o);

 private:
  TypeInfo& insert(std::type_index type);
  void publish(TypeInfo& info);
  static TypeRegistry& of(const GameObject& o);

  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
};

template <class T>
const TypeInfo& TypeRegistry::get() {
  if (const TypeInfo* t = find(std::type_index(typeid(T)))) return *t;
  TypeInfo& info = insert(std::type_index(typeid(T)));
  if constexpr (!std::is_abstract_v<T>) info.create_ = [] { return std::unique_ptr<Component>(new T()); };
  info.isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  TypeBuilder<T> builder(info, *this);
  T::describe(builder);
  publish(info);
  return info;
}

template <class T>
const TypeInfo& TypeRegistry::infoOf(const GameObject& o) {
  return of(o).get<T>();
}

}  // namespace prowl
