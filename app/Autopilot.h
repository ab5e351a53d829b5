// The demo autopilot: plays the game through the automation layer's own input (clicks, keys,
// axes) from a fresh install through the menus into missions, and prints what happens.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AutomationClient.h"

namespace prowl {

class Automation;

class Autopilot {
 public:
  Autopilot(Automation& automation, std::ostream& out) : client_(automation, out) {}

  // A person took over (attract mode in the window): every later step is skipped.
  void setInterrupted(std::function<bool()> interrupted) { client_.setInterrupted(std::move(interrupted)); }

  // Plays `missions` missions in a row; false when a step did not go as expected.
  bool run(int missions);

 private:
  bool acceptTerms();
  bool reachMainMenu();
  bool startMission(int level);
  // Completed or not; nothing when the menus did not go as expected.
  std::optional<bool> playMission(int level);
  bool goHome();
  void buyNextAnimal();
  void summary();

  AutomationClient client_;
  struct Entry {
    int level;
    bool completed;
    int kills;
    int feedings;
    int coins;
    long peakKb;
  };
  std::vector<Entry> played_;
};

}  // namespace prowl
