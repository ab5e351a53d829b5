// What a field needs while it is read from data: where it stands (for messages) and how to resolve
// object references and templates.
#pragma once

#include <functional>
#include <map>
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

// Totals over one file that bound what it costs as a whole (particles kept, model parts drawn),
// template copies included: each component's limit alone lets a file ask for gigabytes.
struct LoadTotals {
  struct Total {
    double amount = 0;
    double limit = 0;
    std::map<std::string, double, std::less<>> shared;  // counted once however often used (a model)
    bool carried = true;  // false: a total of places in this file, which copies elsewhere do not share
  };
  std::map<std::string, Total, std::less<>> totals;

  // Adds `amount` to the total called `what`, once per `key` when one is given; false once the
  // total passes `limit`.
  bool add(const std::string& what, double amount, double limit, const std::string& key = {}) {
    Total& t = totals[what];
    t.limit = limit;
    if (!key.empty() && !t.shared.emplace(key, amount).second) return true;
    t.amount += amount;
    return t.amount <= limit;
  }
  // Adds another file's totals, as a template copy placed in this one does; false past a limit.
  bool add(const LoadTotals& other) {
    bool ok = true;
    for (const auto& [what, t] : other.totals) {
      if (!t.carried) continue;
      double unshared = t.amount;
      for (const auto& entry : t.shared) unshared -= entry.second;
      ok = add(what, unshared, t.limit) && ok;
      for (const auto& [key, amount] : t.shared) ok = add(what, amount, t.limit, key) && ok;
    }
    return ok;
  }
};

struct ReadContext {
  std::string file;
  std::string place;  // JSON pointer of the value being read
  const TypeRegistry* types = nullptr;
  Engine* engine = nullptr;  // set while scenes and templates load
  // "/Path/To/Object" (without the leading '#') to an object, or null.
  std::function<GameObject*(std::string_view)> resolveObject;
  // A template by name, loaded on first use; throws DataError when it cannot be.
  std::function<GameObject*(std::string_view)> loadPrefab;
  LoadTotals* totals = nullptr;  // set while scenes and templates load

  ReadContext at(std::string_view key) const {
    ReadContext c = *this;
    c.place += "/";
    c.place += key;
    return c;
  }
  ReadContext at(std::size_t index) const { return at(std::to_string(index)); }
  [[noreturn]] void fail(const std::string& expected) const { throw DataError(file, place, expected); }
  // Counts `amount` of `what` ("particles") towards the file's total, refusing it here past `limit`.
  // With a `key`, each key counts once (the parts of a model, however many draw it).
  void addToTotal(const std::string& what, double amount, double limit, const std::string& key = {}) const {
    if (totals && !totals->add(what, amount, limit, key)) failTotal(what, limit);
  }
  // A total tied to places in this file (colliders in one spot): template copies do not carry it.
  void addToLocalTotal(const std::string& what, double amount, double limit) const {
    if (!totals) return;
    const bool ok = totals->add(what, amount, limit);
    totals->totals[what].carried = false;
    if (!ok) fail("at most " + std::to_string(static_cast<long long>(limit)) + " " + what);
  }
  [[noreturn]] void failTotal(const std::string& what, double limit) const {
    fail("at most " + std::to_string(static_cast<long long>(limit)) + " " + what +
         " in one file, template copies included");
  }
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
