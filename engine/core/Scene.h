// A loaded scene: its name, build index and root objects in order.
#pragma once

#include <string>
#include <vector>

namespace prowl {

class GameObject;

struct Scene {
  std::string name;
  int buildIndex = -1;
  std::vector<GameObject*> roots;
  bool persistent = false;  // the scene of objects kept across loads
};

}  // namespace prowl
