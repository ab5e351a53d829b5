// How each field type is read from data, written for automation and copied into instances.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/scene/Binding.h"
#include "engine/scene/EnumTraits.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/ReadContext.h"

namespace prowl {

// Converts field values to JSON and back and copies them between objects, with one FieldCodec
// specialisation per kind of type. The compiler picks it from the field's type; the general
// template has no body, so a type that fits no specialisation does not compile. Lists and events
// hand their elements on to the codecs of those elements, extending the ReadContext with the index
// so that a refusal names the exact place. ReadContext::fail throws, so nothing after a failed
// check runs. Copying passes a CopyContext down the same path, which lets references point at
// copied objects instead of the originals.
class Component;
class Transform;

// Asks only whether the name describe exists in T; its signature is not checked here.
template <class T>
concept HasRecordDescription = requires {
  T::describe;
};

// An enum without an EnumTraits table gets no codec from this header: is_integral is false for
// enums, so the whole-number codec passes them by too.
template <class T>
concept IsEnumWithTraits = std::is_enum_v<T> && requires {
  EnumTraits<T>::values;
};

template <class T>
struct IsVector : std::false_type {};
// Accepts a custom allocator as well, whereas the vector codec below matches the default allocator
// alone.
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
// Matches the exact type Ref<T>; a const or reference form gives false, so strip qualifiers before
// asking.
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <>
struct FieldCodec<bool> {
  static Json write(bool v) { return v; }
  // Takes true, false and the integers 0 and 1. The values 2, 1.0 and "true" are refused; 1.0
  // because a number with a decimal point is stored as a float.
  static void read(const Json& j, bool& v, const ReadContext& c) {
    if (j.is_boolean())
      v = j.get<bool>();
    else if (j.is_number_integer() && (j.get<long>() == 0 || j.get<long>() == 1))
      v = j.get<long>() == 1;
    else
      c.fail("true or false");
  }
  static void copy(bool s, bool& d, const CopyContext&) { d = s; }
};

// Numbers outside the field's range are refused, never wrapped or made infinite.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Json write(T v) { return v; }
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
  // fetched in its own 64-bit type. Unsigned is asked first because is_number_integer is true for
  // both. The field is assigned after the checks, so a refused number leaves it as it was.
  static void read(const Json& j, T& v, const ReadContext& c) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    const auto outOfRange = [&] { c.fail("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)); };
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      // For an 8-bit unsigned T, 300 is above 255 and is refused here; a bare cast would have
      // stored 44.
      if (std::cmp_greater(u, hi)) outOfRange();
      v = static_cast<T>(u);
    } else if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      // Compares by value across signedness. With a 64-bit unsigned T, a plain < would turn -1
      // into a huge number and miss it; cmp_less sees -1 below 0.
      if (std::cmp_less(i, lo) || std::cmp_greater(i, hi)) outOfRange();
      v = static_cast<T>(i);
    } else if (j.is_number_float() && j.get<double>() == std::floor(j.get<double>())) {
      // 3.0 and 1e3 arrive as floats and are taken as 3 and 1000; 3.5 differs from its floor and
      // falls to the last branch.
      const double d = j.get<double>();
      // Beyond 2^53 a double no longer names one whole number.
      if (d < static_cast<double>(lo) || d > static_cast<double>(hi) || std::fabs(d) > 9.007199254740992e15)
        outOfRange();
      // For a signed 64-bit T, hi becomes 2^63 as a double, so the range test alone would pass
      // 2^63 and this cast would be undefined. The 2^53 limit stops it earlier.
      v = static_cast<T>(d);
    } else {
      c.fail("a whole number");
    }
  }
  static void copy(T s, T& d, const CopyContext&) { d = s; }
};

