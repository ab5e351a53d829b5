// Navigation mesh per scene load, agents moved in step 7, and the queries game code asks.
#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <sstream>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/physics/Collider.h"

namespace prowl {
namespace {

// Gives a loaded scene its mesh and crowd, and keeps agent transforms and crowd positions in step.
// rebuild drops the old state, gathers triangles, builds or reads the mesh, then places the agents
// that registered before there was a crowd; addAgent places later ones at once. advance first
// carries outside changes into the crowd, steps it, then writes positions and headings back.
// seenVersion_ on the agent tells outside moves from its own. attach must come first, because
// rebuild and cacheFolder use engine_.
constexpr float kTurnMinSpeed = 0.05f;   // m/s: slower than this the heading is noise
constexpr float kWarpTolerance = 1e-3f;  // m: a transform moved farther by someone else is warped

// Static, solid colliders on the walkable layers, in world space, in scene order.
void collectWalkable(World& world, LayerMask layers, std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
  std::vector<glm::vec3> v;
  std::vector<int> i;
  for (GameObject* o : world.allObjects(false)) {
    if (!layers.contains(o->layer())) continue;
    for (Collider* c : o->getComponents<Collider>()) {
      if (!c->isActiveAndEnabled() || !c->isStatic() || c->isTrigger()) continue;
      v.clear();
      i.clear();
      c->collectTriangles(v, i);
      // Each collider's indices count from zero in the emptied scratch list, so they are shifted
      // by the vertices already gathered: with 8 present, triangle 1, 3, 7 becomes 9, 11, 15.
      const int base = static_cast<int>(vertices.size());
      vertices.insert(vertices.end(), v.begin(), v.end());
      for (int k : i) indices.push_back(base + k);
    }
  }
}

std::string sceneFile(const Scene& scene) { return "scenes/" + scene.name + ".json"; }

}  // namespace

void NavigationSystem::attach(Engine& engine) { engine_ = &engine; }

std::filesystem::path NavigationSystem::cacheFolder() const { return engine_->dataDir() / "navcache"; }

void NavigationSystem::sceneLoaded(Engine&, Scene& scene) { rebuild(scene); }

void NavigationSystem::sceneUnloading(Engine&, Scene&) { dropMesh(); }

void NavigationSystem::shutdown(Engine&) { dropMesh(); }

void NavigationSystem::dropMesh() {
  // The ids belong to the crowd about to be destroyed, so they are cleared first; the agents stay
  // registered and rebuild places them again.
  for (NavMeshAgent* a : agents_) a->id_ = {};
  crowd_.reset();
  mesh_.reset();
  lastBuild_ = {};
}

void NavigationSystem::rebuild(const Scene& scene) {
  dropMesh();
  World& world = engine_->world();
  NavMeshSettings* settings = world.findObjectOfType<NavMeshSettings>();
  const LayerMask layers = settings ? settings->walkableLayers : LayerMask::all();
  const NavMeshConfig config = settings ? settings->config() : NavMeshConfig{};
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  collectWalkable(world, layers, vertices, indices);
  // Set before the build, so the count survives a refused build or a scene without ground.
  lastBuild_.triangles = static_cast<int>(indices.size() / 3);

  const auto refuse = [&](const std::string& expected) {
    const std::string place = settings ? settings->gameObject().path() + ":NavMeshSettings" : std::string();
    return DataError(sceneFile(scene), place, expected);
  };
  NavMeshBuildResult result;
  const auto started = std::chrono::steady_clock::now();
  try {
    result = NavMeshBuilder::buildCached(vertices, indices, config, cacheFolder());
  } catch (const NavMeshBuildError& e) {
    // Only a scene without settings may lack ground. It ends here with no mesh or crowd, and
    // advance and the queries then return early.
    if (e.reason() == NavMeshBuildError::Reason::NoWalkableSurface && !settings) {
      // Menus and other scenes without ground simply have no agents walking.
      return;
    }
    if (e.reason() == NavMeshBuildError::Reason::NoWalkableSurface)
      throw refuse("walkable static colliders on the layers of walkableLayers for the navigation mesh (" +
                   std::string(e.what()) + ")");
    throw refuse("navigation mesh settings and colliders that build (" + std::string(e.what()) + ")");
  }
  if (!result.cacheProblem.empty()) engine_->log().error(result.cacheProblem);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!result.loadedFromCache) ++meshesBuilt_;
  mesh_ = result.mesh;
  // Sized for twice the agents known now, and at least 64: 10 agents give 64, 40 give 80.
  crowd_ = std::make_unique<NavCrowd>(mesh_, std::max<int>(64, static_cast<int>(agents_.size()) * 2));
  lastBuild_.hasMesh = true;
  lastBuild_.loadedFromCache = result.loadedFromCache;
  lastBuild_.cacheFile = result.cacheFile;
  std::ostringstream msg;
  msg << "Navigation mesh for " << scene.name << ": " << mesh_->polygonCount() << " polygons in " << mesh_->tileCount()
      << " tiles, " << (result.loadedFromCache ? "read from the cache" : "built") << " in " << static_cast<int>(ms)
      << " ms";
  engine_->log().info(msg.str());
  for (NavMeshAgent* a : agents_) place(*a);
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  agents_.push_back(&agent);
  agent.system_ = this;
  if (crowd_) place(agent);
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
  std::erase(agents_, &agent);
  // The crowd needs the id to find the agent, so it is told before the id is cleared.
  if (crowd_ && agent.id_) crowd_->removeAgent(agent.id_);
  agent.id_ = {};
  agent.system_ = nullptr;
}

