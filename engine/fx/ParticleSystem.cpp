// Particle system component: settings, hierarchy-wide play and stop, per-frame simulation.
#include "engine/fx/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxSystem.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
  t.name("ParticleSystem");
  t.field("duration", &ParticleSystem::duration);
  t.field("loop", &ParticleSystem::loop);
  t.field("playOnAwake", &ParticleSystem::playOnAwake);
  t.field("startDelay", &ParticleSystem::startDelay);
  t.field("emissionRate", &ParticleSystem::emissionRate);
  t.field("burstCount", &ParticleSystem::burstCount);
  t.field("startLifetime", &ParticleSystem::startLifetime);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("startColor", &ParticleSystem::startColor);
  t.field("gravityModifier", &ParticleSystem::gravityModifier);
  t.field("coneAngle", &ParticleSystem::coneAngle);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.property("isPlaying", &ParticleSystem::isPlaying);
  t.property("particleCount", &ParticleSystem::particleCount);
  t.op("play", [](ParticleSystem& p) { p.play(true); });
  t.op("stop", [](ParticleSystem& p) { p.stop(true); });
  t.op("clear", [](ParticleSystem& p) { p.clear(true); });
  t.check([](ParticleSystem& p, const ReadContext& where) {
    const std::string range = "from 0 to " + std::to_string(limits::kMaxParticles);
    if (p.maxParticles < 0 || p.maxParticles > limits::kMaxParticles)
      where.at("maxParticles").fail("a particle count " + range);
    if (p.burstCount < 0 || p.burstCount > limits::kMaxParticles) where.at("burstCount").fail("a burst " + range);
    where.at("maxParticles").addToTotal("particles", p.maxParticles, limits::kMaxParticlesPerFile);
  });
}

ParticleSystem::~ParticleSystem() { unregister(); }

void ParticleSystem::awake() {
  // Each system draws its own repeatable sequence, leaving the game's random source alone.
  if (auto* fx = engine().system<FxSystem>()) emitter_.reseed(fx->nextSeed());
  // Room for all its particles now: a paw's first puff of dust mid-hunt must not touch the heap.
  applySettings();
  emitter_.reserve();
}

void ParticleSystem::onEnable() {
  if (auto* fx = engine().system<FxSystem>()) {
    fx->add(*this);
    system_ = fx;
  }
  if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
  // Particles of a hidden object vanish with it.
  emitter_.stop(true);
  unregister();
}

void ParticleSystem::onDestroy() { unregister(); }

void ParticleSystem::unregister() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

void ParticleSystem::applySettings() {
  auto& s = emitter_.settings;
  s.duration = duration;
  s.loop = loop;
  s.startDelay = startDelay;
  s.emissionRate = emissionRate;
  s.burstCount = burstCount;
  s.startLifetime = startLifetime;
  s.startSpeed = startSpeed;
  s.startSize = startSize;
  s.startColor = startColor;
  s.gravityModifier = gravityModifier;
  s.coneAngle = coneAngle;
  // Automation may set a count that data could not; the emitter never goes past the limit.
  s.maxParticles = std::clamp(maxParticles, 0, limits::kMaxParticles);
}

namespace {

// Every particle system of the hierarchy, inactive ones included, walked without a list: a foot
// puffing dust every stride must not touch the heap.
template <class F>
void forEachInHierarchy(GameObject& object, F&& f) {
  for (const auto& c : object.components())
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && static_cast<const Object*>(p)->alive()) f(*p);
  for (Transform* child : object.transform().children()) forEachInHierarchy(child->gameObject(), f);
}

}  // namespace

void ParticleSystem::play(bool withChildren) {
  if (!withChildren) {
    applySettings();
    emitter_.play();
    return;
  }
  forEachInHierarchy(gameObject(), [](ParticleSystem& p) { p.play(false); });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  if (!withChildren) {
    emitter_.stop(clearParticles);
    return;
  }
  forEachInHierarchy(gameObject(), [clearParticles](ParticleSystem& p) { p.stop(false, clearParticles); });
}

void ParticleSystem::clear(bool withChildren) {
  if (!withChildren) {
    emitter_.clear();
    return;
  }
  forEachInHierarchy(gameObject(), [](ParticleSystem& p) { p.clear(false); });
}

void ParticleSystem::simulate(float dt) {
  applySettings();
  const Transform& t = transform();
  emitter_.simulate(dt, t.position(), t.rotation());
}

}  // namespace prowl
