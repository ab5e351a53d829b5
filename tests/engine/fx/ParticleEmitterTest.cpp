// Particle emission, lifetime and stopping on the CPU model.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/fx/ParticleEmitter.h"

namespace prowl {
namespace {

// Steps particle emitters by hand, without an engine or scene, and checks how many particles live
// and where they are. A test fills in settings, calls play(), and advances time through run() or
// single calls of simulate(). Counts that come from a rate are checked within a margin, while
// bursts, caps and seeded repeats are checked exactly.
constexpr float kDt = 1.0f / 60.0f;
// glm takes w first, so this is the identity rotation and the cone opens along +y.
const glm::quat kUpright(1, 0, 0, 0);

void run(ParticleEmitter& e, float seconds, glm::vec3 origin = glm::vec3(0)) {
  // Adding one half rounds to the nearest step; a bare cast could lose a frame when the division
  // lands just under a whole number.
  const int frames = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < frames; ++i) e.simulate(kDt, origin, kUpright);
}

TEST(ParticleEmitter, EmitsAtItsRateAndMovesParticlesInItsCone) {
  ParticleEmitter e;
  e.settings.emissionRate = 30;
  e.settings.startLifetime = 10;
  e.settings.startSpeed = 2;
  e.settings.coneAngle = 10;
  run(e, 1.0f);
  EXPECT_EQ(e.particleCount(), 0) << "nothing before play";

  e.play();
  run(e, 1.0f, glm::vec3(5, 0, 0));
  EXPECT_NEAR(e.particleCount(), 30, 1);
  for (const Particle& p : e.particles()) {
    if (p.age == 0) continue;  // born this frame, still at the emitter
    glm::vec3 d = p.position - glm::vec3(5, 0, 0);
    ASSERT_GT(glm::length(d), 0.0f);
    // The cosine falls as the angle grows, so a larger value means closer to up; the extra half
    // degree over the cone's 10 allows for rounding.
    EXPECT_GT(glm::normalize(d).y, std::cos(glm::radians(10.5f)));  // inside the cone about up
    // A particle covers at most speed times age, here 2 units for each second.
    EXPECT_LE(glm::length(d), 2.0f * p.age + 1e-4f);
  }
}

TEST(ParticleEmitter, StopEndsEmissionAndParticlesDieOut) {
  ParticleEmitter e;
  e.settings.emissionRate = 60;
  e.settings.startLifetime = 0.5f;
  e.play();
  run(e, 1.0f);
  EXPECT_TRUE(e.isPlaying());
  const int live = e.particleCount();
  // About 60 have been born, but each lives 0.5 s, so 60 * 0.5 = 30 are alive at a time.
  EXPECT_NEAR(live, 30, 2);  // lifetime bounds the live count

  e.stop();
  EXPECT_FALSE(e.isPlaying());
  run(e, 0.25f);
  EXPECT_GT(e.particleCount(), 0);
  EXPECT_LT(e.particleCount(), live);
  // Now 0.55 s after the stop, longer than the last particle's 0.5 s.
  run(e, 0.3f);
  EXPECT_EQ(e.particleCount(), 0);

  e.play();
  run(e, 0.2f);
  EXPECT_GT(e.particleCount(), 0);
  // With true, live particles are removed at once instead of being left to die out.
  e.stop(true);
  EXPECT_EQ(e.particleCount(), 0);
}

TEST(ParticleEmitter, OneShotPlaysUntilItsLastParticleDies) {
  ParticleEmitter e;
  e.settings.loop = false;
  e.settings.duration = 1;
  e.settings.emissionRate = 0;
  e.settings.burstCount = 12;
  e.settings.startLifetime = 0.5f;
  e.play();
  e.simulate(kDt, glm::vec3(0), kUpright);
  EXPECT_EQ(e.particleCount(), 12);
  run(e, 0.6f);
  EXPECT_EQ(e.particleCount(), 0);
  // About 0.62 s in, the 0.5 s particles are gone but the 1 s cycle still runs; the next 0.5 s
  // takes it past the end.
  EXPECT_TRUE(e.isPlaying()) << "the cycle is not over yet";
  run(e, 0.5f);
  EXPECT_FALSE(e.isPlaying());

  e.play();  // a finished one-shot plays again from the start
  e.simulate(kDt, glm::vec3(0), kUpright);
  EXPECT_EQ(e.particleCount(), 12);
}

TEST(ParticleEmitter, LoopingBurstsEveryCycleAndRespectsTheCap) {
  ParticleEmitter e;
  e.settings.duration = 0.5f;
  e.settings.emissionRate = 0;
  e.settings.burstCount = 4;
  e.settings.startLifetime = 100;
  e.settings.maxParticles = 10;
  e.play();
  run(e, 0.9f);  // cycles start at 0 and 0.5
  EXPECT_EQ(e.particleCount(), 8);
  run(e, 1.0f);
  // By 1.9 s four cycles have begun, which would make 16 particles that live 100 s, so the cap of
  // 10 decides.
  EXPECT_EQ(e.particleCount(), 10);
}

// Settings a scene may hold by mistake, and steps far longer than a frame (a prewarm).
TEST(ParticleEmitter, DegenerateSettingsAndHugeStepsStayBounded) {
  struct Case {
    const char* what;
    float duration, rate, lifetime, step;
    // The two bounds apply to the count after a single call of simulate() that lasts step seconds.
    int burst, maxParticles, expectMin, expectMax;
  };
  // The last row covers 1e8 births in one step, of which 100 * 2 = 200 can still be alive; the row
  // before it asks for 5e11, more than an int holds, and must end at its cap of 500.
  const Case cases[] = {
      {"negative rate and burst", 1, -5, 1, 0.5f, -3, 100, 0, 0},
      {"negative lifetime dies at once", 1, 100, -1, 0.5f, 0, 100, 0, 50},
      {"negative cap", 1, 100, 10, 0.5f, 10, -4, 0, 0},
      {"zero duration loops", 0, 100, 10, 0.5f, 1, 100000, 50, 100000},
      {"rate beyond int", 1, 1e12f, 10, 0.5f, 0, 500, 500, 500},
      {"huge step on a short cycle", 0.01f, 100, 2, 1e6f, 0, 1000, 190, 210},  // the last 2 s live
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleEmitter e;
    e.settings.duration = c.duration;
    e.settings.emissionRate = c.rate;
    e.settings.startLifetime = c.lifetime;
    e.settings.burstCount = c.burst;
    e.settings.maxParticles = c.maxParticles;
    e.play();
    e.simulate(c.step, glm::vec3(0), kUpright);
    EXPECT_GE(e.particleCount(), c.expectMin);
    EXPECT_LE(e.particleCount(), c.expectMax);
    e.simulate(kDt, glm::vec3(0), kUpright);  // and it goes on emitting normally
    // A negative cap counts as zero, hence the max.
    EXPECT_LE(e.particleCount(), std::max(0, c.maxParticles));
  }
}

TEST(ParticleEmitter, StandsStillWithoutTimeAndIsRepeatableBySeed) {
  ParticleEmitter a(7), b(7);
  for (ParticleEmitter* e : {&a, &b}) {
    e->settings.emissionRate = 20;
    e->play();
  }
  run(a, 0.5f);
  run(b, 0.5f);
  // Stops the test on a mismatch, because the loop below indexes b with a's count.
  ASSERT_EQ(a.particleCount(), b.particleCount());
  for (int i = 0; i < a.particleCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);

  const glm::vec3 before = a.particles()[0].position;
  // Steps of zero length must neither move a particle nor emit one.
  for (int i = 0; i < 10; ++i) a.simulate(0.0f, glm::vec3(0), kUpright);
  EXPECT_EQ(a.particles()[0].position, before);
  EXPECT_EQ(a.particleCount(), b.particleCount());
}

}  // namespace
}  // namespace prowl
