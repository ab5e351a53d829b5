// Agents walking on one navigation mesh: placement, destinations, steering with avoidance, and
// read-back of position, velocity and the distance left along the path.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/nav/NavMesh.h"

namespace prowl {

struct NavAgentParams {
  float speed = 3.5f;             // m/s, the most the agent walks at
  float acceleration = 8.0f;      // m/s², also how hard it brakes
  float stoppingDistance = 0.0f;  // brakes once this close to the end of its path
  float radius = 0.5f;
  float height = 2.0f;
  friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

// A handle that goes stale when its agent is removed, even if the slot is reused.
struct NavAgentId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const NavAgentId&, const NavAgentId&) = default;
};

class NavCrowd {
 public:
  explicit NavCrowd(std::shared_ptr<const NavMesh> mesh, int initialCapacity = 64);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // The agent is snapped to the mesh within a small distance; if there is no mesh near it stays
  // where it is, off the mesh (isOnMesh() false) until warped or re-enabled somewhere navigable.
  NavAgentId addAgent(const glm::vec3& position, const NavAgentParams& params = {});
  void removeAgent(NavAgentId id);
  bool contains(NavAgentId id) const;

  const NavAgentParams& params(NavAgentId id) const;
  void setParams(NavAgentId id, const NavAgentParams& params);

  // A disabled agent keeps its record but leaves the crowd: it neither moves nor holds a slot.
  // Enabling places it again at its last position and forgets its old path.
  void setEnabled(NavAgentId id, bool enabled);
  bool enabled(NavAgentId id) const;
  bool isOnMesh(NavAgentId id) const;

  // Moves the agent to the navigable point near `position` (or records it, if disabled); keeps its
  // destination. False, and nothing changes, when there is no mesh near.
  bool warp(NavAgentId id, const glm::vec3& position);
  // Like warp, but with no mesh near the agent goes there all the same and is off the mesh.
  bool moveTo(NavAgentId id, const glm::vec3& position);

  // Asks for a path to the navigable point near `target`. A target within a few centimetres of
  // the current one is not requested again (re-planning every frame stalls the agent). False when
  // the agent is off the mesh or no navigable point is near the target.
  bool setDestination(NavAgentId id, const glm::vec3& target);
  void resetPath(NavAgentId id);
  glm::vec3 destination(NavAgentId id) const;

  glm::vec3 position(NavAgentId id) const;
  glm::vec3 velocity(NavAgentId id) const;
  // Along the path's corners to its end; infinity while there is no path.
  float remainingDistance(NavAgentId id) const;
  bool hasPath(NavAgentId id) const;
  bool pathPending(NavAgentId id) const;

  void update(float deltaTime);

  const NavMesh& mesh() const;
  int agentCount() const;     // records, enabled or not
  int occupiedSlots() const;  // agents inside the crowd
  int capacity() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace prowl
