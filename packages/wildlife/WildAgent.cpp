// The hunted animal's states and their rules; see WildAgent.h for the tuning.
#include "packages/wildlife/WildAgent.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/wildlife/DeathAddition.h"
#include "packages/wildlife/PlayerHealthTarget.h"
#include "packages/wildlife/WildlifeSystem.h"

namespace prowl {

namespace {

constexpr float kFleeLeg = 14;             // m of one flight leg before it looks again
constexpr float kReplan = 0.4f;            // s between two new destinations while fleeing or chasing
constexpr float kAttackWindup = 0.35f;     // s from reaching the player to the first bite
constexpr float kAttackSlack = 1.25f;      // reach factor beyond which an attack turns back into a chase
constexpr float kFightLeash = 3;           // a cornered defender chases at most this many corner distances
constexpr float kMaxThrow = 1.5f;          // m the body slides at most when thrown
constexpr float kThrowPerForce = 0.0015f;  // m of slide per unit of ragdoll force
constexpr float kFleeTurns[] = {0, 35, -35, 70, -70, 110, -110};
constexpr float kSettleReach = 10;
constexpr float kChaseReach = 6;      // m from an unreachable player to the point a chaser heads for
constexpr float kEyeHeight = 1.2f;    // m above its feet
constexpr float kPlayerChest = 0.6f;  // m above the player's feet that it must see
constexpr float kSightSlack =
    0.3f;  // m short of the player where a blocker no longer counts  // m searched for the mesh under a placed animal

const int32_t kSpeedId = Animator::stringToHash("Speed");
const int32_t kAlertId = Animator::stringToHash("Alert");
const int32_t kAttackId = Animator::stringToHash("Attack");
const int32_t kHitId = Animator::stringToHash("Hit");
const int32_t kDieId = Animator::stringToHash("Die");

glm::vec3 flat(glm::vec3 v) { return {v.x, 0, v.z}; }

glm::vec3 turned(glm::vec3 dir, float degrees) {
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  // A positive turn about y takes forward (+z) toward right (+x).
  return {dir.x * c + dir.z * s, 0, dir.z * c - dir.x * s};
}

}  // namespace

void WildAgent::describe(TypeBuilder<WildAgent>& t) {
  t.name("WildAgent");
  t.field("health", &WildAgent::health);
  t.field("maxHealth", &WildAgent::maxHealth);
  t.field("hitPoint", &WildAgent::hitPoint);
  t.field("kind", &WildAgent::kind);
  t.field("detectionRadius", &WildAgent::detectionRadius);
  t.field("detectionAngle", &WildAgent::detectionAngle);
  t.field("hearingRadius", &WildAgent::hearingRadius);
  t.field("hearingSpeed", &WildAgent::hearingSpeed);
  t.field("sightBlockers", &WildAgent::sightBlockers);
  t.field("alertDuration", &WildAgent::alertDuration);
  t.field("loseDistance", &WildAgent::loseDistance);
  t.field("wanderRadius", &WildAgent::wanderRadius);
  t.field("wanderPause", &WildAgent::wanderPause);
  t.field("walkSpeed", &WildAgent::walkSpeed);
  t.field("runSpeed", &WildAgent::runSpeed);
  t.field("fleeDuration", &WildAgent::fleeDuration);
  t.field("tiredSpeed", &WildAgent::tiredSpeed);
  t.field("recoverDuration", &WildAgent::recoverDuration);
  t.field("cornerDistance", &WildAgent::cornerDistance);
  t.field("attackReach", &WildAgent::attackReach);
  t.field("attackInterval", &WildAgent::attackInterval);
  t.field("attackDamage", &WildAgent::attackDamage);
  t.field("fleeHealthFraction", &WildAgent::fleeHealthFraction);
  t.field("fallDuration", &WildAgent::fallDuration);
  t.field("deathEvent", &WildAgent::deathEvent);
  t.field("healthBarShown", &WildAgent::healthBarShown);
  t.field("healthBarHidden", &WildAgent::healthBarHidden);
  t.property("state", &WildAgent::state);
  t.property("dead", &WildAgent::isDead);
  t.property("stamina", &WildAgent::stamina);
  t.property("healthBarVisible", &WildAgent::healthBarVisible);
  t.property("bitesLanded", &WildAgent::bitesLanded);
  t.op("TakeDamage", &WildAgent::takeDamage);
  t.check([](WildAgent& a, const ReadContext& where) {
    if (a.maxHealth <= 0) where.fail("a maxHealth above 0");
    if (a.attackInterval <= 0) where.fail("an attackInterval above 0");
    if (a.fleeDuration <= 0 || a.recoverDuration <= 0) where.fail("fleeDuration and recoverDuration above 0");
    if (a.detectionAngle < 0 || a.detectionAngle > 360) where.fail("a detectionAngle from 0 to 360 degrees");
  });
}

WildAgent::~WildAgent() {
  if (system_) system_->remove(*this);
}

void WildAgent::awake() {
  nav_.reset(getComponent<NavMeshAgent>());
  animator_.reset(getComponent<Animator>());
  home_ = transform().position();
  // Without a hit point, numbers start at its feet rather than nowhere.
  if (!hitPoint) hitPoint = &transform();
  // A placed animal grazes a while before it first sets off.
  waitLeft_ = wanderPause * engine().random().range(0.5f, 1.5f);
  health = std::min(health, maxHealth);
  if (health <= 0) {
    // An animal placed dead lies there and reports nothing.
    health = 0;
    state_ = WildState::Dead;
  }
}

void WildAgent::onStart() { settleOnMesh(); }

// An animal placed a little above or beside the ground is moved onto the mesh once, instead of
// standing frozen for the whole hunt.
void WildAgent::settleOnMesh() {
  if (!nav_ || !nav_->isActiveAndEnabled() || nav_->isOnNavMesh()) return;
  NavigationSystem* navigation = engine().system<NavigationSystem>();
  if (navigation)
    if (auto hit = navigation->samplePosition(transform().position(), kSettleReach); hit && nav_->warp(hit->position)) {
      home_ = transform().position();
      return;
    }
  engine().log().error("WildAgent on " + gameObject().path() + ": no navigation mesh within " +
                       std::to_string(int(kSettleReach)) + " m; it stays where it is");
}

void WildAgent::onEnable() {
  system_ = WildlifeSystem::of(engine());
  if (system_) system_->add(*this);
}

void WildAgent::onDisable() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

// ---- senses

WildAgent::Senses WildAgent::sense() const {
  Senses s;
  if (!system_) return s;
  PlayerHealthTarget* player = system_->player();
  Transform* body = system_->playerBody();
  if (!player || !body || player->playerIsDead()) return s;
  s.hasPlayer = true;
  s.toPlayer = flat(body->position() - transform().position());
  s.distance = glm::length(s.toPlayer);
  if (s.distance <= hearingRadius && system_->playerSpeed() >= hearingSpeed) s.hears = true;
  if (s.distance <= detectionRadius) {
    if (s.distance < 1e-3f) {
      s.sees = true;
    } else {
      const glm::vec3 fwd = glm::normalize(flat(transform().forward()) + glm::vec3(0, 0, 1e-6f));
      const float cosHalf = std::cos(glm::radians(detectionAngle * 0.5f));
      s.sees = glm::dot(fwd, s.toPlayer / s.distance) >= cosHalf && inLineOfSight(body->position());
    }
  }
  return s;
}

bool WildAgent::inLineOfSight(glm::vec3 player) const {
  const PhysicsWorld* physics = engine().system<PhysicsWorld>();
  if (!physics || sightBlockers.bits == 0) return true;
  const glm::vec3 eye = transform().position() + glm::vec3(0, kEyeHeight, 0);
  const glm::vec3 target = player + glm::vec3(0, kPlayerChest, 0);
  const glm::vec3 ray = target - eye;
  const float length = glm::length(ray);
  if (length < 1e-3f) return true;
  const auto hit = physics->raycast(eye, ray / length, length, sightBlockers.bits);
  return !hit || hit->distance >= length - kSightSlack;
}

// ---- the frame

void WildAgent::update() {
  if (state_ == WildState::Dead) {
    fall();
    return;
  }
  const float dt = engine().time().deltaTime;
  // Stopped time (the objective panel, the pause) freezes the animal's mind too: no notice taken.
  if (dt <= 0) return;
  stateTime_ += dt;
  biteTimer_ += dt;
  const Senses s = sense();

  // A dead or vanished player is no longer a threat nor a target.
  if (!s.hasPlayer && state_ != WildState::Wander) enter(WildState::Wander);

  switch (state_) {
    case WildState::Wander:
      wander(s);
      break;
    case WildState::Alert:
      alert(s);
      break;
    case WildState::Chase:
      chase(s);
      break;
    case WildState::Attack:
      attack(s);
      break;
    case WildState::Flee:
      flee(s);
      break;
    case WildState::Dead:
      break;
  }
  updateStamina(state_ == WildState::Chase || state_ == WildState::Flee);
  updateAnimator();
}

void WildAgent::enter(WildState next) {
  if (next == state_) return;
  state_ = next;
  stateTime_ = 0;
  waitLeft_ = 0;
  replanLeft_ = 0;
  switch (next) {
    case WildState::Wander:
      provoked_ = false;
      home_ = transform().position();  // it settles where the chase left it, not back by the player
      setMoveSpeed(walkSpeed);
      waitLeft_ = wanderPause * 0.5f;
      if (nav_ && nav_->isActiveAndEnabled()) nav_->resetPath();
      break;
    case WildState::Alert:
      showHealthBar();
      if (nav_ && nav_->isActiveAndEnabled()) nav_->resetPath();
      break;
    case WildState::Attack:
      if (nav_ && nav_->isActiveAndEnabled()) nav_->resetPath();
      biteTimer_ = std::min(biteTimer_, attackInterval - kAttackWindup);
      break;
    case WildState::Chase:
    case WildState::Flee:
      showHealthBar();
      break;
    case WildState::Dead:
      break;
  }
}

void WildAgent::wander(const Senses& s) {
  if (s.sees || s.hears) {
    enter(WildState::Alert);
    return;
  }
  setMoveSpeed(walkSpeed);
  if (!canWalk()) return;
  const bool arrived = !nav_->hasPath() || nav_->remainingDistance() <= std::max(0.5f, nav_->stoppingDistance);
  if (!arrived) return;
  waitLeft_ -= engine().time().deltaTime;
  if (waitLeft_ > 0) return;
  pickWanderTarget();
  waitLeft_ = wanderPause * engine().random().range(0.5f, 1.5f);
}

void WildAgent::pickWanderTarget() {
  NavigationSystem* navigation = engine().system<NavigationSystem>();
  if (!navigation) return;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const float angle = engine().random().range(0.0f, 360.0f);
    const float dist = engine().random().range(wanderRadius * 0.3f, wanderRadius);
    const glm::vec3 guess = home_ + turned({0, 0, 1}, angle) * dist;
    if (auto hit = navigation->samplePosition(guess, 3)) {
      nav_->setDestination(hit->position);
      return;
    }
  }
}

