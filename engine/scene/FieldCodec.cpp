// Field codecs that need more than a line: rotations, colours, masks, curves, references, templates.
#include "engine/scene/FieldCodec.h"

#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

// The array's length picks the form: three numbers are Euler angles, four a quaternion. The field
// is assigned only after its values were read and checked.
void FieldCodec<glm::quat>::read(const Json& j, glm::quat& q, const ReadContext& c) {
  if (j.is_array() && j.size() == 3) {
    glm::vec3 e;
    FieldCodec<glm::vec3>::read(j, e, c);
    q = rotation::fromEuler(e);
    return;
  }
  if (j.is_array() && j.size() == 4) {
    glm::vec4 v;
    FieldCodec<glm::vec4>::read(j, v, c);
    // The file order is x, y, z, w, but this constructor takes w first: [0, 0, 0, 1] becomes (1,
    // 0, 0, 0), the identity.
    glm::quat r(v.w, v.x, v.y, v.z);
    const float len = glm::length(r);
    // Must come before the division, which a length near zero would turn into huge or undefined
    // values. [0, 0, 0, 2] passes and is stored with w = 1.
    if (len < 1e-6f) c.fail("a non-zero quaternion [x, y, z, w]");
    q = r / len;
    return;
  }
  c.fail("Euler angles [x, y, z] or a quaternion [x, y, z, w]");
}

void FieldCodec<Color>::read(const Json& j, Color& v, const ReadContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      char* end = nullptr;
      const unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
      // The parse stops at the first character that is no hex digit, so only text consumed to its
      // terminator counts: "#12345g" stops at the g and is refused below.
      if (end && *end == '\0') {
        const bool hasAlpha = s.size() == 9;
        // Alpha sits in the lowest byte, so dropping it leaves both forms laid out as rrggbb:
        // "#ff800040" gives rgb ff8000 and alpha 0x40, 64 / 255 or about 0.25.
        const unsigned long rgb = hasAlpha ? bits >> 8 : bits;
        v.r = static_cast<float>((rgb >> 16) & 0xff) / 255.0f;
        v.g = static_cast<float>((rgb >> 8) & 0xff) / 255.0f;
        v.b = static_cast<float>(rgb & 0xff) / 255.0f;
        v.a = hasAlpha ? static_cast<float>(bits & 0xff) / 255.0f : 1.0f;
        return;
      }
    }
    c.fail("a colour \"#rrggbb\" or \"#rrggbbaa\"");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a list of three is opaque.
    float f[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      f[i] = detail::readNumber<float>(j[i], c.at(i));
    }
    v = Color{f[0], f[1], f[2], f[3]};
    return;
  }
  c.fail("a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

void FieldCodec<LayerMask>::read(const Json& j, LayerMask& v, const ReadContext& c) {
  // A bare number is the mask's bits, while a list names layers: 5 selects layers 0 and 2, [5]
  // selects layer 5.
  if (j.is_number_unsigned() || j.is_number_integer()) {
    FieldCodec<uint32_t>::read(j, v.bits, c);
    return;
  }
  if (j.is_array()) {
    LayerMask m;
    for (std::size_t i = 0; i < j.size(); ++i) {
      int layer = -1;
      // Compared as 64 bits before narrowing, so 4294967296 cannot wrap round to layer 0. A
      // rejected entry keeps -1 and fails below.
      if (j[i].is_number_integer() && j[i].get<std::int64_t>() >= 0 && j[i].get<std::int64_t>() <= 31)
        layer = j[i].get<int>();
      if (j[i].is_string())
        if (auto l = layers::byName(j[i].get<std::string>())) layer = *l;
      if (layer < 0 || layer > 31) c.at(i).fail("a layer number 0-31 or a layer name");
      m.bits |= 1u << layer;
    }
    v = m;
    return;
  }
  c.fail("a layer mask (a number, or a list of layers)");
}

// Writes the same [time, value] pairs that read accepts.
Json FieldCodec<AnimationCurve>::write(const AnimationCurve& v) {
  Json out = Json::array();
  for (const auto& k : v.keys()) out.push_back(Json::array({k.time, k.value}));
  return out;
}

void FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& v, const ReadContext& c) {
  if (!j.is_array()) c.fail("a curve: a list of [time, value] keys");
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    if (!k.is_array() || k.size() != 2) c.at(i).fail("a key [time, value]");
    keys.push_back({detail::readNumber<float>(k[0], c.at(i).at(0)), detail::readNumber<float>(k[1], c.at(i).at(1))});
  }
  v = AnimationCurve(std::move(keys));
}

namespace detail {

// Null is returned only for a JSON null; an object that is not found fails. The type name is
// written only if the text has a colon, so the caller's string otherwise keeps its value.
GameObject* readObjectPath(const Json& j, const ReadContext& c, std::string* typeName) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) c.fail("a reference \"#/Path/To/Object\" or null");
  std::string s = j.get<std::string>();
  if (s.empty() || s[0] != '#') c.fail("a reference \"#/Path/To/Object\" or null");
  s.erase(0, 1);
  // Splits at the last colon: "#/Yard/Gate:Door" gives the path "/Yard/Gate" and the type "Door".
  if (const auto colon = s.rfind(':'); colon != std::string::npos) {
    if (typeName) *typeName = s.substr(colon + 1);
    s.erase(colon);
  }
  GameObject* o = c.resolveObject ? c.resolveObject(s) : nullptr;
  if (!o) c.fail("a reference to an existing object (" + s + " was not found)");
  return o;
}

Component* findComponentByName(GameObject& o, const std::string& typeName, const ReadContext& c) {
  const TypeInfo* t = c.types ? c.types->find(typeName) : nullptr;
  if (!t) c.fail("a known component type after ':' (" + typeName + " is not one)");
  Component* found = o.getComponent(*t);
  if (!found) c.fail("a " + typeName + " on " + o.path());
  return found;
}

// Answers name the object by its path; the component, where there is one, is the field's own type.
Json writeObjectPath(const GameObject* o, const char*) {
  if (!o) return nullptr;
  return o->path();
}

Transform* transformOf(GameObject& o) { return &o.transform(); }

// A component leads to its owner and a game object to itself; null or any other kind of object
// gives null.
GameObject* objectOf(const Object* o) {
  if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
  return const_cast<GameObject*>(dynamic_cast<const GameObject*>(o));
}

const char* typeNameOf(const Component* c) {
  // The returned pointer refers to this per-thread buffer, so the next call on the same thread
  // overwrites it; copy the text to keep it.
  static thread_local std::string name;
  name = c->type().name();
  return name.c_str();
}

}  // namespace detail

void FieldCodec<Prefab>::read(const Json& j, Prefab& p, const ReadContext& c) {
  if (j.is_null()) {
    p = Prefab{};
    return;
  }
  if (!j.is_string() || j.get<std::string>().rfind("prefab:", 0) != 0) c.fail("a template \"prefab:Name\" or null");
  // 7 is the length of "prefab:", so "prefab:Crate" loads "Crate".
  const std::string name = j.get<std::string>().substr(7);
  if (!c.loadPrefab) c.fail("a template, but templates cannot be loaded here");
  p.name = name;
  try {
    p.root.reset(c.loadPrefab(name));
  } catch (const DataError& e) {
    // A missing template is this field's fault; a broken one is named by its own file.
    if (e.isReferrersFault()) c.fail(e.expected());
    throw;
  }
}

}  // namespace prowl
