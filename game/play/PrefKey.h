// One key of the persistent store bound to the one type it is read and written with.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/store/Store.h"

namespace prowl {

template <class V>
class PrefKey {
  static_assert(std::is_same_v<V, int> || std::is_same_v<V, float>, "the store holds integers and floats only");

 public:
  explicit PrefKey(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // An absent key reads 0.
  V get(const Store& store) const {
    if constexpr (std::is_same_v<V, int>)
      return store.getInt(name_);
    else
      return store.getFloat(name_);
  }
  void set(Store& store, V value) const {
    if constexpr (std::is_same_v<V, int>)
      store.setInt(name_, value);
    else
      store.setFloat(name_, value);
  }

 private:
  std::string name_;
};

}  // namespace prowl
