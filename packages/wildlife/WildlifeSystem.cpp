// The wildlife service: player registration, the player's measured speed, the live agents.
#include "packages/wildlife/WildlifeSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "packages/wildlife/WildAgent.h"

namespace prowl {

namespace {
constexpr float kTeleportSpeed = 40;  // m/s; faster than any animal runs
}  // namespace

WildlifeSystem* WildlifeSystem::of(Engine& engine) { return engine.system<WildlifeSystem>(); }

void WildlifeSystem::registerPlayer(PlayerHealthTarget& health, Transform& body) {
  std::erase_if(players_, [&](const Player& p) { return p.health == &health; });
  players_.push_back({&health, Ref<Transform>(&body)});
}

void WildlifeSystem::unregisterPlayer(const PlayerHealthTarget& health) {
  std::erase_if(players_, [&](const Player& p) { return p.health == &health; });
}

const WildlifeSystem::Player* WildlifeSystem::current() const {
  // A body destroyed without its health unregistering (a bug elsewhere) must not be bitten.
  for (auto it = players_.rbegin(); it != players_.rend(); ++it)
    if (it->body) return &*it;
  return nullptr;
}

PlayerHealthTarget* WildlifeSystem::player() const {
  const Player* p = current();
  return p ? p->health : nullptr;
}

Transform* WildlifeSystem::playerBody() const {
  const Player* p = current();
  return p ? p->body.get() : nullptr;
}

void WildlifeSystem::advance(Engine& engine) {
  Transform* body = playerBody();
  if (!body) {
    measured_ = nullptr;
    playerSpeed_ = 0;
    return;
  }
  const glm::vec3 pos = body->position();
  const float dt = engine.time().deltaTime;
  if (measured_ != body) {
    playerSpeed_ = 0;  // a new player has no speed yet
  } else if (dt > 0) {
    const glm::vec3 d = pos - lastPosition_;
    playerSpeed_ = glm::length(glm::vec3(d.x, 0, d.z)) / dt;
    if (playerSpeed_ > kTeleportSpeed) playerSpeed_ = 0;  // placed somewhere, not running there
  }
  measured_ = body;
  lastPosition_ = pos;
}

void WildlifeSystem::sceneUnloading(Engine&, Scene&) {
  measured_ = nullptr;
  playerSpeed_ = 0;
}

void WildlifeSystem::add(WildAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void WildlifeSystem::remove(WildAgent& agent) { std::erase(agents_, &agent); }

}  // namespace prowl
