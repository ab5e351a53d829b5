// A particle effect on an object: the emission settings scenes set, play and stop (optionally for
// every particle system below it), simulated in frame step 7 and drawn by the window.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/fx/ParticleEmitter.h"

namespace prowl {

template <class T>
class TypeBuilder;

class FxSystem;

class ParticleSystem : public Component {
 public:
  static void describe(TypeBuilder<ParticleSystem>& t);
  ~ParticleSystem() override;

  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0;
  float emissionRate = 10;
  int burstCount = 0;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor;
  float gravityModifier = 0;
  float coneAngle = 25;
  int maxParticles = 1000;

  // With children, every particle system of the object's hierarchy (inactive ones included) follows.
  void play(bool withChildren = true);
  // Stops emitting; the live particles fade out on their own unless `clear`.
  void stop(bool withChildren = true, bool clear = false);
  void clear(bool withChildren = true);

  bool isPlaying() const { return emitter_.isPlaying(); }
  bool isEmitting() const { return emitter_.isEmitting(); }
  int particleCount() const { return emitter_.particleCount(); }
  const std::vector<Particle>& particles() const { return emitter_.particles(); }

  // Frame step 7, from the fx system.
  void simulate(float dt);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void applySettings();
  void unregister();

  ParticleEmitter emitter_;
  FxSystem* system_ = nullptr;  // while registered
};

}  // namespace prowl