void WildAgent::alert(const Senses& s) {
  faceToward(s.toPlayer);
  if (stateTime_ < alertDuration) return;
  if (s.distance > loseDistance) {
    enter(WildState::Wander);
    return;
  }
  // A spent charger stands its ground and stares until it has its wind back.
  if (kind == WildKind::Charger && tired_ && !(provoked_ && s.distance <= attackReach * 2)) return;
  reactTo(s);
}

// What its kind does about a player it has noticed.
void WildAgent::reactTo(const Senses& s) {
  if (kind == WildKind::Charger && !badlyHurt()) {
    enter(WildState::Chase);
  } else if (kind == WildKind::Defender && !badlyHurt() && provoked_ && s.distance <= cornerDistance) {
    enter(WildState::Chase);
  } else {
    enter(WildState::Flee);
  }
}

void WildAgent::flee(const Senses& s) {
  if (s.distance > loseDistance) {
    enter(WildState::Wander);
    return;
  }
  setMoveSpeed(runningSpeed());
  // Tired and caught up with, a defender turns and fights.
  if (kind == WildKind::Defender && s.distance <= cornerDistance && (tired_ || provoked_) && !badlyHurt()) {
    enter(WildState::Chase);
    return;
  }
  replanLeft_ -= engine().time().deltaTime;
  const bool arrived = nav_ && (!nav_->hasPath() || nav_->remainingDistance() < kFleeLeg * 0.4f);
  if (replanLeft_ > 0 && !arrived) return;
  replanLeft_ = kReplan;
  if (!planFlight(s) && kind == WildKind::Defender) enter(WildState::Chase);  // cornered
}

