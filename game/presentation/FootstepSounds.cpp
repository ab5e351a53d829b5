// Paw steps at a pace set by the ground speed.
#include "game/presentation/FootstepSounds.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/TypeBuilder.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

// Times paw steps from how far the object really moved, not from input or animation. Each
// lateUpdate turns the horizontal move into a speed, adds the frame time to sinceStep_, and calls
// step once the interval for that speed has passed. Standing, airborne or teleporting frames
// rewind that timer instead.
void FootstepSounds::describe(TypeBuilder<FootstepSounds>& t) {
  using F = FootstepSounds;
  t.name("FootstepSounds");
  t.field("minSpeed", &F::minSpeed);
  t.field("walkSpeed", &F::walkSpeed);
  t.field("runSpeed", &F::runSpeed);
  t.field("walkInterval", &F::walkInterval);
  t.field("runInterval", &F::runInterval);
  t.state("sinceStep", &F::sinceStep_);
}

// With the defaults, 5 m/s is halfway from walk to run, giving 0.42 - 0.18 * 0.5 = 0.33 s. If
// runSpeed is not above walkSpeed, the blend becomes a switch at runSpeed, avoiding a division by
// zero.
float FootstepSounds::intervalAt(float speed) const {
  const float span = runSpeed - walkSpeed;
  const float run = span > 0 ? std::clamp((speed - walkSpeed) / span, 0.0f, 1.0f) : (speed >= runSpeed ? 1.0f : 0.0f);
  return walkInterval + (runInterval - walkInterval) * run;
}

void FootstepSounds::onEnable() {
  // Without this, the first frame after enabling would measure a move from a stale position.
  lastPosition_ = transform().position();
  sinceStep_ = 0;
}

// After every update has moved the animal: this frame's stride is known.
void FootstepSounds::lateUpdate() {
  const float dt = engine().time().deltaTime;
  const glm::vec3 now = transform().position();
  const glm::vec3 moved = now - lastPosition_;
  lastPosition_ = now;
  if (dt <= 0) return;
  const float speed = glm::length(glm::vec3(moved.x, 0, moved.z)) / dt;
  if (speed < minSpeed || speed > kTeleportSpeed || !onGround()) {
    // The first step of the next walk comes half a stride after it starts.
    sinceStep_ = 0.5f * walkInterval;
    return;
  }
  sinceStep_ += dt;
  const float interval = intervalAt(speed);
  if (sinceStep_ < interval) return;
  // Carrying the remainder keeps the pace even; the cap stops one long frame from queuing a burst
  // of steps.
  sinceStep_ = std::min(sinceStep_ - interval, interval);
  step(speed);
}

bool FootstepSounds::onGround() const {
  const CharacterController* mover = getComponent<CharacterController>();
  return !mover || mover->isGrounded();
}

void FootstepSounds::step(float speed) {
  const bool running = speed >= 0.5f * (walkSpeed + runSpeed);
  AudioScript::playIfPresent(running ? &AudioScript::PlayRunStepSound : &AudioScript::PlayFootstepSound);
}

}  // namespace prowl
