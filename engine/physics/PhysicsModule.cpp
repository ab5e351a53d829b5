// Installs the physics module: its component types and the physics world as the engine's system.
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace prowl {

// Registers the component types and then makes sure the engine has a physics world. Collider is
// added ahead of MeshCollider, which names it as its base. installPhysics does both steps, while
// registerPhysicsTypes can be called alone where only the types are wanted.
void registerPhysicsTypes(TypeRegistry& types) {
  types.add<Collider>();
  types.add<BoxCollider>();
  types.add<SphereCollider>();
  types.add<CapsuleCollider>();
  types.add<TerrainCollider>();
  types.add<MeshCollider>();
  types.add<CharacterController>();
  types.add<Rigidbody>();
}

void installPhysics(Engine& engine) {
  registerPhysicsTypes(engine.types());
  // Keeps a world that is already there instead of adding a second.
  if (!engine.system<PhysicsWorld>()) engine.addSystem<PhysicsWorld>();
}

}  // namespace prowl