// The first navigable point a flight leg away that takes it farther from the player.
bool WildAgent::planFlight(const Senses& s) {
  NavigationSystem* navigation = engine().system<NavigationSystem>();
  if (!navigation || !canWalk()) return false;
  const glm::vec3 pos = transform().position();
  const glm::vec3 away = s.distance > 1e-3f ? -s.toPlayer / s.distance : flat(transform().forward());
  const glm::vec3 player = pos + s.toPlayer;
  for (float turn : kFleeTurns) {
    const glm::vec3 guess = pos + turned(away, turn) * kFleeLeg;
    auto hit = navigation->samplePosition(guess, 3);
    if (!hit) continue;
    const float gain = glm::length(flat(hit->position - player)) - s.distance;
    if (gain < 2 || glm::length(flat(hit->position - pos)) < kFleeLeg * 0.4f) continue;
    if (nav_->setDestination(hit->position)) return true;
  }
  return false;
}

void WildAgent::chase(const Senses& s) {
  if (badlyHurt()) {
    enter(WildState::Flee);
    return;
  }
  const bool lost = s.distance > loseDistance || (tired_ && s.distance > detectionRadius * 0.5f);
  if (lost) {
    enter(WildState::Wander);
    return;
  }
  // A defender only fights near where it was cornered; beyond that it makes off again.
  if (kind == WildKind::Defender && s.distance > cornerDistance * kFightLeash) {
    enter(WildState::Flee);
    return;
  }
  if (s.distance <= attackReach) {
    enter(WildState::Attack);
    return;
  }
  setMoveSpeed(runningSpeed());
  replanLeft_ -= engine().time().deltaTime;
  if (replanLeft_ > 0 || !canWalk()) return;
  replanLeft_ = kReplan * 0.5f;
  // The player may stand where animals cannot go (out in the lake): head for the nearest point they
  // can reach, or keep the path they have when there is none.
  NavigationSystem* navigation = engine().system<NavigationSystem>();
  if (auto hit =
          navigation ? navigation->samplePosition(transform().position() + s.toPlayer, kChaseReach) : std::nullopt)
    nav_->setDestination(hit->position);
}

