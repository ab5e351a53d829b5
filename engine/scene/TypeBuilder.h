// The describe() machinery (TypeBuilder's members, RecordBuilder, the field codecs); it brings the
// JSON library, so only sources and describe sites include it:
//
//   void CheetahController::describe(TypeBuilder<CheetahController>& t) {
//     t.name("CheetahController");
//     t.field("MoveSpeed", &CheetahController::MoveSpeed);  // scene files may set it
//     t.state("_speed", &CheetahController::_speed);        // automation may read it
//     t.op("BoostFOV", &CheetahController::BoostFOV);       // callable by name
//   }
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeBuilderDecl.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

namespace detail {

// The in-class initialiser is the default: a type that is made starts from it, so nothing is reset.
template <class Owner, class C, class M>
FieldInfoT<Owner> memberField(std::string name, FieldKind kind, M C::*member) {
  FieldInfoT<Owner> f;
  f.name = std::move(name);
  f.kind = kind;
  f.get = [member](const Owner& o) { return FieldCodec<M>::write(static_cast<const C&>(o).*member); };
  if (kind == FieldKind::Serialized) {
    f.set = [member](Owner& o, const Json& j, const ReadContext& c) {
      FieldCodec<M>::read(j, static_cast<C&>(o).*member, c);
    };
    f.copy = [member](const Owner& s, Owner& d, const CopyContext& cc) {
      FieldCodec<M>::copy(static_cast<const C&>(s).*member, static_cast<C&>(d).*member, cc);
    };
  }
  return f;
}

// Arguments of operations called by name.
template <class A>
struct ArgCodec {
  using Value = std::decay_t<A>;
  static Value read(const Json& j, const ReadContext& c) {
    if constexpr (std::is_same_v<Value, Json>) {
      return j;
    } else if constexpr (std::is_pointer_v<Value>) {
      using Target = std::remove_pointer_t<Value>;
      Ref<Target> r;
      FieldCodec<Ref<Target>>::read(j, r, c);
      return r.get();
    } else {
      Value v{};
      FieldCodec<Value>::read(j, v, c);
      return v;
    }
  }
};

template <class R>
Json writeResult(R&& r) {
  using V = std::decay_t<R>;
  if constexpr (std::is_same_v<V, Json>)
    return r;
  else if constexpr (std::is_pointer_v<V>)
    return FieldCodec<Ref<std::remove_pointer_t<V>>>::write(Ref<std::remove_pointer_t<V>>(r));
  else
    return FieldCodec<V>::write(r);
}

template <class T, class F, class... Args, std::size_t... I>
Json callWith(F& fn, T& self, const std::vector<Json>& args, const ReadContext& c, std::index_sequence<I...>) {
  using R = std::invoke_result_t<F&, T&, Args...>;
  if constexpr (std::is_void_v<R>) {
    std::invoke(fn, self, ArgCodec<Args>::read(args[I], c.at(I))...);
    return nullptr;
  } else {
    return writeResult(std::invoke(fn, self, ArgCodec<Args>::read(args[I], c.at(I))...));
  }
}

template <class T, class F, class... Args>
OperationInfo makeOperation(std::string name, F fn) {
  OperationInfo o;
  o.name = std::move(name);
  o.arity = sizeof...(Args);
  o.call = [fn](Component& c, const std::vector<Json>& args, const ReadContext& ctx) mutable {
    return callWith<T, F, Args...>(fn, static_cast<T&>(c), args, ctx, std::index_sequence_for<Args...>{});
  };
  return o;
}

template <class F>
struct CallableArgs : CallableArgs<decltype(&F::operator())> {};
template <class L, class R, class Self, class... Args>
struct CallableArgs<R (L::*)(Self, Args...) const> {
  template <class T, class Fn>
  static OperationInfo make(std::string name, Fn fn) {
    return makeOperation<T, Fn, Args...>(std::move(name), std::move(fn));
  }
};

}  // namespace detail

template <class T>
template <class B>
void TypeBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  info_.base_ = &registry_.template get<B>();
}

template <class T>
template <class M, class C>
void TypeBuilder<T>::field(std::string name, M C::*member) {
  static_assert(std::is_base_of_v<C, T>);
  info_.fields_.push_back(detail::memberField<Component, C, M>(std::move(name), FieldKind::Serialized, member));
}

template <class T>
template <class M, class C>
void TypeBuilder<T>::state(std::string name, M C::*member) {
  static_assert(std::is_base_of_v<C, T>);
  info_.fields_.push_back(detail::memberField<Component, C, M>(std::move(name), FieldKind::State, member));
}

template <class T>
template <class G>
void TypeBuilder<T>::property(std::string name, G getter) {
  FieldInfo f;
  f.name = std::move(name);
  f.kind = FieldKind::Property;
  // Getters read; a getter not marked const is still called on the object as it stands.
  f.get = [getter](const Component& c) {
    return detail::writeResult(std::invoke(getter, const_cast<T&>(static_cast<const T&>(c))));
  };
  info_.fields_.push_back(std::move(f));
}

