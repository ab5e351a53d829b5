// One hunt played as a person would: find the animals the minimap shows, run them down with the
// stick relative to the camera, bite in reach, take the fighters on one at a time (drawing one away
// from the others), feed on prey when hurt and keep out of reach when low, until the level ends.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace prowl {

class AutomationClient;

struct HuntOutcome {
  bool completed = false;
  bool failed = false;
  int kills = 0;
  int feedings = 0;
};

class HuntPilot {
 public:
  explicit HuntPilot(AutomationClient& client) : client_(client) {}

  // Plays until the level is completed or failed, or maxSeconds of game time have passed.
  HuntOutcome run(double maxSeconds);

 private:
  struct Animal {
    std::string path;
    glm::vec3 position{0};
    std::string kind;
    float health = 0;
    bool engaged = false;  // charging or fighting the player
    float noticeRadius = 0;
    float distance = 0;  // from the player
    bool fighter() const { return kind != "Prey"; }
  };

  std::vector<Animal> liveAnimals(glm::vec3 from);
  const Animal* choose(const std::vector<Animal>& animals, float hp) const;
  // The fighters coming at the player, nearest first.
  static std::vector<const Animal*> engagedFighters(const std::vector<Animal>& animals, float within);
  // Holds the stick so the player runs along the world direction (x, z), as the camera sees it.
  void steer(glm::vec3 direction);
  void stop();
  void sprint(bool on);
  float health();
  void attack(float distance);
  void unstick(glm::vec3 at);
  void report(HuntOutcome& outcome);

  AutomationClient& client_;
  std::string manager_;
  std::string camera_;
  bool sprinting_ = false;
  glm::vec3 lastPosition_{0};
  int stuckChecks_ = 0;
  int reportedDead_ = 0;
  bool eating_ = false;
  bool drawingAway_ = false;
  double drawStarted_ = 0;
  double lastDraw_ = -100;
  double noDrawUntil_ = 0;  // game time
  int lastBalance_ = 0;
};

}  // namespace prowl