void WildAgent::attack(const Senses& s) {
  faceToward(s.toPlayer);
  if (s.distance > attackReach * kAttackSlack) {
    enter(WildState::Chase);
    return;
  }
  if (biteTimer_ < attackInterval) return;
  PlayerHealthTarget* player = system_ ? system_->player() : nullptr;
  if (!player || player->playerIsDead()) return;
  biteTimer_ = 0;
  ++bitesLanded_;
  if (animator_ && animator_->hasController()) animator_->setTrigger(kAttackId);
  player->DamagePlayer(attackDamage);
}

// ---- damage and death

void WildAgent::takeDamage(int amount) { damage(amount, -1, nullptr, 0, false); }

void WildAgent::damage(int amount, int /*targetType*/, Transform* attacker, float ragdollForce, bool /*critical*/) {
  if (state_ == WildState::Dead) return;
  amount = std::max(0, amount);  // a negative hit would heal
  health = std::max(0, health - amount);
  provoked_ = true;
  if (health == 0) {
    die(attacker, ragdollForce);
    return;
  }
  if (animator_ && animator_->hasController()) animator_->setTrigger(kHitId);
  showHealthBar();
  // Hurt, it skips the staring and acts at once.
  if (const Senses s = sense(); s.hasPlayer && state_ != WildState::Attack) reactTo(s);
}

