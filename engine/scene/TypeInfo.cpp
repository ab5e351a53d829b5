// Type descriptions: lookups along the base chain and calls by name.
#include "engine/scene/TypeInfo.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Component.h"

namespace prowl {

// Answers questions about one component type by walking the base_ chain, so inherited members are
// found without being copied into the derived description. The find functions start at the type
// itself, so a derived entry hides a base entry of the same name, while the lists and the checks
// go through the base first. Calling by name finds the operation, tests the argument count and
// then runs it.
std::unique_ptr<Component> TypeInfo::create() const {
  if (!create_) throw std::logic_error("component type " + name_ + " is abstract");
  return create_();
}

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::fields() const {
  std::vector<const FieldInfo*> out;
  // Names are not merged: one declared in both base and derived type is listed twice, though
  // findField returns the derived one.
  if (base_) out = base_->fields();
  for (const auto& f : fields_) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& o : t->operations_)
      if (o.name == name) return &o;
  return nullptr;
}

const StaticFieldInfo* TypeInfo::findStatic(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& f : t->statics_)
      if (f.name == name) return &f;
  return nullptr;
}

std::vector<const OperationInfo*> TypeInfo::operations() const {
  std::vector<const OperationInfo*> out;
  if (base_) out = base_->operations();
  for (const auto& o : operations_) out.push_back(&o);
  return out;
}

void TypeInfo::check(Component& c, const ReadContext& where) const {
  // Base checks go first, so a derived check can count on them having passed.
  if (base_) base_->check(c, where);
  for (const auto& f : checks_) f(c, where);
}

Json TypeInfo::call(Component& c, std::string_view op, const std::vector<Json>& args, const ReadContext* ctx) const {
  const OperationInfo* info = findOperation(op);
  if (!info) throw std::invalid_argument(name_ + " has no operation " + std::string(op));
  // The count must match exactly, because callWith reads args by position without testing the
  // size.
  if (args.size() != info->arity)
    throw std::invalid_argument(name_ + "." + std::string(op) + " takes " + std::to_string(info->arity) +
                                " argument(s), got " + std::to_string(args.size()));
  ReadContext local;
  local.file = "call";
  local.place = "/args";
  return info->call(c, args, ctx ? *ctx : local);
}

}  // namespace prowl