namespace detail {
// A number that fits T: finite, and not so large that it would become an infinite float.
template <class T>
T readNumber(const Json& j, const ReadContext& c) {
  if (!j.is_number()) c.fail("a number");
  const double d = j.get<double>();
  // The size test matters for float: 1e39 is a finite double but exceeds 3.4e38. For double it
  // cannot fail once the value is finite.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
    c.fail(std::is_same_v<T, float> ? "a number within the range of a float (at most 3.4e38)" : "a finite number");
  return static_cast<T>(d);
}
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  // A float widens to double in JSON, so 0.1f is written as 0.10000000149011612; reading that back
  // gives the same float.
  static Json write(T v) { return v; }
  static void read(const Json& j, T& v, const ReadContext& c) { v = detail::readNumber<T>(j, c); }
  static void copy(T s, T& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static Json write(const std::string& v) { return v; }
  static void read(const Json& j, std::string& v, const ReadContext& c) {
    if (!j.is_string()) c.fail("a text");
    v = j.get<std::string>();
  }
  static void copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

namespace detail {
// Takes a list of exactly N numbers, or a record with exactly the first N of x, y, z and w.
// Components are stored as they are read, so a refusal at the third leaves the first two already
// replaced. N can be at most 4, the length of keys.
template <int N>
void readFloats(const Json& j, float* out, const ReadContext& c, const char* what) {
  static const char* keys[] = {"x", "y", "z", "w"};
  if (j.is_array() && j.size() == static_cast<std::size_t>(N)) {
    for (int i = 0; i < N; ++i) {
      out[i] = readNumber<float>(j[static_cast<std::size_t>(i)], c.at(static_cast<std::size_t>(i)));
    }
    return;
  }
  // With the size fixed at N and N different keys required below, no extra key can slip in: a vec3
  // given x, y and w has three keys but is refused at z.
  if (j.is_object() && j.size() == static_cast<std::size_t>(N)) {
    for (int i = 0; i < N; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end()) c.fail(what);
      out[i] = readNumber<float>(*it, c.at(keys[i]));
    }
    return;
  }
  c.fail(what);
}
}  // namespace detail

template <>
struct FieldCodec<glm::vec2> {
  static Json write(glm::vec2 v) { return Json::array({v.x, v.y}); }
  static void read(const Json& j, glm::vec2& v, const ReadContext& c) {
    // Passing &v.x relies on glm laying out the components as consecutive floats.
    detail::readFloats<2>(j, &v.x, c, "a list of 2 numbers");
  }
  static void copy(glm::vec2 s, glm::vec2& d, const CopyContext&) { d = s; }
};
template <>
struct FieldCodec<glm::vec3> {
  static Json write(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }
  static void read(const Json& j, glm::vec3& v, const ReadContext& c) {
    detail::readFloats<3>(j, &v.x, c, "a list of 3 numbers");
  }
  static void copy(glm::vec3 s, glm::vec3& d, const CopyContext&) { d = s; }
};
template <>
struct FieldCodec<glm::vec4> {
  static Json write(glm::vec4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static void read(const Json& j, glm::vec4& v, const ReadContext& c) {
    detail::readFloats<4>(j, &v.x, c, "a list of 4 numbers");
  }
  static void copy(glm::vec4 s, glm::vec4& d, const CopyContext&) { d = s; }
};

// Quaternions are written as [x, y, z, w]; data may also give Euler degrees [x, y, z].
template <>
struct FieldCodec<glm::quat> {
  // Names each component because glm's memory order for quaternions depends on its configuration,
  // while the order in data must not.
  static Json write(glm::quat q) { return Json::array({q.x, q.y, q.z, q.w}); }
  static void read(const Json& j, glm::quat& q, const ReadContext& c);
  static void copy(glm::quat s, glm::quat& d, const CopyContext&) { d = s; }
};

// Colours: [r, g, b], [r, g, b, a] in 0–1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static Json write(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void read(const Json& j, Color& v, const ReadContext& c);
  static void copy(Color s, Color& d, const CopyContext&) { d = s; }
};

// Layer masks: a number of bits, or a list of layer numbers and names.
template <>
struct FieldCodec<LayerMask> {
  static Json write(LayerMask v) { return v.bits; }
  static void read(const Json& j, LayerMask& v, const ReadContext& c);
  static void copy(LayerMask s, LayerMask& d, const CopyContext&) { d = s; }
};

// Curves: a list of [time, value] keys.
template <>
struct FieldCodec<AnimationCurve> {
  static Json write(const AnimationCurve& v);
  static void read(const Json& j, AnimationCurve& v, const ReadContext& c);
  static void copy(const AnimationCurve& s, AnimationCurve& d, const CopyContext&) { d = s; }
};

template <class E>
requires IsEnumWithTraits<E>
struct FieldCodec<E> {
  // The first table entry with this value wins, so an alias listed later is not written. A value
  // missing from the table goes out as its number, whereas read takes names alone.
  static Json write(E v) {
    for (const auto& [value, name] : EnumTraits<E>::values)
      if (value == v) return std::string(name);
    return static_cast<long>(v);
  }
  // Collects the names while searching, so a failed search can list them all. The comparison is
  // exact, case included, and a value that is not a text gets the same message.
  static void read(const Json& j, E& v, const ReadContext& c) {
    std::string names;
    for (const auto& [value, name] : EnumTraits<E>::values) {
      if (j.is_string() && j.get<std::string>() == name) {
        v = value;
        return;
      }
      names += names.empty() ? "" : ", ";
      names += name;
    }
    c.fail("one of " + names);
  }
  static void copy(E s, E& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static Json write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
    return out;
  }
  static void read(const Json& j, std::vector<T>& v, const ReadContext& c) {
    if (!j.is_array()) c.fail("a list");
    // Filled apart and moved in at the end, so one bad element leaves the old list whole. The
    // result replaces the old list rather than adding to it. Elements start default-constructed,
    // so T needs a default constructor.
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], out[i], c.at(i));
    v = std::move(out);
  }
  // Goes element by element instead of assigning the whole list, because elements may hold
  // references that cc has to remap.
  static void copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& cc) {
    std::vector<T> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<T>::copy(s[i], out[i], cc);
    d = std::move(out);
  }
};

