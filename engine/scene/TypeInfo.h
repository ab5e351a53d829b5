// The one description of a component type: name, fields, operations callable by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/ReadContext.h"
#include "engine/scene/StaticField.h"

namespace prowl {

class Component;

enum class FieldKind {
  Serialized,  // scene files set it; copied into instances
  State,       // private state: automation reads it, data cannot set it
  Property,    // computed; settable by automation when it has a setter
};

template <class Owner>
struct FieldInfoT {
  std::string name;
  FieldKind kind = FieldKind::Serialized;
  std::function<Json(const Owner&)> get;
  std::function<void(Owner&, const Json&, const ReadContext&)> set;  // empty when read-only
  std::function<void(const Owner&, Owner&, const CopyContext&)> copy;
};

using FieldInfo = FieldInfoT<Component>;

struct OperationInfo {
  std::string name;
  std::size_t arity = 0;
  std::function<Json(Component&, const std::vector<Json>&, const ReadContext&)> call;
};

class TypeInfo {
 public:
  std::string name() const { return name_; }
  std::type_index type() const { return type_; }
  const TypeInfo* base() const { return base_; }
  bool isAbstract() const { return !create_; }

  std::unique_ptr<Component> create() const;
  bool isInstance(const Component& c) const { return isInstance_(c); }
  bool isA(const TypeInfo& other) const;

  // Own and inherited, base first.
  std::vector<const FieldInfo*> fields() const;
  const FieldInfo* findField(std::string_view name) const;
  const OperationInfo* findOperation(std::string_view name) const;
  // Own and inherited values of the type itself.
  const StaticFieldInfo* findStatic(std::string_view name) const;
  std::vector<const OperationInfo*> operations() const;

  // Checks run once a loaded component has all its values (assets it names, ranges); they throw DataError.
  void check(Component& c, const ReadContext& where) const;

  // Calls an operation by name; throws std::invalid_argument naming what is wrong.
  Json call(Component& c, std::string_view op, const std::vector<Json>& args, const ReadContext* ctx = nullptr) const;

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;

  explicit TypeInfo(std::type_index t) : type_(t) {}

  std::string name_;
  std::type_index type_;
  const TypeInfo* base_ = nullptr;
  std::function<std::unique_ptr<Component>()> create_;
  std::function<bool(const Component&)> isInstance_;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
  std::vector<StaticFieldInfo> statics_;
  std::vector<std::function<void(Component&, const ReadContext&)>> checks_;
};

}  // namespace prowl
