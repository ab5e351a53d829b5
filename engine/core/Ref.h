// A checked, non-owning reference to a scene object or component: empty once its target is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/DataError.h"
#include "engine/core/Object.h"

namespace prowl {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* target = nullptr) {
    ptr_ = target;
    if (!target) return;
    const Object* o = static_cast<const Object*>(target);
    generation_ = o->generationSlot();
    expected_ = o->generation();
  }

  // One comparison with the target's slot, which outlives it: no allocation, no atomics.
  T* get() const { return (ptr_ && *generation_ == expected_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) throw MissingReferenceError("a reference that is not set or whose target was destroyed was used");
    return *p;
  }

  T* ptr_ = nullptr;
  const uint32_t* generation_ = nullptr;
  uint32_t expected_ = 0;
};

}  // namespace prowl
