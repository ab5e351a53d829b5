// What a field needs while it is read from data: where it stands (for messages) and how to resolve
// object references and templates.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/DataError.h"

namespace prowl {

using Json = nlohmann::json;

class Engine;
class GameObject;
class Object;
class TypeRegistry;

// How one field type is read from data, written for automation and copied: specialised per type in
// FieldCodec.h; a header that adds a type declares its specialisation and defines it in its source.
template <class T, class Enable = void>
struct FieldCodec;

struct ReadContext {
  std::string file;
  std::string place;  // JSON pointer of the value being read
  const TypeRegistry* types = nullptr;
  Engine* engine = nullptr;  // set while scenes and templates load
  // "/Path/To/Object" (without the leading '#') to an object, or null.
  std::function<GameObject*(std::string_view)> resolveObject;
  // A template by name, loaded on first use; throws DataError when it cannot be.
  std::function<GameObject*(std::string_view)> loadPrefab;

  ReadContext at(std::string_view key) const {
    ReadContext c = *this;
    c.place += "/";
    c.place += key;
    return c;
  }
  ReadContext at(std::size_t index) const { return at(std::to_string(index)); }
  [[noreturn]] void fail(const std::string& expected) const { throw DataError(file, place, expected); }
};

// Copying field values into an instantiated copy: references into the original map to the copy.
struct CopyContext {
  const std::unordered_map<const Object*, Object*>* remap = nullptr;
  Object* map(const Object* o) const {
    if (!remap || !o) return const_cast<Object*>(o);
    auto it = remap->find(o);
    return it == remap->end() ? const_cast<Object*>(o) : it->second;
  }
};

}  // namespace prowl
