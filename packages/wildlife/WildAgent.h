// A hunted animal's brain: it wanders on the navigation mesh beside its NavMeshAgent, notices the
// player by sight or sound, then flees, fights or charges as its kind says, and dies of its wounds.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/scene/Binding.h"
#include "engine/scene/EnumTraits.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class Animator;
class NavMeshAgent;
class Transform;
class WildlifeSystem;

// Prey only ever flees; a defender flees but turns on the player when cornered or hurt at close
// range; a charger runs at the player as soon as it notices it.
enum class WildKind { Prey, Defender, Charger };

enum class WildState { Wander, Alert, Chase, Attack, Flee, Dead };

template <>
struct EnumTraits<WildKind> {
  static constexpr std::pair<WildKind, std::string_view> values[] = {
      {WildKind::Prey, "Prey"}, {WildKind::Defender, "Defender"}, {WildKind::Charger, "Charger"}};
};

template <>
struct EnumTraits<WildState> {
  static constexpr std::pair<WildState, std::string_view> values[] = {
      {WildState::Wander, "Wander"}, {WildState::Alert, "Alert"}, {WildState::Chase, "Chase"},
      {WildState::Attack, "Attack"}, {WildState::Flee, "Flee"},   {WildState::Dead, "Dead"}};
};

class WildAgent : public Behaviour {
 public:
  static void describe(TypeBuilder<WildAgent>& t);
  ~WildAgent() override;

  int health = 100;
  int maxHealth = 100;
  Ref<Transform> hitPoint;  // where damage numbers appear, above the animal; unset: its own transform

  WildKind kind = WildKind::Prey;

  // Senses. Sight is a cone about the animal's forward; hearing needs the player to move faster
  // than a stalk, so a slow approach stays unheard.
  float detectionRadius = 20;  // m
  float detectionAngle = 140;  // degrees, the whole cone
  float hearingRadius = 8;     // m
  float hearingSpeed = 2.5f;   // m/s of the player below which it makes no sound
  // What hides the player from its eyes (hills and scenery); hearing goes through everything.
  LayerMask sightBlockers{(1u << layers::kGround) | (1u << layers::kProps)};
  float alertDuration = 0.6f;  // s of freezing and staring before it reacts
  float loseDistance = 45;     // m at which a fled or chased player is forgotten

  // Movement.
  float wanderRadius = 12;      // m around its home
  float wanderPause = 3;        // s of grazing between wander legs (varied ±50 %)
  float walkSpeed = 1.4f;       // m/s
  float runSpeed = 8;           // m/s, fleeing or chasing
  float fleeDuration = 5;       // s it can run at runSpeed before it tires
  float tiredSpeed = 3.5f;      // m/s once tired
  float recoverDuration = 4;    // s of not running to get its wind back
  float cornerDistance = 3.5f;  // m: a defender this close to the player while tired turns to fight

  // Combat.
  float attackReach = 2.2f;     // m from its centre to the player's
  float attackInterval = 1.5f;  // s between two bites
  int attackDamage = 8;
  float fleeHealthFraction = 0;  // a fighter flees instead once its health is this fraction or less

  // Death: the death animation lays the body down; a thrown body slides away over this time.
  float fallDuration = 0.7f;  // s

  Event<> deathEvent;       // raised once when it dies, before the game's additions
  Event<> healthBarShown;   // when it is hurt or first notices the player
  Event<> healthBarHidden;  // at death

  // `targetType` -1 is none. An attacker (may be null) provokes the animal, and at death the body
  // is thrown away from it by `ragdollForce`. `critical` only changes how callers show the number.
  void damage(int amount, int targetType, Transform* attacker, float ragdollForce, bool critical);
  // The same as damage(amount, -1, nullptr, 0, false); the name "TakeDamage" is its operation.
  void takeDamage(int amount);

  bool isDead() const { return state_ == WildState::Dead; }
  WildState state() const { return state_; }
  float stamina() const { return stamina_; }  // 1 rested, 0 tired
  bool healthBarVisible() const { return healthBarVisible_; }
  int bitesLanded() const { return bitesLanded_; }

 protected:
  void awake() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  friend class WildlifeSystem;

  struct Senses {
    bool hasPlayer = false;
    bool sees = false;
    bool hears = false;
    float distance = 0;
    glm::vec3 toPlayer{0};
  };

  Senses sense() const;
  bool inLineOfSight(glm::vec3 player) const;
  void settleOnMesh();
  void enter(WildState next);
  void wander(const Senses& s);
  void alert(const Senses& s);
  void chase(const Senses& s);
  void attack(const Senses& s);
  void flee(const Senses& s);
  void reactTo(const Senses& s);
  bool planFlight(const Senses& s);
  void pickWanderTarget();
  void die(Transform* attacker, float ragdollForce);
  void fall();
  void runDeathAdditions();
  void showHealthBar();
  void hideHealthBar();
  void updateStamina(bool running);
  bool canWalk() const;    // has a navigation agent that is on the mesh
  bool badlyHurt() const;  // a fighter's cue to flee
  float runningSpeed() const;
  void setMoveSpeed(float speed);
  void faceToward(glm::vec3 direction);
  void updateAnimator();

  WildlifeSystem* system_ = nullptr;
  Ref<NavMeshAgent> nav_;
  Ref<Animator> animator_;
  WildState state_ = WildState::Wander;
  float stateTime_ = 0;
  float waitLeft_ = 0;    // wander: grazing before the next leg
  float replanLeft_ = 0;  // flee and chase: until the next destination
  float stamina_ = 1;
  bool tired_ = false;   // ran out; runs at tiredSpeed until fully rested again
  float biteTimer_ = 0;  // s since the last bite
  int bitesLanded_ = 0;
  bool healthBarVisible_ = false;
  bool provoked_ = false;  // hurt since it last calmed down
  glm::vec3 home_{0};
  glm::vec3 fallFrom_{0};
  glm::vec3 fallOffset_{0};
  float fallTime_ = -1;
};

}  // namespace prowl
