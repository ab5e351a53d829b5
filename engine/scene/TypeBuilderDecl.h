// The builder that a component type's describe() fills, as far as registering a type needs it: its
// members are defined in TypeBuilder.h, which only describe sites include.
#pragma once

#include <string>

#include "engine/scene/TypeInfo.h"

namespace prowl {

class TypeRegistry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

  void name(std::string n) { info_.name_ = std::move(n); }

  // Inherit the base type's fields and operations.
  template <class B>
  void base();

  // Serialised: scene files set it. The default is the member's in-class initialiser.
  template <class M, class C>
  void field(std::string name, M C::*member);

  // Private state: automation reads it, data cannot set it.
  template <class M, class C>
  void state(std::string name, M C::*member);

  // A computed value; with a setter automation may write it.
  template <class G>
  void property(std::string name, G getter);
  template <class G, class S>
  void property(std::string name, G getter, S setter);

  // A static data member of the type (`static int modeno;`), read and written by automation.
  template <class M>
  void staticField(std::string name, M* member);
  // A value the type keeps elsewhere in the engine: getter(Engine&) and setter(Engine&, V).
  template <class G, class S>
  void staticProperty(std::string name, G getter, S setter);

  // A check of the loaded values: fn(T&, const ReadContext&) throws DataError (use where.fail).
  template <class F>
  void check(F fn);

  // Callable by name: a member function, or a lambda taking (T&, args...).
  template <class R, class C, class... Args>
  void op(std::string name, R (C::*fn)(Args...));
  template <class R, class C, class... Args>
  void op(std::string name, R (C::*fn)(Args...) const);
  template <class F>
  void op(std::string name, F fn);

 private:
  TypeInfo& info_;
  TypeRegistry& registry_;
};

}  // namespace prowl
