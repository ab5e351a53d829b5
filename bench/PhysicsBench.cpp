// Physics costs the game pays every frame: the attack ray, one character move and a crowd of
// them, on a hilly terrain among 500 props.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Heightfield.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace prowl {
namespace {

constexpr float kTerrainSize = 256.0f;

struct BenchScene {
  PhysicsWorld world;
  std::shared_ptr<const Heightfield> terrain;
  std::vector<glm::vec3> spots;  // points 0.5 m above the ground, spread over the props' area

  BenchScene() {
    terrain = std::make_shared<Heightfield>(
        Heightfield::hills(257, glm::vec3(kTerrainSize, 12.0f, kTerrainSize), 0.6f, 0.02f, 11));
    ColliderDesc ground;
    ground.shape = ShapeDesc::terrain(terrain);
    world.addCollider(ground);

    std::uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return float(seed >> 8) / float(1u << 24);
    };
    // 500 rocks, crates, trees and animal-sized triggers within 100 m around the middle.
    for (int i = 0; i < 500; ++i) {
      const float x = 78.0f + 100.0f * next(), z = 78.0f + 100.0f * next();
      ColliderDesc d;
      switch (i % 4) {
        case 0:
          d.shape = ShapeDesc::box(glm::vec3(0.5f + next(), 0.5f + next(), 0.5f + next()));
          break;
        case 1:
          d.shape = ShapeDesc::sphere(0.3f + next());
          break;
        case 2:
          d.shape = ShapeDesc::capsule(0.3f, 4.0f + 2.0f * next());
          break;
        default:
          d.shape = ShapeDesc::box(glm::vec3(3.0f));
          d.isTrigger = true;
          break;
      }
      d.pose.position = glm::vec3(x, terrain->heightAt(x, z), z);
      d.pose.rotation = glm::angleAxis(6.28f * next(), glm::vec3(0, 1, 0));
      world.addCollider(d);
    }
    // A running game has stepped many times; the broadphase settles its trees meanwhile.
    for (int i = 0; i < 200; ++i) world.stepFixed();
    for (int i = 0; i < 256; ++i) {
      const float x = 78.0f + 100.0f * next(), z = 78.0f + 100.0f * next();
      spots.emplace_back(x, terrain->heightAt(x, z) + 0.5f, z);
    }
  }
};

BenchScene& scene() {
  static BenchScene s;
  return s;
}

