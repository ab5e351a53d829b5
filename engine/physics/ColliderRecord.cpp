// The record's Bullet part is only complete here and in the bridge.
#include "engine/physics/ColliderRecord.h"

#include "engine/physics/BulletBridge.h"

namespace prowl {

ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;

}  // namespace prowl
