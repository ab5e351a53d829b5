// The navigation service: builds the scene's navigation mesh at load from its walkable static
// colliders (through a build cache in <dataDir>/navcache), answers nearest-point and path queries,
// and moves the agents in frame step 7.
#pragma once

#include <filesystem>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace prowl {

class NavMeshAgent;
class World;

struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
};

// What the last scene load did about the navigation mesh.
struct NavMeshBuildInfo {
  bool hasMesh = false;
  bool loadedFromCache = false;
  std::filesystem::path cacheFile;
  int triangles = 0;  // collider triangles that went in
};

class NavigationSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Navigation; }
  void attach(Engine& engine) override;
  void advance(Engine& engine) override;
  void sceneLoaded(Engine& engine, Scene& scene) override;
  void sceneUnloading(Engine& engine, Scene& scene) override;
  void shutdown(Engine& engine) override;

  // The navigable point nearest to `position` within `maxDistance` on the areas of `areaMask`
  // (1 = walkable); nothing without a mesh or when there is none that close.
  std::optional<NavMeshHit> samplePosition(glm::vec3 position, float maxDistance, int areaMask = kAllAreas) const;
  std::optional<NavPath> findPath(glm::vec3 from, glm::vec3 to, int areaMask = kAllAreas) const;

  // Builds the mesh again from the colliders in the world now (scene loads do this themselves).
  // Throws DataError when the scene has NavMeshSettings and no walkable ground.
  void rebuild(const Scene& scene);

  const NavMesh* mesh() const { return mesh_.get(); }
  const NavMeshBuildInfo& lastBuild() const { return lastBuild_; }
  int meshesBuilt() const { return meshesBuilt_; }  // builds that did not come from the cache
  std::filesystem::path cacheFolder() const;
  NavCrowd* crowd() const { return crowd_.get(); }

  // Agents register while they are enabled and active.
  void addAgent(NavMeshAgent& agent);
  void removeAgent(NavMeshAgent& agent);
  std::size_t agentCount() const { return agents_.size(); }

 private:
  void place(NavMeshAgent& agent);
  void dropMesh();

  Engine* engine_ = nullptr;
  std::shared_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<NavMeshAgent*> agents_;  // in the order they were enabled, so runs repeat exactly
  NavMeshBuildInfo lastBuild_;
  int meshesBuilt_ = 0;
};

}  // namespace prowl
