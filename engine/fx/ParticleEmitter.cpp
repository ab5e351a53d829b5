// Emission, ageing and motion of CPU particles.
#include "engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace prowl {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kMaxCyclesPerStep = 1000;
}  // namespace

void ParticleEmitter::play() {
  if (playing_) return;
  playing_ = true;
  cycleStarted_ = false;
  delayLeft_ = std::max(0.f, settings.startDelay);
  cycleTime_ = 0;
  emitCarry_ = 0;
}

void ParticleEmitter::stop(bool clearParticles) {
  playing_ = false;
  if (clearParticles) particles_.clear();
}

bool ParticleEmitter::isEmitting() const {
  return playing_ && delayLeft_ <= 0 && (settings.loop || cycleTime_ < settings.duration);
}

void ParticleEmitter::simulate(float dt, const glm::vec3& origin, const glm::quat& rotation) {
  if (!(dt > 0)) return;

  const glm::vec3 gravity(0, -kGravity * settings.gravityModifier, 0);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (!playing_) return;
  float left = dt;
  if (delayLeft_ > 0) {
    float used = std::min(delayLeft_, left);
    delayLeft_ -= used;
    left -= used;
    if (delayLeft_ > 0) return;
  }
  const float duration = std::max(settings.duration, 1e-3f);
  if (settings.loop && left > duration * kMaxCyclesPerStep) {
    // A step of very many cycles (a prewarm) only needs its last lifetime's worth: anything
    // emitted earlier is dead by its end. Bounded, so the float countdown below always moves.
    left = std::min(std::max(settings.startLifetime, duration), duration * kMaxCyclesPerStep);
  }
  while (left > 0) {
    if (!cycleStarted_) {
      cycleStarted_ = true;
      if (settings.burstCount > 0) emit(settings.burstCount, origin, rotation);
    }
    float inCycle = std::min(left, duration - cycleTime_);
    if (settings.emissionRate > 0) {
      // Never owe more than the cap can hold: a huge rate would overflow the count.
      const float most = static_cast<float>(std::clamp(settings.maxParticles, 1, 1 << 24));
      emitCarry_ = std::min(emitCarry_ + inCycle * settings.emissionRate, most);
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      emit(n, origin, rotation);
    }
    cycleTime_ += inCycle;
    left -= inCycle;
    if (cycleTime_ < duration) break;
    if (!settings.loop) {
      cycleTime_ = duration;
      break;
    }
    cycleTime_ = 0;
    cycleStarted_ = false;
  }
  // A one-shot system counts as playing until the last of its particles has died.
  if (!settings.loop && cycleTime_ >= duration && particles_.empty()) playing_ = false;
}

void ParticleEmitter::emit(int count, const glm::vec3& origin, const glm::quat& rotation) {
  const int room = std::max(0, settings.maxParticles) - static_cast<int>(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  if (particles_.capacity() < static_cast<size_t>(settings.maxParticles))
    particles_.reserve(static_cast<size_t>(settings.maxParticles));
  const float cone = glm::radians(std::clamp(settings.coneAngle, 0.f, 180.f));
  const float cosCone = std::cos(cone);
  for (int k = 0; k < count; ++k) {
    // Uniform over the spherical cap of the cone around local up.
    float cosTheta = 1.f - rng_.value() * (1.f - cosCone);
    float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    float phi = rng_.range(0.f, 6.2831853f);
    glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * settings.startSpeed;
    p.lifetime = std::max(settings.startLifetime, 1e-3f);
    p.size = settings.startSize;
    p.color = settings.startColor;
    particles_.push_back(p);
  }
}

}  // namespace prowl
