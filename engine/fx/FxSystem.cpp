// Particle simulation pass and the seeds of particle systems.
#include "engine/fx/FxSystem.h"

#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"

namespace prowl {

void FxSystem::attach(Engine& engine) { seedBase_ = engine.config().seed; }

uint64_t FxSystem::nextSeed() {
  // splitmix64 of (engine seed, count): well spread, the same on every run with the same seed.
  uint64_t z = seedBase_ * 0x9E3779B97F4A7C15ull + (++seedCount_);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void FxSystem::add(ParticleSystem& p) { systems_.add(p); }

void FxSystem::remove(ParticleSystem& p) { systems_.remove(p); }

std::size_t FxSystem::systemCount() const { return systems_.size(); }

void FxSystem::advance(Engine& engine) {
  const float dt = engine.time().deltaTime;
  systems_.forEach([&](ParticleSystem& p) {
    if (!p.gameObject().activeInHierarchy()) return;
    engine.world().guarded(p, "particle simulation", [&] { p.simulate(dt); });
  });
}

}  // namespace prowl
