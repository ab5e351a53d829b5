// The wildlife service of one engine: the player that the hunted animals sense and bite (see
// PlayerHealthTarget.h), the player's speed for hearing, and the live agents.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace prowl {

class PlayerHealthTarget;
class Transform;
class WildAgent;

class WildlifeSystem : public EngineSystem {
 public:
  // Null when the package is not installed.
  static WildlifeSystem* of(Engine& engine);

  int order() const override { return systemOrder::Wildlife; }
  void attach(Engine& engine) override { engine_ = &engine; }
  void advance(Engine& engine) override;
  void sceneUnloading(Engine& engine, Scene& scene) override;

  // The game's player health, with the body the animals see. Registering again moves it to the
  // top; the most recent registration that is still there is the player.
  void registerPlayer(PlayerHealthTarget& health, Transform& body);
  void unregisterPlayer(const PlayerHealthTarget& health);

  // Null without a registered player whose body still exists.
  PlayerHealthTarget* player() const;
  Transform* playerBody() const;
  // Horizontal speed of the player's body over the last frame, m/s.
  float playerSpeed() const { return playerSpeed_; }

  void add(WildAgent& agent);
  void remove(WildAgent& agent);
  const std::vector<WildAgent*>& agents() const { return agents_; }

 private:
  struct Player {
    PlayerHealthTarget* health;
    Ref<Transform> body;
  };
  const Player* current() const;

  Engine* engine_ = nullptr;
  std::vector<Player> players_;
  std::vector<WildAgent*> agents_;
  glm::vec3 lastPosition_{0};
  const Transform* measured_ = nullptr;
  float playerSpeed_ = 0;
};

}  // namespace prowl