void WildAgent::die(Transform* attacker, float ragdollForce) {
  state_ = WildState::Dead;
  stateTime_ = 0;
  if (nav_ && nav_->isActiveAndEnabled()) nav_->resetPath();
  if (nav_) nav_->setEnabled(false);
  // The body no longer blocks the player or catches its attacks.
  for (Collider* c : gameObject().getComponents<Collider>()) c->setEnabled(false);
  if (animator_ && animator_->hasController()) {
    animator_->setFloat(kSpeedId, 0);
    animator_->setTrigger(kDieId);
  }
  fallFrom_ = transform().position();
  fallOffset_ = glm::vec3(0);
  if (attacker && ragdollForce > 0) {
    const glm::vec3 away = flat(fallFrom_ - attacker->position());
    const float len = glm::length(away);
    if (len > 1e-3f) fallOffset_ = away / len * std::min(kMaxThrow, ragdollForce * kThrowPerForce);
    // It lands on the ground where it is thrown, and is not thrown where there is none (into rock).
    NavigationSystem* navigation = engine().system<NavigationSystem>();
    if (auto hit = navigation ? navigation->samplePosition(fallFrom_ + fallOffset_, 1) : std::nullopt)
      fallOffset_ = hit->position - fallFrom_;
    else if (navigation && navigation->mesh())
      fallOffset_ = glm::vec3(0);
  }
  fallTime_ = 0;

  const Ref<WildAgent> alive(this);  // a listener may destroy the animal at once
  deathEvent.raise(engine().log());
  if (!alive) return;
  hideHealthBar();
  runDeathAdditions();
}

void WildAgent::runDeathAdditions() {
  // Indexes, not iterators: an addition may add components to the corpse.
  const auto& components = gameObject().components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    auto* addition = dynamic_cast<DeathAddition*>(c);
    if (!addition || !c->alive() || !c->isEnabled()) continue;
    try {
      addition->onAgentDeath(*this);
    } catch (const std::exception& e) {
      engine().log().error(std::string("A death addition failed on ") + gameObject().path() + ": " + e.what());
    }
  }
}

void WildAgent::fall() {
  if (fallTime_ < 0 || fallTime_ >= fallDuration) return;
  fallTime_ = std::min(fallDuration, fallTime_ + engine().time().deltaTime);
  const float t = fallDuration > 0 ? fallTime_ / fallDuration : 1;
  const float eased = 1 - (1 - t) * (1 - t);
  transform().setPosition(fallFrom_ + fallOffset_ * eased);
}

void WildAgent::showHealthBar() {
  if (healthBarVisible_ || state_ == WildState::Dead) return;
  healthBarVisible_ = true;
  healthBarShown.raise(engine().log());
}

void WildAgent::hideHealthBar() {
  if (!healthBarVisible_) return;
  healthBarVisible_ = false;
  healthBarHidden.raise(engine().log());
}

// ---- movement helpers

void WildAgent::updateStamina(bool running) {
  const float dt = engine().time().deltaTime;
  if (running) {
    if (!tired_) {
      stamina_ = std::max(0.0f, stamina_ - dt / fleeDuration);
      if (stamina_ == 0) tired_ = true;
    }
  } else {
    stamina_ = std::min(1.0f, stamina_ + dt / recoverDuration);
    if (stamina_ == 1) tired_ = false;
  }
}

bool WildAgent::badlyHurt() const { return health <= int(std::floor(fleeHealthFraction * float(maxHealth))); }

bool WildAgent::canWalk() const { return nav_ && nav_->isActiveAndEnabled() && nav_->isOnNavMesh(); }

float WildAgent::runningSpeed() const { return tired_ ? tiredSpeed : runSpeed; }

void WildAgent::setMoveSpeed(float speed) {
  if (nav_) nav_->speed = speed;
}

void WildAgent::faceToward(glm::vec3 direction) {
  direction = flat(direction);
  if (glm::length(direction) < 1e-3f) return;
  const float yaw = std::atan2(direction.x, direction.z);
  const glm::quat target = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
  // Turn at the navigation agent's angular speed, so a standing animal does not snap round.
  const float maxTurn = glm::radians(nav_ ? nav_->angularSpeed : 360.0f) * engine().time().deltaTime;
  const glm::quat now = transform().rotation();
  const float angle = glm::angle(glm::normalize(glm::conjugate(now) * target));
  const float k = angle <= maxTurn || angle < 1e-4f ? 1.0f : maxTurn / angle;
  transform().setRotation(glm::slerp(now, target, k));
}

void WildAgent::updateAnimator() {
  if (!animator_ || !animator_->hasController()) return;
  const float speed = nav_ && nav_->isActiveAndEnabled() ? glm::length(flat(nav_->velocity())) : 0.0f;
  animator_->setFloat(kSpeedId, speed);
  animator_->setBool(kAlertId, state_ == WildState::Alert || state_ == WildState::Attack);
}

}  // namespace prowl
