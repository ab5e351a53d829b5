// CPU particle simulation behind ParticleSystem: emission over a cycle, ages, motion. The window
// draws the live particles as billboards; headless they are simulated all the same.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"

namespace prowl {

struct Particle {
  glm::vec3 position{0};  // world space: emitted particles do not follow the emitter
  glm::vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;
};

class ParticleEmitter {
 public:
  struct Settings {
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    float startDelay = 0;
    float emissionRate = 10;  // particles per second
    int burstCount = 0;       // emitted at once at the start of each cycle
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    float gravityModifier = 0;  // times 9.81 m/s² downward
    float coneAngle = 25;       // degrees around the emitter's up axis
    int maxParticles = 1000;
  };

  explicit ParticleEmitter(uint64_t seed = 1) : rng_(seed) {}

  Settings settings;

  // Play starts a new cycle unless already playing. Stop ends emission; the particles already out
  // live on unless `clear`.
  void play();
  void stop(bool clear = false);
  void clear() { particles_.clear(); }
  void reseed(uint64_t seed) { rng_.seed(seed); }
  // Makes room for `settings.maxParticles` at once, so emitting needs no allocation.
  void reserve() { particles_.reserve(static_cast<std::size_t>(std::max(0, settings.maxParticles))); }

  // Playing from play() until stop(), or until a non-looping cycle is over and its last particle died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const;
  float time() const { return cycleTime_; }  // seconds into the current cycle
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Ages and moves particles, emits new ones at the emitter's world pose.
  void simulate(float dt, const glm::vec3& origin, const glm::quat& rotation);

 private:
  void emit(int count, const glm::vec3& origin, const glm::quat& rotation);

  Random rng_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool cycleStarted_ = false;  // the burst of the current cycle went out
  float delayLeft_ = 0;
  float cycleTime_ = 0;
  float emitCarry_ = 0;  // fractional particles owed by the rate
};

}  // namespace prowl