// References: "#/Path/To/Object" or "#/Path/To/Object:Type"; null for none.
namespace detail {
GameObject* readObjectPath(const Json& j, const ReadContext& c, std::string* typeName);
Component* findComponentByName(GameObject& o, const std::string& typeName, const ReadContext& c);
Json writeObjectPath(const GameObject* o, const char* typeName);
Transform* transformOf(GameObject& o);
GameObject* objectOf(const Object* o);
const char* typeNameOf(const Component* c);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
  static Json write(const Ref<T>& r) {
    T* p = r.get();
    if (!p) return nullptr;
    // A component needs its type name beside the path, since the path alone does not say which
    // component of the object is meant.
    if constexpr (std::is_same_v<T, GameObject>)
      return detail::writeObjectPath(p, nullptr);
    else
      return detail::writeObjectPath(detail::objectOf(p), detail::typeNameOf(p));
  }
  // An object field keeps the object itself, a Transform field takes that object's transform, and
  // other fields look for a component. An empty reference clears r; a path to an object without a
  // fitting component is refused.
  static void read(const Json& j, Ref<T>& r, const ReadContext& c) {
    std::string typeName;
    GameObject* o = detail::readObjectPath(j, c, &typeName);
    if (!o) {
      r.reset();
      return;
    }
    // "#/A:Type" names a component even where the field keeps the object: the type must be there.
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>)
      if (!typeName.empty()) detail::findComponentByName(*o, typeName, c);
    if constexpr (std::is_same_v<T, GameObject>) {
      r.reset(o);
    } else if constexpr (std::is_same_v<T, Transform>) {
      r.reset(detail::transformOf(*o));
    } else {
      T* found = nullptr;
      if (!typeName.empty()) {
        // The data may name a type unrelated to the field, so the cast tests it: "#/Door:B" in a
        // Ref<A> field passes only if the component found is an A.
        found = dynamic_cast<T*>(detail::findComponentByName(*o, typeName, c));
        if (!found) c.fail("a component of a matching type on the referenced object");
      } else {
        // Without a type name the field's own type decides: "#/Door" in a Ref<A> field means the A
        // on Door.
        found = o->template getComponent<T>();
        if (!found) c.fail("a reference to an object that has a matching component");
      }
      r.reset(found);
    }
  }
  static void copy(const Ref<T>& s, Ref<T>& d, const CopyContext& cc) {
    T* p = s.get();
    // For a target inside the copied tree, map gives its counterpart in the copy; for one outside,
    // it gives the target itself, so that reference stays shared. It returns a plain Object, hence
    // the cast back to T.
    d.reset(p ? dynamic_cast<T*>(cc.map(p)) : nullptr);
  }
};

template <>
struct FieldCodec<Prefab> {
  static Json write(const Prefab& p) { return p.name.empty() ? Json(nullptr) : Json("prefab:" + p.name); }
  static void read(const Json& j, Prefab& p, const ReadContext& c);
  // Source and copy refer to the same template, so root is assigned as it is and not passed
  // through the map.
  static void copy(const Prefab& s, Prefab& d, const CopyContext&) { d = s; }
};

// Must be declared before an Event codec is first instantiated, because that one reaches it
// through std::vector<Binding>.
template <>
struct FieldCodec<Binding> {
  static Json write(const Binding& b);
  static void read(const Json& j, Binding& b, const ReadContext& c);
  static void copy(const Binding& s, Binding& d, const CopyContext& cc);
};

// Only the bound list takes part: it is written, read and copied through the list codec, and
// reading replaces the earlier bindings. Anything else the event holds is left untouched in the
// target.
template <class... Args>
struct FieldCodec<Event<Args...>> {
  static Json write(const Event<Args...>& e) { return FieldCodec<std::vector<Binding>>::write(e.bound); }
  static void read(const Json& j, Event<Args...>& e, const ReadContext& c) {
    FieldCodec<std::vector<Binding>>::read(j, e.bound, c);
  }
  static void copy(const Event<Args...>& s, Event<Args...>& d, const CopyContext& cc) {
    FieldCodec<std::vector<Binding>>::copy(s.bound, d.bound, cc);
  }
};

// Plain records with `static void describe(RecordBuilder<R>&)`; defined with RecordBuilder (TypeBuilder.h).
template <class T>
class RecordBuilder;

namespace detail {
// Declared ahead so that the record codec below can call them; code that instantiates it also
// needs the definitions.
template <class T>
Json writeRecord(const T& v);
template <class T>
void readRecord(const Json& j, T& v, const ReadContext& c);
template <class T>
void copyRecord(const T& s, T& d, const CopyContext& cc);
}  // namespace detail

// Component types are kept out even if they have a describe, so a field holding a component by
// value finds no record codec.
template <class T>
requires(HasRecordDescription<T> && !std::is_base_of_v<Component, T>) struct FieldCodec<T> {
  static Json write(const T& v) { return detail::writeRecord(v); }
  static void read(const Json& j, T& v, const ReadContext& c) { detail::readRecord(j, v, c); }
  static void copy(const T& s, T& d, const CopyContext& cc) { detail::copyRecord(s, d, cc); }
};

}  // namespace prowl