template <class T>
template <class G, class S>
void TypeBuilder<T>::property(std::string name, G getter, S setter) {
  property(name, getter);
  using V = std::decay_t<std::invoke_result_t<G, T&>>;
  info_.fields_.back().set = [setter](Component& c, const Json& j, const ReadContext& ctx) {
    V v = detail::ArgCodec<V>::read(j, ctx);
    std::invoke(setter, static_cast<T&>(c), v);
  };
}

template <class T>
template <class F>
void TypeBuilder<T>::check(F fn) {
  info_.checks_.push_back([fn](Component& c, const ReadContext& where) { fn(static_cast<T&>(c), where); });
}

template <class T>
template <class M>
void TypeBuilder<T>::staticField(std::string name, M* member) {
  StaticFieldInfo f;
  f.name = std::move(name);
  f.get = [member](Engine&) { return FieldCodec<M>::write(*member); };
  f.set = [member](Engine&, const Json& j, const ReadContext& c) { FieldCodec<M>::read(j, *member, c); };
  info_.statics_.push_back(std::move(f));
}

template <class T>
template <class G, class S>
void TypeBuilder<T>::staticProperty(std::string name, G getter, S setter) {
  using V = std::decay_t<std::invoke_result_t<G, Engine&>>;
  StaticFieldInfo f;
  f.name = std::move(name);
  f.get = [getter](Engine& e) { return detail::writeResult(std::invoke(getter, e)); };
  f.set = [setter](Engine& e, const Json& j, const ReadContext& c) {
    std::invoke(setter, e, detail::ArgCodec<V>::read(j, c));
  };
  info_.statics_.push_back(std::move(f));
}

template <class T>
template <class R, class C, class... Args>
void TypeBuilder<T>::op(std::string name, R (C::*fn)(Args...)) {
  info_.operations_.push_back(detail::makeOperation<T, R (C::*)(Args...), Args...>(std::move(name), fn));
}

template <class T>
template <class R, class C, class... Args>
void TypeBuilder<T>::op(std::string name, R (C::*fn)(Args...) const) {
  info_.operations_.push_back(detail::makeOperation<T, R (C::*)(Args...) const, Args...>(std::move(name), fn));
}

// Member functions take the overloads above (more specialised); this one takes lambdas.
template <class T>
template <class F>
void TypeBuilder<T>::op(std::string name, F fn) {
  info_.operations_.push_back(detail::CallableArgs<F>::template make<T>(std::move(name), std::move(fn)));
}

// Plain serialisable records (a level description, a noise profile).
template <class T>
struct RecordInfo {
  std::vector<FieldInfoT<T>> fields;
  std::vector<std::string> required;  // fields the data must give
  std::vector<std::function<void(const T&, const ReadContext&)>> checks;
  static const RecordInfo& get();
};

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo<T>& info) : info_(info) {}
  // A record read from data starts from a default-made record, so the in-class initialisers are the defaults.
  template <class M, class C>
  void field(std::string name, M C::*member) {
    info_.fields.push_back(detail::memberField<T, C, M>(std::move(name), FieldKind::Serialized, member));
  }
  // A field without a default: a record that leaves it out is refused.
  template <class M, class C>
  void required(std::string name, M C::*member) {
    info_.required.push_back(name);
    field(std::move(name), member);
  }
  // A check of the read values: fn(const T&, const ReadContext&) refuses with where.fail().
  template <class F>
  void check(F fn) {
    info_.checks.push_back(std::move(fn));
  }

 private:
  RecordInfo<T>& info_;
};

template <class T>
const RecordInfo<T>& RecordInfo<T>::get() {
  static const RecordInfo<T> info = [] {
    RecordInfo<T> r;
    RecordBuilder<T> b(r);
    T::describe(b);
    return r;
  }();
  return info;
}

namespace detail {
template <class T>
Json writeRecord(const T& v) {
  Json out = Json::object();
  for (const auto& f : RecordInfo<T>::get().fields) out[f.name] = f.get(v);
  return out;
}

template <class T>
void readRecord(const Json& j, T& v, const ReadContext& c) {
  if (!j.is_object()) c.fail("a record");
  const auto& fields = RecordInfo<T>::get().fields;
  v = T{};  // what the data leaves out takes the in-class default, not what the record held before
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfoT<T>* found = nullptr;
    for (const auto& f : fields)
      if (f.name == it.key()) found = &f;
    if (!found) {
      std::string names;
      for (const auto& f : fields) names += (names.empty() ? "" : ", ") + f.name;
      c.at(it.key()).fail("a known field (" + names + ")");
    }
    found->set(v, it.value(), c.at(it.key()));
  }
  for (const auto& name : RecordInfo<T>::get().required)
    if (!j.contains(name)) c.at(name).fail("a value (the field is required)");
  for (const auto& check : RecordInfo<T>::get().checks) check(v, c);
}

template <class T>
void copyRecord(const T& s, T& d, const CopyContext& cc) {
  for (const auto& f : RecordInfo<T>::get().fields) f.copy(s, d, cc);
}
}  // namespace detail

}  // namespace prowl
