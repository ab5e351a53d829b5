// One mission level as the scene describes it: its own area, where the player starts and the
// animals to hunt.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

struct Level_Info {
  std::string levelName;  // a label for whoever edits the scene
  Ref<GameObject> levelObject;
  Ref<Transform> spawnPoint;
  std::vector<Ref<GameObject>> enemies;

  static void describe(RecordBuilder<Level_Info>& r) {
    r.field("levelName", &Level_Info::levelName);
    r.field("levelObject", &Level_Info::levelObject);
    r.field("spawnPoint", &Level_Info::spawnPoint);
    r.field("enemies", &Level_Info::enemies);
  }
};

}  // namespace prowl
