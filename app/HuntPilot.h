// One hunt played as a person would: find the animals the minimap shows, run them down with the
// stick relative to the camera, bite in reach, back off when low on health, until the level ends.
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
  };

  std::vector<Animal> liveAnimals();
  const Animal* choose(const std::vector<Animal>& animals, glm::vec3 from, bool hurt) const;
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
  int lastBalance_ = 0;
};

}  // namespace prowl
