// An object that walks on the navigation mesh: it asks for a destination and the navigation
// system moves it there in frame step 7, keeping it on the ground and turning it toward its motion.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavCrowd.h"

namespace prowl {

template <class T>
class TypeBuilder;

class NavigationSystem;

class NavMeshAgent : public Behaviour {
 public:
  static void describe(TypeBuilder<NavMeshAgent>& t);

  // Read by the navigation system every frame; changes apply from the next movement on.
  float speed = NavAgentParams{}.speed;                        // m/s
  float acceleration = NavAgentParams{}.acceleration;          // m/s²
  float angularSpeed = 120.0f;                                 // degrees per second
  float stoppingDistance = NavAgentParams{}.stoppingDistance;  // brakes once this close to the end of its path
  float radius = NavAgentParams{}.radius;
  float height = NavAgentParams{}.height;

  // False (with one log line) when the agent is disabled or not on the mesh, or when nothing
  // navigable is near `target`; then the agent keeps going where it was going.
  bool setDestination(glm::vec3 target);
  // The destination asked for; the agent's own position while it has none.
  glm::vec3 destination() const;
  // Along the path's corners to its end; infinity while there is no path.
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const;
  glm::vec3 velocity() const;
  bool isOnNavMesh() const;
  // Moves the agent (and its object) to the navigable point near `position`; false if none.
  bool warp(glm::vec3 position);
  void resetPath();

  NavAgentParams params() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationSystem;
  NavCrowd* crowd() const;

  NavigationSystem* system_ = nullptr;  // set while registered (enabled and active)
  NavAgentId id_;                       // valid while the system has a crowd
  std::uint64_t seenVersion_ = 0;       // transform version after the system last wrote it
  NavAgentParams applied_;              // the parameters the crowd has
  bool complained_ = false;             // the refused setDestination has been logged
};

}  // namespace prowl
