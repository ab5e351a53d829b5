// A template object (prefab) reference: "prefab:Name" in data.
#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace prowl {

class GameObject;

struct Prefab {
  std::string name;
  Ref<GameObject> root;
  explicit operator bool() const { return static_cast<bool>(root); }
};

}  // namespace prowl
