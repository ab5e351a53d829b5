// Particle simulation pass and the seeds of particle systems.
#include "engine/fx/FxSystem.h"

#include <algorithm>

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

void FxSystem::add(ParticleSystem& p) {
  if (std::find(systems_.begin(), systems_.end(), &p) == systems_.end()) systems_.push_back(&p);
}

void FxSystem::remove(ParticleSystem& p) {
  auto it = std::find(systems_.begin(), systems_.end(), &p);
  if (it == systems_.end()) return;
  if (advancing_)
    *it = nullptr;
  else
    systems_.erase(it);
}

std::size_t FxSystem::systemCount() const {
  return static_cast<std::size_t>(std::count_if(systems_.begin(), systems_.end(), [](auto* p) { return p; }));
}

void FxSystem::advance(Engine& engine) {
  const float dt = engine.time().deltaTime;
  advancing_ = true;
  const std::size_t n = systems_.size();
  for (std::size_t i = 0; i < n; ++i) {
    ParticleSystem* p = systems_[i];
    if (!p || !p->gameObject().activeInHierarchy()) continue;
    engine.world().guarded(*p, "particle simulation", [&] { p->simulate(dt); });
  }
  advancing_ = false;
  std::erase(systems_, nullptr);
}

}  // namespace prowl
