// Frame step 7 for effects: simulates every active particle system by scaled time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/EngineSystem.h"

namespace prowl {

class ParticleSystem;

class FxSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Fx; }
  void attach(Engine& engine) override;
  void advance(Engine& engine) override;

  void add(ParticleSystem& p);
  void remove(ParticleSystem& p);
  std::size_t systemCount() const;
  // Seeds for particle systems in creation order, derived from the engine's seed.
  uint64_t nextSeed();

 private:
  ComponentList<ParticleSystem> systems_;
  uint64_t seedBase_ = 1;
  uint64_t seedCount_ = 0;
};

}  // namespace prowl