void BM_RayCast(benchmark::State& state) {
  BenchScene& s = scene();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const glm::vec3 o = s.spots[i++ & 255];
    const float a = float(i) * 0.7f;
    const auto hit = s.world.raycast(o, glm::vec3(std::sin(a), -0.05f, std::cos(a)), 4.0f);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hitRate"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_RayCast);

void BM_CharacterMove(benchmark::State& state) {
  BenchScene& s = scene();
  CharacterDesc d;
  d.center = glm::vec3(0.0f, 1.0f, 0.0f);
  d.pose.position = s.spots[0];
  const ColliderHandle c = s.world.addCharacter(d);
  const float dt = 1.0f / 60.0f;
  float vy = 0.0f;
  std::size_t frame = 0, lap = 0;
  for (auto _ : state) {
    // Run along a bend at running speed, as the player does, restarting every second at the
    // next of 256 places so every run sees the same mix of open ground and props.
    if (++frame == 60) {
      frame = 0;
      s.world.setPose(c, Pose{s.spots[++lap & 255]});
    }
    if (s.world.characterGrounded(c) && vy < 0.0f) vy = -2.0f;
    vy -= 15.0f * dt;
    const float a = float(lap) + float(frame) * 0.02f;
    const auto& m = s.world.moveCharacter(c, glm::vec3(5.0f * std::sin(a), vy, 5.0f * std::cos(a)) * dt, dt);
    benchmark::DoNotOptimize(m.position);
  }
  s.world.removeCollider(c);
}
BENCHMARK(BM_CharacterMove);

// A crowd walking among the props: every character moves once per iteration, each on its own
// bend, so the props' area holds 50 to 800 of them. The counter is the time per character move.
void BM_CharacterCrowd(benchmark::State& state) {
  BenchScene& s = scene();
  const int count = int(state.range(0));
  std::uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  auto spawn = [&] {
    const float x = 78.0f + 100.0f * next(), z = 78.0f + 100.0f * next();
    return glm::vec3(x, s.terrain->heightAt(x, z) + 0.5f, z);
  };
  struct Walker {
    ColliderHandle handle;
    float heading = 0.0f, turn = 0.0f, vy = 0.0f;
  };
  std::vector<Walker> crowd;
  for (int i = 0; i < count; ++i) {
    CharacterDesc d;
    d.radius = 0.4f;
    d.height = 1.8f;
    d.center = glm::vec3(0.0f, 0.9f, 0.0f);
    d.pose.position = spawn();
    crowd.push_back(Walker{s.world.addCharacter(d), 6.28f * next(), 0.4f * next() - 0.2f, 0.0f});
  }
  const float dt = 1.0f / 60.0f;
  for (auto _ : state) {
    for (Walker& w : crowd) {
      if (s.world.characterGrounded(w.handle) && w.vy < 0.0f) w.vy = -2.0f;
      w.vy -= 15.0f * dt;
      w.heading += w.turn * dt;
      const auto& m = s.world.moveCharacter(
          w.handle, glm::vec3(3.0f * std::sin(w.heading), w.vy, 3.0f * std::cos(w.heading)) * dt, dt);
      // Walkers leaving the props' area start again inside it.
      if (m.position.x < 78.0f || m.position.x > 178.0f || m.position.z < 78.0f || m.position.z > 178.0f)
        s.world.setPose(w.handle, Pose{spawn()});
      benchmark::DoNotOptimize(m.position);
    }
  }
  for (const Walker& w : crowd) s.world.removeCollider(w.handle);
  state.counters["perCharacter"] =
      benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterCrowd)->Arg(50)->Arg(200)->Arg(800);

// One physics fixed step in an engine: syncing 500 still props (a version check each), the world
// step, and the trigger pass with 20 animal triggers that move every step.
void BM_FixedStepWithComponents(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installPhysics(engine);
  World& world = engine.world();
  GameObject& land = world.createObject("Land");
  land.transform().setPosition({-128.0f, 0.0f, -128.0f});
  land.addComponent<TerrainCollider>()->setHills(129, 0.6f, 0.02f, 11);
  std::uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  for (int i = 0; i < 500; ++i) {
    GameObject& rock = world.createObject("Rock");
    rock.transform().setPosition({100.0f * next() - 50.0f, 0.0f, 100.0f * next() - 50.0f});
    rock.addComponent<BoxCollider>()->setSize(glm::vec3(0.5f + next()));
  }
  std::vector<Transform*> animals;
  for (int i = 0; i < 20; ++i) {
    GameObject& deer = world.createObject("Deer");
    deer.transform().setPosition({4.0f * float(i) - 40.0f, 0.5f, 0.0f});
    auto* sense = deer.addComponent<SphereCollider>();
    sense->setRadius(3.0f);
    sense->setIsTrigger(true);
    animals.push_back(&deer.transform());
  }
  PhysicsWorld& physics = *engine.system<PhysicsWorld>();
  physics.fixedStep(engine);
  float t = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    t += 0.02f;
    for (std::size_t i = 0; i < animals.size(); ++i)
      animals[i]->setPosition({4.0f * float(i) - 40.0f + 3.0f * std::sin(t), 0.5f, 3.0f * std::cos(t)});
    state.ResumeTiming();
    physics.fixedStep(engine);
  }
}
BENCHMARK(BM_FixedStepWithComponents);

// Many box colliders on one object (a hostile scene, or a compound wall): adding, stepping and
// destroying them must cost the same per collider at 10^3 and 10^5.
void BM_CollidersOnOneObject(benchmark::State& state) {
  const int count = int(state.range(0));
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installPhysics(engine);
  World& world = engine.world();
  PhysicsWorld& physics = *engine.system<PhysicsWorld>();
  for (auto _ : state) {
    GameObject& wall = world.createObject("Wall");
    wall.setActive(false);  // as a scene loads it: every field is set before the colliders enter the world
    for (int i = 0; i < count; ++i) {
      auto* box = wall.addComponent<BoxCollider>();
      box->setCenter({float(i % 100), 0.5f, float(i / 100)});
    }
    wall.setActive(true);
    physics.fixedStep(engine);
    world.destroy(wall);
    world.flushDestroyed();
  }
  state.counters["perCollider"] =
      benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollidersOnOneObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace prowl
