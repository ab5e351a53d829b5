// Bound calls.
#include "engine/scene/Binding.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

// Reads, writes, copies and runs the calls that scenes bind to events. Reading checks the
// operation against the target's type information, so a run only looks it up again by name.
// Event::raise enters through a raiseBound overload, which encodes the raised value once as Json;
// raiseBoundJson then passes it to invokeBinding entry by entry until the owner's alive flag
// drops. BoundArgument keeps its pointer filled at all times: moves transfer the Json's contents,
// not the pointer, so a moved-from argument can still be read.
BoundArgument::BoundArgument() : value_(std::make_unique<Json>()) {}
BoundArgument::BoundArgument(const BoundArgument& o) : value_(std::make_unique<Json>(*o.value_)) {}
BoundArgument::BoundArgument(BoundArgument&& o) noexcept : value_(std::make_unique<Json>(std::move(*o.value_))) {}
BoundArgument& BoundArgument::operator=(const BoundArgument& o) {
  *value_ = *o.value_;
  return *this;
}
BoundArgument& BoundArgument::operator=(BoundArgument&& o) noexcept {
  *value_ = std::move(*o.value_);
  return *this;
}
BoundArgument& BoundArgument::operator=(Json v) {
  *value_ = std::move(v);
  return *this;
}
BoundArgument::~BoundArgument() = default;
const Json& BoundArgument::value() const { return *value_; }
bool BoundArgument::isNull() const { return value_->is_null(); }

// Null arguments and a false dynamic flag are left out; read() restores both as its defaults.
Json FieldCodec<Binding>::write(const Binding& b) {
  Json out = {{"target", FieldCodec<Ref<Component>>::write(b.target)}, {"op", b.op}};
  if (!b.arg.isNull()) out["arg"] = b.arg.value();
  if (b.dynamic) out["dynamic"] = true;
  return out;
}

// Every check relies on fail() not returning, since the lines after it use the value just checked.
// Fields are assigned along the way, so a failed read can leave b partly filled.
void FieldCodec<Binding>::read(const Json& j, Binding& b, const ReadContext& c) {
  if (!j.is_object()) c.fail("a binding { \"target\": \"#/Object:Type\", \"op\": \"Name\" }");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "op" && it.key() != "arg" && it.key() != "dynamic")
      c.at(it.key()).fail("only target, op, arg and dynamic in a binding");
  // The operation is read before the target, because a target without a type name is resolved by
  // it.
  auto op = j.find("op");
  if (op == j.end() || !op->is_string()) c.at("op").fail("an operation name");
  b.op = op->get<std::string>();
  auto target = j.find("target");
  if (target == j.end()) c.at("target").fail("a target \"#/Object:Type\"");
  std::string typeName;
  GameObject* o = detail::readObjectPath(*target, c.at("target"), &typeName);
  if (!o) c.at("target").fail("a target object");
  Component* comp = nullptr;
  if (!typeName.empty()) {
    comp = detail::findComponentByName(*o, typeName, c.at("target"));
  } else {
    // Without a type name, the first component in the object's order that has the operation wins;
    // naming the type settles it when several do.
    for (const auto& oc : o->components())
      if (oc->type().findOperation(b.op)) {
        comp = oc.get();
        break;
      }
  }
  if (!comp || !comp->type().findOperation(b.op))
    c.at("op").fail("an operation of the target (" + b.op + " is not one)");
  const std::size_t arity = comp->type().findOperation(b.op)->arity;
  b.target.reset(comp);
  b.arg = j.value("arg", Json());
  auto dyn = j.find("dynamic");
  if (dyn != j.end() && !dyn->is_boolean()) c.at("dynamic").fail("true or false");
  b.dynamic = dyn != j.end() && dyn->get<bool>();
  // With one parameter, either a fixed argument or dynamic is required. With none, a given arg is
  // accepted but invokeBinding never passes it on.
  if (arity > 1) c.at("op").fail("an operation with at most one argument");
  if (arity == 1 && !b.dynamic && b.arg.isNull()) c.at("arg").fail("an argument for " + b.op);
}

// The plain assignment comes first; done later, it would overwrite the target that the reference
// codec sets using cc.
void FieldCodec<Binding>::copy(const Binding& s, Binding& d, const CopyContext& cc) {
  d = s;
  FieldCodec<Ref<Component>>::copy(s.target, d.target, cc);
}

// A target that no longer exists makes the call a silent no-op. Only exceptions derived from
// std::exception are logged; others pass through to the caller.
void invokeBinding(const Binding& b, const Json& raised, Log& log) {
  Component* c = b.target.get();
  if (!c) return;
  const TypeInfo& type = c->type();  // outlives the target, which may be gone when it throws
  try {
    const OperationInfo* op = type.findOperation(b.op);
    std::vector<Json> args;
    if (op && op->arity == 1) args.push_back(b.dynamic ? raised : b.arg.value());
    type.call(*c, b.op, args);
  } catch (const std::exception& e) {
    log.error("Exception in " + type.name() + "." + b.op + ": " + e.what());
  }
}

// No alive flag is watched here, so the list must stay in place until the last call returns.
void invokeBindings(const std::vector<Binding>& bindings, const Json& raised, Log& log) {
  for (const Binding& b : bindings) invokeBinding(b, raised, log);
}

namespace detail {
namespace {
bool raiseBoundJson(const std::vector<Binding>& bound, const bool& alive, Log& log, const Json& raised) {
  for (std::size_t i = 0; i < bound.size(); ++i) {
    invokeBinding(bound[i], raised, log);
    // A call may destroy the event that owns bound, so the flag is tested before bound is touched
    // again. The flag itself must outlive the event; Event::raise holds a shared pointer to it for
    // that.
    if (!alive) return false;
  }
  return true;
}
}  // namespace

// With no raised value, a dynamic entry whose operation takes one argument receives a Json null.
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log) {
  return bound.empty() || raiseBoundJson(bound, alive, log, nullptr);
}
// With nothing bound, the overloads return true before encoding anything, and Event::raise goes on
// to its listeners.
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, bool raised) {
  return bound.empty() || raiseBoundJson(bound, alive, log, FieldCodec<bool>::write(raised));
}
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, int raised) {
  return bound.empty() || raiseBoundJson(bound, alive, log, FieldCodec<int>::write(raised));
}
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, float raised) {
  return bound.empty() || raiseBoundJson(bound, alive, log, FieldCodec<float>::write(raised));
}
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, glm::vec2 raised) {
  return bound.empty() || raiseBoundJson(bound, alive, log, FieldCodec<glm::vec2>::write(raised));
}
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, const std::string& raised) {
  return bound.empty() || raiseBoundJson(bound, alive, log, FieldCodec<std::string>::write(raised));
}
}  // namespace detail

}  // namespace prowl
