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
  for (const auto& part : model_->parts()) animated_ = animated_ || part.role != PartRole::None;
  // The first read composes, so a model shows its idle pose before any time has passed.
  dirty_ = animated_;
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
  // Frames are composed when they are next read; a model without posed roles keeps its rest pose.
  if (animated_ && dt > 0) dirty_ = true;
}

// Angles in degrees that the actions add up before they are handed to the parts by role.
struct ModelPose::Bends {
  float bodyPitch = 0, bodyRoll = 0, bob = 0;
  float neckPitch = 0, headPitch = 0, headYaw = 0, jaw = 0;
  float tailLift = 0, tailSway = 0;
  float front = 0, back = 0;  // extra swing of both front / both back legs (+ forward)
  float frontLeft = 0, frontRight = 0;
  float ears = 0;
  float amplitude = 0;  // of the stride swing
  float gait = 0;       // share of the gait that shows
};

float ModelPose::w(PoseAction a) const { return weights_[std::size_t(a)]; }
float ModelPose::p(PoseAction a) const { return progress_[std::size_t(a)]; }

const std::vector<glm::mat4>& ModelPose::parts() const {
  if (dirty_) {
    dirty_ = false;
    compose();
  }
  return parts_;
}

void ModelPose::compose() const {
  Bends b = gaitBends();
  addHowl(b);
  addStrikes(b);
  addEating(b);
  addHitAndJump(b);
  addDeath(b);
  assignDeltas(b);
  chainFrames(rootFrame());
}

ModelPose::Bends ModelPose::gaitBends() const {
  const float dead = w(PoseAction::Dead), jump = w(PoseAction::Jump);
  Bends b;
  // The gait fades out while the animal is airborne or lying down.
  b.gait = stride_ * (1 - jump) * (1 - dead);
  b.amplitude = b.gait * (22 + 20 * run_);
  b.bodyPitch = run_ * b.gait * 4 * std::sin(phase_);
  b.bob = b.gait * (0.012f + 0.035f * run_) * std::sin(2 * phase_) + (1 - dead) * 0.006f * std::sin(clock_ * 1.9f);
  b.tailLift = 18 * run_ * b.gait;
  b.tailSway = (1 - dead) * (8 * std::sin(clock_ * 1.3f) + 6 * b.gait * std::sin(phase_));
  return b;
}

// Howl: front up, muzzle to the sky, mouth open.
void ModelPose::addHowl(Bends& b) const {
  const float howl = w(PoseAction::Howl);
  b.bodyPitch -= 12 * howl;
  b.front -= 12 * howl;  // legs stay upright under the raised chest
  b.back -= 12 * howl;
  b.neckPitch -= 30 * howl;
  b.headPitch -= 28 * howl;
  b.jaw += howl * (20 + 6 * std::sin(clock_ * 9));
  b.tailLift -= 12 * howl;
  b.ears -= 6 * howl;
}

// Paw strikes reach out and come back over the clip.
void ModelPose::addStrikes(Bends& b) const {
  for (PoseAction a : {PoseAction::AttackLeft, PoseAction::AttackRight, PoseAction::Pounce}) {
    const float k = w(a) * std::sin(kPi * std::clamp(p(a) * 1.15f, 0.0f, 1.0f));
    if (k <= 0) continue;
    const bool both = a == PoseAction::Pounce;
    b.bodyPitch -= (both ? 16 : 9) * k;
    b.neckPitch -= 8 * k;
    b.headPitch -= 6 * k;
    b.jaw += 22 * k;
    if (both) {
      b.front += 62 * k;
      b.back -= 18 * k;
    } else {
      (a == PoseAction::AttackRight ? b.frontRight : b.frontLeft) += 75 * k;
      (a == PoseAction::AttackRight ? b.frontLeft : b.frontRight) -= 8 * k;
    }
  }
}

// Eating: head down at the kill, chewing.
void ModelPose::addEating(Bends& b) const {
  const float eat = w(PoseAction::Eat);
  b.bodyPitch += 6 * eat;
  b.front -= 6 * eat;
  b.neckPitch += 62 * eat;
  b.headPitch += 26 * eat;
  b.jaw += eat * (8 + 8 * std::sin(clock_ * 7));
}

// A hit is a flinch that fades over the clip; a jump reaches forward with the front legs, trails
// the back legs and lifts the tail.
void ModelPose::addHitAndJump(Bends& b) const {
  const float hit = w(PoseAction::Hit) * (1 - p(PoseAction::Hit));
  b.bodyPitch -= 8 * hit;
  b.bodyRoll += 5 * hit;
  b.headPitch -= 14 * hit;
  b.ears += 10 * hit;
  const float jump = w(PoseAction::Jump);
  b.bodyPitch -= 6 * jump;
  b.front += 40 * jump;
  b.back -= 45 * jump;
  b.tailLift += 20 * jump;
}

// Dead: limp legs, head and tail down; the whole model rolls onto its side in rootFrame.
void ModelPose::addDeath(Bends& b) const {
  const float dead = w(PoseAction::Dead);
  b.front -= 20 * dead;
  b.back += 20 * dead;
  b.headPitch += 15 * dead;
  b.jaw += 14 * dead;
  b.tailLift -= 10 * dead;
}

void ModelPose::assignDeltas(const Bends& b) const {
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
      float swing = b.amplitude * std::sin(phase_ + offset) + (isFront(role) ? b.front : b.back);
      if (role == PartRole::LegFrontLeft) swing += b.frontLeft;
      if (role == PartRole::LegFrontRight) swing += b.frontRight;
      d.angles.x = -swing;
    } else if (role == PartRole::Body) {
      d.angles = {b.bodyPitch, 0, b.bodyRoll};
      d.offset.y = b.bob;
    } else if (role == PartRole::Neck) {
      d.angles.x = b.neckPitch - b.bodyPitch * 0.4f;
    } else if (role == PartRole::Head) {
      // The head steadies itself against the body's rocking.
      d.angles = {b.headPitch - b.bodyPitch * 0.5f + b.gait * 2.5f * std::sin(2 * phase_), b.headYaw, 0};
    } else if (role == PartRole::Jaw) {
      d.angles.x = std::max(0.0f, b.jaw);
    } else if (role == PartRole::Tail) {
      d.angles = {b.tailLift, b.tailSway, 0};
    } else if (role == PartRole::Ear) {
      d.angles.x = b.ears;
    }
  }
}

// Rolls onto the left flank about the ground under the body as death takes over.
glm::mat4 ModelPose::rootFrame() const {
  const float dead = w(PoseAction::Dead);
  const float roll = 90 * dead;
  const float r = glm::radians(roll);
  const float lift = bodyHeight_ + (halfWidth_ - bodyHeight_) * dead - bodyHeight_ * std::cos(r);
  return glm::translate(glm::mat4(1.0f), {bodyHeight_ * std::sin(r), lift, 0}) *
         glm::mat4_cast(rotation::fromEuler({0, 0, roll}));
}

void ModelPose::chainFrames(const glm::mat4& root) const {
  const auto& parts = model_->parts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    const Deltas& d = deltas_[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position + d.offset) *
                            glm::mat4_cast(rotation::fromEuler(d.angles) * part.rotation);
    parts_[i] = part.parent >= 0 ? parts_[std::size_t(part.parent)] * local : root * local;
  }
}

}  // namespace prowl
