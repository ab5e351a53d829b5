// Pose rules. Role deltas are rotations about the part's pivot in its parent's frame (x right,
// y up, z forward), so "pitch" means the same thing for every part: a negative pitch lifts the
// front of a part and swings a hanging leg forward.
#include "engine/model/ModelPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Rotation.h"

namespace prowl {

namespace {

constexpr float kPi = 3.14159265358979f;

float smooth01(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float approach(float value, float target, float rate, float dt) {
  return value + (target - value) * (1 - std::exp(-rate * dt));
}

bool isLeg(PartRole r) {
  return r == PartRole::LegFrontLeft || r == PartRole::LegFrontRight || r == PartRole::LegBackLeft ||
         r == PartRole::LegBackRight;
}
bool isFront(PartRole r) { return r == PartRole::LegFrontLeft || r == PartRole::LegFrontRight; }

}  // namespace

const char* poseActionName(PoseAction action) {
  switch (action) {
    case PoseAction::None:
      return "None";
    case PoseAction::Howl:
      return "Howl";
    case PoseAction::AttackLeft:
      return "AttackLeft";
    case PoseAction::AttackRight:
      return "AttackRight";
    case PoseAction::Pounce:
      return "Pounce";
    case PoseAction::Eat:
      return "Eat";
    case PoseAction::Hit:
      return "Hit";
    case PoseAction::Jump:
      return "Jump";
    case PoseAction::Dead:
      return "Dead";
    case PoseAction::Count:
      break;
  }
  return "None";
}

PoseAction ModelPose::actionForState(std::string_view stateName) {
  // Read every frame, so no copies: a case-blind search in place.
  const auto has = [&](std::string_view word) {
    if (word.size() > stateName.size()) return false;
    for (std::size_t i = 0; i + word.size() <= stateName.size(); ++i) {
      std::size_t k = 0;
      while (k < word.size() && std::tolower(static_cast<unsigned char>(stateName[i + k])) == word[k]) ++k;
      if (k == word.size()) return true;
    }
    return false;
  };
  if (has("death") || has("dead") || has("die")) return PoseAction::Dead;
  if (has("howl") || has("roar")) return PoseAction::Howl;
  if (has("attack") || has("bite") || has("swipe")) {
    if (has("right")) return PoseAction::AttackRight;
    if (has("left")) return PoseAction::AttackLeft;
    return PoseAction::Pounce;
  }
  if (has("eat") || has("feed")) return PoseAction::Eat;
  if (has("hit") || has("hurt") || has("damage")) return PoseAction::Hit;
  if (has("jump") || has("air") || has("fall")) return PoseAction::Jump;
  return PoseAction::None;
}

ModelPose::ModelPose(std::shared_ptr<const Model> model) : model_(std::move(model)) {
  parts_ = model_->restPose();
  deltas_.resize(parts_.size());
  const int body = model_->findRole(PartRole::Body);
  bodyHeight_ = body >= 0 ? parts_[std::size_t(body)][3].y : 0.5f * (model_->boundsMin().y + model_->boundsMax().y);
  // Lying on its side, an animal rests on its flank: the body's half width.
  halfWidth_ = body >= 0 ? model_->parts()[std::size_t(body)].scale.x * 0.5f
                         : 0.5f * (model_->boundsMax().x - model_->boundsMin().x);
}

PoseAction ModelPose::dominantAction() const {
  PoseAction best = PoseAction::None;
  float w = 0.5f;
  for (std::size_t i = 1; i < weights_.size(); ++i) {
    if (weights_[i] > w) {
      w = weights_[i];
      best = PoseAction(i);
    }
  }
  return best;
}

void ModelPose::update(const PoseDrive& drive, float dt) {
  dt = std::max(0.0f, dt);
  clock_ += dt;
  const float speed = std::max(0.0f, std::isfinite(drive.speed) ? drive.speed : 0.0f);
  stride_ = approach(stride_, smooth01(0.05f, 0.7f, speed), 8, dt);
  run_ = approach(run_, smooth01(2.6f, 4.6f, speed), 5, dt);
  // Strides get longer and quicker with speed; the phase keeps turning while the legs settle.
  const float frequency = std::clamp(0.55f + 0.32f * speed, 0.6f, 2.6f);
  if (stride_ > 0.01f) phase_ = std::fmod(phase_ + dt * 2 * kPi * frequency, 2 * kPi);

  for (std::size_t i = 1; i < weights_.size(); ++i) {
    const bool on = PoseAction(i) == drive.action;
    // Falling over takes longer than the other blends; getting up from death never happens in play
    // but blends back just the same.
    const float rate = PoseAction(i) == PoseAction::Dead ? 4.0f : 10.0f;
    weights_[i] = approach(weights_[i], on ? 1.0f : 0.0f, rate, dt);
    if (on) progress_[i] = std::clamp(std::isfinite(drive.progress) ? drive.progress : 0.0f, 0.0f, 1.0f);
  }
  compose();
}

void ModelPose::compose() {
  const auto w = [&](PoseAction a) { return weights_[std::size_t(a)]; };
  const auto p = [&](PoseAction a) { return progress_[std::size_t(a)]; };
  const float dead = w(PoseAction::Dead), jump = w(PoseAction::Jump);
  // The gait fades out while the animal is airborne or lying down.
  const float gait = stride_ * (1 - jump) * (1 - dead);
  const float amplitude = gait * (22 + 20 * run_);

  float bodyPitch = run_ * gait * 4 * std::sin(phase_);
  float bodyRoll = 0;
  float bob = gait * (0.012f + 0.035f * run_) * std::sin(2 * phase_) + (1 - dead) * 0.006f * std::sin(clock_ * 1.9f);
  float neckPitch = 0, headPitch = 0, headYaw = 0, jaw = 0;
  float tailLift = 18 * run_ * gait,
        tailSway = (1 - dead) * (8 * std::sin(clock_ * 1.3f) + 6 * gait * std::sin(phase_));
  float front = 0, back = 0;  // extra swing of both front / both back legs (degrees, + forward)
  float frontLeft = 0, frontRight = 0;

  // Howl: front up, muzzle to the sky, mouth open.
  const float howl = w(PoseAction::Howl);
  bodyPitch -= 12 * howl;
  front -= 12 * howl;  // legs stay upright under the raised chest
  back -= 12 * howl;
  neckPitch -= 30 * howl;
  headPitch -= 28 * howl;
  jaw += howl * (20 + 6 * std::sin(clock_ * 9));
  tailLift -= 12 * howl;

  // Paw strikes reach out and come back over the clip.
  for (PoseAction a : {PoseAction::AttackLeft, PoseAction::AttackRight, PoseAction::Pounce}) {
    const float k = w(a) * std::sin(kPi * std::clamp(p(a) * 1.15f, 0.0f, 1.0f));
    if (k <= 0) continue;
    const bool both = a == PoseAction::Pounce;
    bodyPitch -= (both ? 16 : 9) * k;
    neckPitch -= 8 * k;
    headPitch -= 6 * k;
    jaw += 22 * k;
    if (both) {
      front += 62 * k;
      back -= 18 * k;
    } else {
      (a == PoseAction::AttackRight ? frontRight : frontLeft) += 75 * k;
      (a == PoseAction::AttackRight ? frontLeft : frontRight) -= 8 * k;
    }
  }

  // Eating: head down at the kill, chewing.
  const float eat = w(PoseAction::Eat);
  bodyPitch += 6 * eat;
  front -= 6 * eat;
  neckPitch += 62 * eat;
  headPitch += 26 * eat;
  jaw += eat * (8 + 8 * std::sin(clock_ * 7));

  // A hit: a flinch that fades over the clip.
  const float hit = w(PoseAction::Hit) * (1 - p(PoseAction::Hit));
  bodyPitch -= 8 * hit;
  bodyRoll += 5 * hit;
  headPitch -= 14 * hit;

  // Jump: front legs reach forward, back legs trail, tail up.
  bodyPitch -= 6 * jump;
  front += 40 * jump;
  back -= 45 * jump;
  tailLift += 20 * jump;

  // Dead: limp legs, head and tail down; the whole model rolls onto its side below.
  front -= 20 * dead;
  back += 20 * dead;
  headPitch += 15 * dead;
  jaw += 14 * dead;
  tailLift -= 10 * dead;

  const float legOffset[4] = {0, kPi, kPi, 0};               // trot: diagonal pairs together
  const float gallopOffset[4] = {0, 0.5f, kPi, kPi + 0.5f};  // bound: front pair, then back pair
  const auto& parts = model_->parts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    Deltas& d = deltas_[i];
    d = Deltas{};
    const PartRole role = parts[i].role;
    if (isLeg(role)) {
      const int k = int(role) - int(PartRole::LegFrontLeft);  // fl, fr, bl, br
      const float offset = legOffset[k] + (gallopOffset[k] - legOffset[k]) * run_;
      float swing = amplitude * std::sin(phase_ + offset) + (isFront(role) ? front : back);
      if (role == PartRole::LegFrontLeft) swing += frontLeft;
      if (role == PartRole::LegFrontRight) swing += frontRight;
      d.angles.x = -swing;
    } else if (role == PartRole::Body) {
      d.angles = {bodyPitch, 0, bodyRoll};
      d.offset.y = bob;
    } else if (role == PartRole::Neck) {
      d.angles.x = neckPitch - bodyPitch * 0.4f;
    } else if (role == PartRole::Head) {
      // The head steadies itself against the body's rocking.
      d.angles = {headPitch - bodyPitch * 0.5f + gait * 2.5f * std::sin(2 * phase_), headYaw, 0};
    } else if (role == PartRole::Jaw) {
      d.angles.x = std::max(0.0f, jaw);
    } else if (role == PartRole::Tail) {
      d.angles = {tailLift, tailSway, 0};
    } else if (role == PartRole::Ear) {
      d.angles.x = -6 * howl + 10 * hit;
    }
  }

  // Roll onto the left flank about the ground under the body.
  const float roll = 90 * dead;
  const float r = glm::radians(roll);
  const float lift = bodyHeight_ + (halfWidth_ - bodyHeight_) * dead - bodyHeight_ * std::cos(r);
  const glm::mat4 root = glm::translate(glm::mat4(1.0f), {bodyHeight_ * std::sin(r), lift, 0}) *
                         glm::mat4_cast(rotation::fromEuler({0, 0, roll}));

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    const Deltas& d = deltas_[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position + d.offset) *
                            glm::mat4_cast(rotation::fromEuler(d.angles) * part.rotation);
    parts_[i] = part.parent >= 0 ? parts_[std::size_t(part.parent)] * local : root * local;
  }
}

}  // namespace prowl
