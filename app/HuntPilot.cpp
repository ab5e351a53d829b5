// The autopilot's hunt.
#include "HuntPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <limits>
#include <numbers>

#include "AutomationClient.h"

namespace prowl {
namespace {

constexpr const char* kPlayer = "/Player";
constexpr double kThinkSeconds = 0.1;  // a decision every tenth of a second
constexpr float kBiteReach = 3.0f;     // inside the bite's 4 m ray, with room for the turn
constexpr float kSprintBeyond = 2.0f;  // a person holds sprint right up to the bite
constexpr float kLowHealth = 35.0f;
constexpr float kHealthyHealth = 80.0f;       // above this a feeding's heal would mostly be wasted
constexpr float kViewTurnRate = 1.5f;         // degrees per second of view turn per degree off the run
constexpr float kMaxViewTurn = 150.0f;        // degrees per second, a brisk swipe
constexpr float kSavePreyFor = 60.0f;         // m a healthy cat would rather go to a fighter
constexpr float kCrowdDistance = 16.0f;       // fighters this close and coming count as a crowd
constexpr double kDrawAwaySeconds = 6.0;      // a run long enough for a charger to tire and give up
constexpr double kDrawGap = 4.0;              // s between two runs from a crowd that make them one
constexpr double kFightBeforeDrawing = 8.0;   // s of fighting before running from a crowd again
constexpr float kFeedingSafeDistance = 7.0f;  // a fighter nearer than this is worth leaving the kill for
constexpr float kSafeDistance = 14.0f;        // 6 m more before a retreat ends

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

std::vector<HuntPilot::Animal> HuntPilot::liveAnimals(glm::vec3 from) {
  std::vector<Animal> animals;
  for (const auto& path : client_.find({{"component", "MinimapItem"}})) {
    if (!client_.active(path)) continue;
    const auto health = client_.field(path, "WildAgent", "health");
    if (!health.is_number() || health.get<float>() <= 0) continue;
    auto at = client_.position(path);
    if (!at) continue;
    Animal a;
    a.path = path;
    a.position = *at;
    a.health = health.get<float>();
    a.distance = flatDistance(*at, from);
    const auto kind = client_.field(path, "WildAgent", "kind");
    a.kind = kind.is_string() ? kind.get<std::string>() : "Prey";
    if (a.fighter()) {
      // What a person sees: the animal running at them or squaring up, and how far off it looks up.
      const auto state = client_.field(path, "WildAgent", "state");
      a.engaged = state == "Chase" || state == "Attack" || state == "Alert";
      const auto radius = client_.field(path, "WildAgent", "detectionRadius");
      a.noticeRadius = radius.is_number() ? radius.get<float>() : 20.0f;
    }
    animals.push_back(a);
  }
  return animals;
}

std::vector<const HuntPilot::Animal*> HuntPilot::engagedFighters(const std::vector<Animal>& animals, float within) {
  std::vector<const Animal*> out;
  for (const auto& a : animals)
    if (a.fighter() && a.engaged && a.distance < within) out.push_back(&a);
  std::sort(out.begin(), out.end(), [](const Animal* x, const Animal* y) { return x->distance < y->distance; });
  return out;
}

const HuntPilot::Animal* HuntPilot::choose(const std::vector<Animal>& animals, float hp) const {
  // One fighter at a time: the one already coming first; then one standing clear of the others (a
  // fighter with others in sight of it would bring them along); prey when hurt, since feeding on it
  // heals, and last when healthy, where the heal would be wasted.
  const bool hurt = hp < kLowHealth;
  const Animal* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const auto& a : animals) {
    float score = a.distance;
    if (a.fighter()) {
      if (hurt) score += 1000;
      if (a.engaged) {
        score -= 30;
      } else {
        for (const auto& other : animals)
          if (&other != &a && other.fighter() && flatDistance(other.position, a.position) < other.noticeRadius + 4)
            score += 25;
      }
    } else if (hp > kHealthyHealth) {
      score += kSavePreyFor;
    }
    if (score < bestScore) bestScore = score, best = &a;
  }
  return best;
}

void HuntPilot::steer(glm::vec3 direction) {
  const auto look = client_.forward(camera_);
  if (!look || glm::length(glm::vec2(direction.x, direction.z)) < 1e-4f) return stop();
  // The controller turns the stick by the camera's yaw; undo that yaw here.
  const float wanted = std::atan2(direction.x, direction.z);
  const float yaw = std::atan2(look->x, look->z);
  client_.axis("Horizontal", std::sin(wanted - yaw));
  client_.axis("Vertical", std::cos(wanted - yaw));
  // And turns the view after the run, as a person does, so a watcher sees where the cat is going
  // rather than its face running at the camera.
  const float off = std::remainder(wanted - yaw, 2.0f * std::numbers::pi_v<float>);
  client_.axis("Mouse X", std::clamp(glm::degrees(off) * kViewTurnRate, -kMaxViewTurn, kMaxViewTurn));
}

void HuntPilot::stop() {
  client_.axis("Horizontal", 0);
  client_.axis("Vertical", 0);
  client_.axis("Mouse X", 0);
  sprint(false);
}

void HuntPilot::sprint(bool on) {
  if (on == sprinting_) return;
  client_.key("LeftShift", on ? "down" : "up");
  sprinting_ = on;
}

float HuntPilot::health() {
  const auto h = client_.field(kPlayer, "PlayerHealth", "CurrentHealth");
  return h.is_number() ? h.get<float>() : 100.0f;
}

void HuntPilot::attack(float distance) {
  if (distance > kBiteReach) return;
  sprint(false);
  // The special attack when its button is charged, the plain bite otherwise.
  const auto charged = client_.field(kPlayer, "CheetahController", "isFilled");
  client_.key(charged.is_boolean() && charged.get<bool>() ? "P" : "F", "tap");
}

void HuntPilot::unstick(glm::vec3 at) {
  if (flatDistance(at, lastPosition_) > 0.5f) {
    stuckChecks_ = 0;
    lastPosition_ = at;
    return;
  }
  if (++stuckChecks_ < 15) return;  // 1.5 s without getting anywhere: hop and side-step
  stuckChecks_ = 0;
  client_.key("Space", "tap");
  client_.axis("Horizontal", 1);
  client_.frames(20);
}

void HuntPilot::report(HuntOutcome& outcome) {
  const auto dead = client_.field(manager_, "GameManager", "dead");
  const int nowDead = dead.is_number() ? dead.get<int>() : reportedDead_;
  const auto total = client_.field(manager_, "GameManager", "totalanimal");
  for (; reportedDead_ < nowDead; ++reportedDead_) {
    ++outcome.kills;
    client_.say("kill " + std::to_string(reportedDead_ + 1) + " of " +
                std::to_string(total.is_number() ? total.get<int>() : 0));
  }
  // The feeding bar fills while the player eats.
  const auto eatingBar = client_.find({{"name", "FeedingBar"}});
  const bool eatingNow = !eatingBar.empty() && client_.active(eatingBar.front() + "/Bar");
  if (eatingNow && !eating_) {
    ++outcome.feedings;
    char line[96];
    std::snprintf(line, sizeof line, "feeding on the kill (health %.0f)", health());
    client_.say(line);
  }
  eating_ = eatingNow;
}

HuntOutcome HuntPilot::run(double maxSeconds) {
  HuntOutcome outcome;
  const auto managers = client_.find({{"component", "GameManager"}});
  const auto cameras = client_.find({{"tag", "MainCamera"}});
  if (managers.empty() || cameras.empty()) {
    client_.say("no hunt to play in this scene");
    return outcome;
  }
  manager_ = managers.front();
  camera_ = cameras.front();
  const auto deadAtStart = client_.field(manager_, "GameManager", "dead");
  reportedDead_ = deadAtStart.is_number() ? deadAtStart.get<int>() : 0;
  const double until = client_.gameTime() + maxSeconds;
  bool retreating = false;
  bool fightingOn = false;
  while (!client_.interrupted() && client_.gameTime() < until) {
    report(outcome);
    if (client_.field(manager_, "GameManager", "isLevelCompleted") == true) {
      outcome.completed = true;
      break;
    }
    if (client_.field(manager_, "GameManager", "isLevelFailed") == true) {
      outcome.failed = true;
      break;
    }
    const auto at = client_.position(kPlayer);
    if (!at) {
      stop();
      client_.play(kThinkSeconds);
      continue;
    }
    const std::vector<Animal> animals = liveAnimals(*at);
    const std::vector<const Animal*> coming = engagedFighters(animals, kCrowdDistance);
    const float hp = health();
    // Feeding heals on its own clock: the cat may step away from a fighter and still be fed.
    if (eating_ && (coming.empty() || coming.front()->distance > kFeedingSafeDistance)) {
      stop();
      client_.play(kThinkSeconds);
      continue;
    }
    // Two or more at once: run from the others so the nearest one follows alone (the slower give
    // up once they tire), then turn on it. Runs that follow each other closely are one run; a crowd
    // that keeps together through a long one is fought rather than run from for ever (and may be
    // run from again later).
    const double now = client_.gameTime();
    if (now - drawStarted_ > kDrawAwaySeconds && now - lastDraw_ < kDrawGap) {
      client_.say("they keep together: turning to fight the nearest");
      noDrawUntil_ = now + kFightBeforeDrawing;
      lastDraw_ = -kDrawGap;
    }
    if (now >= noDrawUntil_ && coming.size() >= 2 &&
        coming[1]->distance < kCrowdDistance * (drawingAway_ ? 1.0f : 0.6f)) {
      if (now - lastDraw_ >= kDrawGap) {
        client_.say("two fighters at once: drawing one away from the other");
        drawStarted_ = now;
      }
      drawingAway_ = true;
      lastDraw_ = now;
      glm::vec3 away{0};
      for (std::size_t i = 1; i < coming.size(); ++i) away += glm::normalize(*at - coming[i]->position);
      steer(away);
      sprint(true);
      unstick(*at);
      client_.play(kThinkSeconds);
      continue;
    }
    drawingAway_ = false;
    if (eating_) {
      // Fed or not, keep clear of the one fighter coming while the feeding runs.
      steer(*at - coming.front()->position);
      sprint(true);
      client_.play(kThinkSeconds);
      continue;
    }
    const Animal* prey = choose(animals, hp);
    if (!prey) {
      stop();
      client_.play(kThinkSeconds);
      continue;
    }
    const float distance = prey->distance;
    // Low on health with prey still about: keep out of the fighters' reach while going for it. With
    // only fighters left there is nothing to feed on, so it fights on.
    const bool hurt = hp < kLowHealth;
    const Animal* threat = nullptr;
    if (hurt && !prey->fighter())
      for (const auto& a : animals)
        if (a.fighter() && a.distance < kSafeDistance + (retreating ? 6.0f : 0.0f)) threat = &a;
    if (hurt && prey->fighter() && !fightingOn) {
      client_.say("low on health (" + std::to_string(int(hp)) + ") and only fighters left: fighting on");
      fightingOn = true;
    }
    if (threat) {
      if (!retreating) client_.say("low on health (" + std::to_string(int(hp)) + "): keeping out of reach");
      retreating = true;
      steer(glm::normalize(*at - threat->position) * 2.0f + glm::normalize(prey->position - *at));
      sprint(true);
    } else {
      retreating = false;
      steer(prey->position - *at);
      sprint(distance > kSprintBeyond);
      attack(distance);
    }
    unstick(*at);
    client_.play(kThinkSeconds);
  }
  stop();
  report(outcome);
  return outcome;
}

}  // namespace prowl
