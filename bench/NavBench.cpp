// Navigation costs: building the mesh of a 200 m terrain, and one frame of 200 agents walking on
// it (the crowd alone, and through the navigation system as a scene runs it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <glm/geometric.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Heightfield.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/SceneManager.h"

namespace prowl {
namespace {

constexpr float kTerrainSize = 200.0f;
constexpr float kFrame = 1.0f / 60.0f;

struct Terrain {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  Terrain() {
    const Heightfield hills = Heightfield::hills(201, glm::vec3(kTerrainSize, 10.0f, kTerrainSize), 0.6f, 0.02f, 11);
    // 201 samples along 200 m put the grid points one metre apart. BM_NavAgents describes its
    // terrain with the same size, resolution and hill values, so change both together or the two
    // walks no longer compare.
    hills.collectTriangles(vertices, indices);
  }
};

const Terrain& terrain() {
  // Built on the first call and shared by the benchmarks after that.
  static const Terrain t;
  return t;
}

const std::shared_ptr<const NavMesh>& terrainMesh() {
  static const std::shared_ptr<const NavMesh> mesh(NavMeshBuilder::build(terrain().vertices, terrain().indices, {}));
  return mesh;
}

void BM_NavBuild200(benchmark::State& state) {
  // Fetched before the loop, so generating the triangles is not counted as mesh building.
  const Terrain& t = terrain();
  for (auto _ : state) {
    auto mesh = NavMeshBuilder::build(t.vertices, t.indices, {});
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["triangles"] = static_cast<double>(t.indices.size() / 3);
}
// A fixed count of five builds replaces the library's own choice of how long to repeat.
BENCHMARK(BM_NavBuild200)->Unit(benchmark::kMillisecond)->Iterations(5);

// Agents that wander: each goes to a random point up to 30 m away and picks another on arrival.
struct Wanderers {
  NavCrowd crowd;
  std::vector<NavAgentId> ids;
  // The fixed seed repeats the same sequence of random draws on each run.
  std::mt19937 rng{7};

  explicit Wanderers(int count) : crowd(terrainMesh(), count) {
    std::uniform_real_distribution<float> coord(20.0f, kTerrainSize - 20.0f);
    NavAgentParams p;
    p.stoppingDistance = 0.5f;
    for (int i = 0; i < count; ++i) {
      const NavAgentId id = crowd.addAgent(near({coord(rng), 0, coord(rng)}, 5.0f), p);
      ids.push_back(id);
      retarget(id);
    }
    for (int i = 0; i < 120; ++i) step();  // everyone under way
  }
  // Draws points in a square around the given one and returns the first that has mesh within 15 m.
  // The offset is per axis, so a reach of 30 can land about 42 m away at a corner. The height of 5
  // is half the terrain's 10 m, whatever the height passed in. After 20 misses the input comes
  // back unchanged, not snapped to the mesh.
  glm::vec3 near(glm::vec3 around, float reach) {
    std::uniform_real_distribution<float> d(-reach, reach);
    for (int tries = 0; tries < 20; ++tries) {
      const glm::vec3 p(around.x + d(rng), 5.0f, around.z + d(rng));
      if (auto hit = crowd.mesh().nearestPoint(p, 15.0f)) return *hit;
    }
    return around;
  }
  void retarget(NavAgentId id) { crowd.setDestination(id, near(crowd.position(id), 30.0f)); }
  void step() {
    // New targets are set before the update, and the limit equals stoppingDistance, so an agent
    // that has arrived sets off again in the same step and the crowd keeps its load.
    for (NavAgentId id : ids)
      if (crowd.remainingDistance(id) < 0.5f) retarget(id);
    crowd.update(kFrame);
  }
};

void BM_NavCrowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The constructor builds the shared mesh if needed and walks two seconds, all before timing
  // starts.
  Wanderers w(count);
  for (auto _ : state) w.step();
  int walking = 0;
  // Each comparison adds 0 or 1, which counts the agents faster than 1 m/s after the last step. A
  // low number means the timing covered mostly idle agents.
  for (NavAgentId id : w.ids) walking += glm::length(w.crowd.velocity(id)) > 1.0f;
  state.counters["walking"] = walking;
  // Seconds per agent (printed with an SI prefix: 2.5u is 2.5 µs).
  state.counters["perAgent"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavCrowd)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same walk as a scene runs it: agent components on objects, the navigation system's step
// (parameter sync, crowd, positions and headings written back to the transforms).
void BM_NavAgents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  installPhysics(engine);
  installNav(engine);
  engine.scenes().loadInline(nlohmann::json::parse(R"({"objects": [
    {"name": "Terrain", "components": [{"type": "TerrainCollider", "size": [200, 10, 200], "resolution": 201,
                                        "hills": {"amplitude": 0.6, "frequency": 0.02, "seed": 11}}]}
  ]})"));
  auto* nav = engine.system<NavigationSystem>();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(20.0f, kTerrainSize - 20.0f);
  std::uniform_real_distribution<float> step(-30.0f, 30.0f);
  // Works like Wanderers::near with a reach of 30, but asks the navigation system, and also falls
  // back to the given point after 20 misses.
  const auto pick = [&](glm::vec3 around) {
    for (int tries = 0; tries < 20; ++tries)
      if (auto hit = nav->samplePosition({around.x + step(rng), 5.0f, around.z + step(rng)}, 15.0f))
        return hit->position;
    return around;
  };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject& o = engine.world().createObject("Deer" + std::to_string(i));
    o.transform().setPosition(pick({coord(rng), 5.0f, coord(rng)}));
    auto* a = o.addComponent<NavMeshAgent>();
    a->stoppingDistance = 0.5f;
    agents.push_back(a);
  }
  const auto wander = [&] {
    // An agent without a path is caught first, so its remaining distance is not consulted. This
    // also gives new agents their first destination.
    for (NavMeshAgent* a : agents)
      if (!a->hasPath() || a->remainingDistance() < 0.5f) a->setDestination(pick(a->transform().position()));
  };
  for (int i = 0; i < 120; ++i) {
    wander();
    engine.frame();
  }
  // Warm-up runs whole engine frames, but the timed loop calls only the navigation step, leaving
  // the other systems out. Choosing new destinations is timed, as it is in BM_NavCrowd.
  for (auto _ : state) {
    wander();
    nav->advance(engine);
  }
  int walking = 0;
  for (NavMeshAgent* a : agents) walking += glm::length(a->velocity()) > 1.0f;
  state.counters["walking"] = walking;
  state.counters["perAgent"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavAgents)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
