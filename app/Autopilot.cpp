// The demo autopilot.
#include "Autopilot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "HuntPilot.h"

namespace prowl {
namespace {

constexpr int kMenuFrames = 600;           // 10 s for a screen to come up
constexpr double kMissionSeconds = 240.0;  // a mission the autopilot cannot finish in 4 min is given up
constexpr const char* kBalanceKey = "TotalEarning";
constexpr int kLevels = 20;

// The process's peak resident memory since the last reset, from the kernel's own count.
long peakMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Starts a new peak, so each mission's own is seen (not the run's so far).
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

bool Autopilot::acceptTerms() {
  client_.frames(1);
  if (client_.active("/ConsentUI/TermsDialog")) {
    client_.say("first launch: the terms of service dialog is shown; accepting");
    client_.press({"Accept"});
  } else {
    client_.say("terms already accepted on an earlier launch");
  }
  return true;
}

bool Autopilot::reachMainMenu() {
  if (!client_.stepUntil("the main menu", 3 * kMenuFrames,
                         [this] { return client_.scene() == "MainMenu" && client_.active("/Canvas/MainMenuPanel"); }))
    return false;
  client_.say("main menu; balance " + std::to_string(client_.prefInt(kBalanceKey)));
  return true;
}

bool Autopilot::startMission(int level) {
  // Play, then through the roster (when it is there) to the mode, mission mode, the level: each
  // press waits for the screen it opens.
  const std::string levelButton = "Level" + std::to_string(level);
  const std::vector<std::vector<std::string>> path = {
      {"PlayButton"}, {"MissionModeButton", "SelectButton", "ContinueButton"}, {levelButton, "MissionModeButton"}};
  std::string last;
  for (const auto& names : path) {
    const auto pressed = client_.pressWhenShown(names, kMenuFrames);
    if (!pressed) return false;
    client_.say("pressed " + *pressed);
    last = *pressed;
    client_.stepUntil("the next screen", kMenuFrames, [&] { return !client_.active(last); });
  }
  if (last.find(levelButton) == std::string::npos) {
    const auto pressed = client_.pressWhenShown({levelButton}, kMenuFrames);
    if (!pressed) return false;
    client_.say("pressed " + *pressed);
  }
  if (!client_.stepUntil("the hunt", 3 * kMenuFrames, [this] { return client_.scene() == "GamePlay"; })) return false;
  // The objective is read once the scene has set itself up behind the loading screen.
  client_.stepUntil("the loading screen to go", kMenuFrames,
                    [this] { return !client_.active("/Canvas/LoadingPanel"); });
  client_.frames(30);
  if (!client_.pressWhenShown({"ObjectivePanel/OkButton"}, kMenuFrames)) return false;
  client_.say("mission " + std::to_string(level) + ": objective read, the hunt starts");
  return true;
}

std::optional<bool> Autopilot::playMission(int level) {
  const int balanceBefore = client_.prefInt(kBalanceKey);
  resetPeakMemory();
  if (!startMission(level)) return std::nullopt;
  HuntOutcome outcome = HuntPilot(client_).run(kMissionSeconds);
  if (client_.interrupted()) return std::nullopt;
  if (outcome.completed) {
    client_.say("mission " + std::to_string(level) + " completed");
    client_.frames(240);  // the coin count-up on the results panel
  } else {
    client_.say(outcome.failed ? "mission " + std::to_string(level) + " failed"
                               : "mission " + std::to_string(level) + " given up");
  }
  if (!goHome()) return std::nullopt;
  const int coins = client_.prefInt(kBalanceKey) - balanceBefore;
  const long peakKb = peakMemoryKb();
  client_.say("stored balance " + std::to_string(client_.prefInt(kBalanceKey)) + " (" + (coins >= 0 ? "+" : "") +
              std::to_string(coins) + "); peak memory " + std::to_string(peakKb / 1024) + " MB");
  played_.push_back({level, outcome.completed, outcome.kills, outcome.feedings, coins, peakKb});
  return outcome.completed;
}

bool Autopilot::goHome() {
  if (client_.scene() == "GamePlay" && !client_.pressWhenShown({"HomeButton", "FreeHomeButton"}, 2 * kMenuFrames)) {
    // Given up mid-hunt: home through the pause panel.
    client_.pressWhenShown({"PauseButton"}, kMenuFrames);
    client_.pressWhenShown({"PausePanel/Box/HomeButton", "HomeButton"}, kMenuFrames);
  }
  return reachMainMenu();
}

void Autopilot::buyNextAnimal() {
  // The roster: walk it until an animal can be bought with the balance, buy it, come back.
  if (!client_.pressWhenShown({"PlayButton"}, kMenuFrames)) return;
  client_.frames(60);
  for (int i = 0; i < 8 && !client_.interrupted(); ++i) {
    const int before = client_.prefInt(kBalanceKey);
    if (client_.press({"BuyButton"})) {
      client_.frames(10);
      const int spent = before - client_.prefInt(kBalanceKey);
      if (spent > 0) {
        client_.say("bought an animal for " + std::to_string(spent) + " coins; balance now " +
                    std::to_string(client_.prefInt(kBalanceKey)));
        client_.press({"PurchaseSuccessPanel/Box/CloseButton"});
      } else {
        client_.say("not enough coins for the next animal yet");
        client_.press({"InsufficientCashPanel/Box/OkButton"});
      }
      client_.frames(30);
      break;
    }
    if (!client_.press({"RightButton", "NextAnimalButton"})) break;
    client_.frames(20);
  }
  client_.pressWhenShown({"AnimalSelectionPanel/BackButton", "BackButton"}, kMenuFrames);
  reachMainMenu();
}

void Autopilot::summary() {
  client_.say("timeline:");
  for (const auto& e : played_) {
    char line[192];
    std::snprintf(line, sizeof line, "  mission %d: %s, %d kills, %d feedings, %+d coins, peak memory %ld kB", e.level,
                  e.completed ? "completed" : "not completed", e.kills, e.feedings, e.coins, e.peakKb);
    client_.say(line);
  }
  client_.say("stored balance " + std::to_string(client_.prefInt(kBalanceKey)));
}

bool Autopilot::run(int missions) {
  client_.say("autopilot starts");
  bool ok = acceptTerms() && reachMainMenu();
  // The highest level open so far (as a returning player goes on where they left off), then the
  // next after a completed one (round the 20 again after the last), the same after a failure, as a
  // person would retry it.
  int level = std::clamp(client_.prefInt("UnlockedLevel"), 1, kLevels);
  for (int played = 0; ok && played < missions; ++played) {
    const std::optional<bool> completed = playMission(level);
    ok = completed.has_value();
    if (ok && *completed) {
      level = level % kLevels + 1;
      if (ok) buyNextAnimal();
    }
  }
  summary();
  client_.say(client_.quitting()      ? "the game is ending: autopilot stopped"
              : client_.interrupted() ? "a player took over"
              : ok                    ? "autopilot done"
                                      : "autopilot stopped early");
  return ok || client_.interrupted();
}

}  // namespace prowl
