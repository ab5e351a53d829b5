// Installs the physics module: its component types and the physics world as the engine's system.
#pragma once

namespace prowl {

class Engine;
class TypeRegistry;

void registerPhysicsTypes(TypeRegistry& types);
void installPhysics(Engine& engine);

}  // namespace prowl