void NavigationSystem::place(NavMeshAgent& agent) {
  agent.applied_ = agent.params();
  agent.id_ = crowd_->addAgent(agent.transform().position(), agent.applied_);
  // Remembers the transform version the crowd position was taken from, so advance does not read it
  // as an outside move.
  agent.seenVersion_ = agent.transform().worldVersion();
  agent.complained_ = false;
}

void NavigationSystem::advance(Engine& engine) {
  if (!crowd_) return;
  const float dt = engine.time().deltaTime;
  for (NavMeshAgent* a : agents_) {
    if (!a->id_) continue;
    const NavAgentParams p = a->params();
    if (!(p == a->applied_)) {
      crowd_->setParams(a->id_, p);
      a->applied_ = p;
    }
    // Someone else moved the object (a spawn point, a cut-scene): the agent follows it there.
    Transform& t = a->transform();
    if (t.worldVersion() != a->seenVersion_) {
      // Moved off the mesh it stays there, off the mesh, rather than being pulled back.
      if (glm::distance(t.position(), crowd_->position(a->id_)) > kWarpTolerance) crowd_->moveTo(a->id_, t.position());
      a->seenVersion_ = t.worldVersion();
    }
  }
  // Parameter changes and warps above still take effect with a zero time step. Written as a
  // negation, the test also stops on NaN.
  if (!(dt > 0.0f)) return;
  crowd_->update(dt);
  for (NavMeshAgent* a : agents_) {
    if (!a->id_ || !crowd_->isOnMesh(a->id_)) continue;
    Transform& t = a->transform();
    const glm::vec3 at = crowd_->position(a->id_);
    if (at != t.position()) t.setPosition(at);
    const glm::vec3 v = crowd_->velocity(a->id_);
    const glm::vec3 flat(v.x, 0.0f, v.z);
    if (a->angularSpeed > 0.0f && glm::length(flat) > kTurnMinSpeed) {
      const float current = rotation::yawOf(t.forward());
      const float wanted = rotation::yawOf(flat);
      // Takes the short way round: from 350 to 10 the difference of -340 becomes 20, and at 120
      // degrees a second with dt 0.05 the clamp allows 6, giving 356.
      const float delta = std::remainder(wanted - current, 360.0f);
      const float step = a->angularSpeed * dt;
      const float yaw = current + std::clamp(delta, -step, step);
      // Only yaw is kept; pitch and roll on the transform are replaced.
      t.setRotation(rotation::angleAxis(yaw, glm::vec3(0, 1, 0)));
    }
    // Read after both writes, so the next frame does not mistake them for someone else's move.
    a->seenVersion_ = t.worldVersion();
  }
}

std::optional<NavMeshHit> NavigationSystem::samplePosition(glm::vec3 position, float maxDistance, int areaMask) const {
  if (!mesh_) return std::nullopt;
  auto p = mesh_->nearestPoint(position, maxDistance, areaMask);
  if (!p) return std::nullopt;
  // The distance is measured in 3D, so a height difference counts too.
  return NavMeshHit{*p, glm::distance(*p, position)};
}

std::optional<NavPath> NavigationSystem::findPath(glm::vec3 from, glm::vec3 to, int areaMask) const {
  if (!mesh_) return std::nullopt;
  return mesh_->findPath(from, to, areaMask);
}

}  // namespace prowl
