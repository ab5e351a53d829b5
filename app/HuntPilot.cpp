// The autopilot's hunt.
#include "HuntPilot.h"

#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <limits>

#include "AutomationClient.h"

namespace prowl {
namespace {

constexpr const char* kPlayer = "/Player";
constexpr int kThinkFrames = 6;        // a decision every tenth of a second
constexpr float kBiteReach = 3.0f;     // inside the bite's 4 m ray, with room for the turn
constexpr float kSprintBeyond = 2.0f;  // a person holds sprint right up to the bite
constexpr float kLowHealth = 35.0f;
constexpr float kSafeDistance = 14.0f;  // 6 m more before a retreat ends

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

std::vector<HuntPilot::Animal> HuntPilot::liveAnimals() {
  std::vector<Animal> animals;
  for (const auto& path : client_.find({{"component", "MinimapItem"}})) {
    if (!client_.active(path)) continue;
    const auto health = client_.field(path, "WildAgent", "health");
    if (!health.is_number() || health.get<float>() <= 0) continue;
    auto at = client_.position(path);
    if (!at) continue;
    const auto kind = client_.field(path, "WildAgent", "kind");
    animals.push_back({path, *at, kind.is_string() ? kind.get<std::string>() : "Prey", health.get<float>()});
  }
  return animals;
}

const HuntPilot::Animal* HuntPilot::choose(const std::vector<Animal>& animals, glm::vec3 from, bool hurt) const {
  // Hurt, the prey comes first: feeding on it heals, and the ones that fight back can wait.
  const Animal* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const auto& a : animals) {
    float score = flatDistance(a.position, from);
    if (hurt && a.kind != "Prey") score += 1000;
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
}

void HuntPilot::stop() {
  client_.axis("Horizontal", 0);
  client_.axis("Vertical", 0);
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
    if (!at || eating_) {
      stop();
      client_.frames(kThinkFrames);
      continue;
    }
    const std::vector<Animal> animals = liveAnimals();
    const float hp = health();
    const Animal* prey = choose(animals, *at, hp < kLowHealth);
    if (!prey) {
      stop();
      client_.frames(kThinkFrames);
      continue;
    }
    const float distance = flatDistance(prey->position, *at);
    // Low on health with prey still about: keep out of the fighters' reach while going for it. With
    // only fighters left there is nothing to feed on, so it fights on.
    const bool hurt = hp < kLowHealth;
    const Animal* threat = nullptr;
    if (hurt && prey->kind == "Prey")
      for (const auto& a : animals)
        if (a.kind != "Prey" && flatDistance(a.position, *at) < kSafeDistance + (retreating ? 6.0f : 0.0f)) threat = &a;
    if (hurt && prey->kind != "Prey" && !fightingOn) {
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
    client_.frames(kThinkFrames);
  }
  stop();
  report(outcome);
  return outcome;
}

}  // namespace prowl
