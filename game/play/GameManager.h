// The gameplay controller of the "GamePlay" scene: sets up the chosen mode, reveals the player and
// the animals, counts kills and coins, runs feeding, completion and failure, pause and navigation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/play/Level_Info.h"
#include "packages/vcam/NoiseProfile.h"

namespace prowl {

class Animator;
class CameraNoise;
class CanvasGroup;
class ParticleSystem;
class PlayerHealth;
class Slider;
class Store;
class Text;
class VirtualCamera;
struct AsyncLoad;

class GameManager : public Behaviour {
 public:
  static void describe(TypeBuilder<GameManager>& t);

  static inline Ref<GameManager> instance;

  // Level content.
  std::vector<Level_Info> levels;
  Ref<GameObject> FreeModeLevels;               // each direct child is one animal to hunt in free mode
  std::vector<Ref<GameObject>> specialEnemies;  // entries 0..3 serve modes 3..6
  Ref<GameObject> spawnpoints;

  // Player and companion.
  Ref<GameObject> player;        // first child: the model; second child: the feeding effect
  std::vector<Color> playermat;  // the model's coat per roster animal
  // The model per roster animal (assets/models), parallel to playermat; empty keeps the scene's.
  std::vector<std::string> playermodels;
  Ref<GameObject> coplayer;
  // Where the companion appears, in the player's own axes: within its follow distance, or it never
  // starts to follow, and beside the cat rather than behind it, where it would stand between the
  // follow camera and the cat (it copies the player's steering, so it keeps that place). It is set
  // down on the ground below that point.
  glm::vec3 coplayerOffset{2.5f, 0, 0.5f};
  Ref<Animator> anim;

  // Cameras.
  Ref<GameObject> maincam;
  Ref<GameObject> Eatingvcam;
  Ref<GameObject> VictoryVcam;
  Ref<GameObject> DeathVcam;
  std::optional<NoiseProfile> Eating_noiseprofile;  // the feeding camera's shake

  // Interface.
  Ref<GameObject> touchpad;
  Ref<GameObject> ObjectivePanel;
  Ref<GameObject> GamePlayPanel;
  Ref<CanvasGroup> minimap;
  Ref<GameObject> RenderAnimalPanel;
  Ref<Text> totalanimalcount;
  Ref<Text> Deadanimalcount;
  Ref<Text> cointext;
  Ref<Text> LevelNoText;  // its parent is the level badge
  Ref<Slider> volumeslider;
  Ref<GameObject> enemykilledmsg;
  Ref<Slider> EatingSlider;
  Ref<GameObject> levelCompletedPanel, levelcomletedImage, LevelFailedPanel, levelfailImage, RateUsPanel;
  Ref<Text> levelBonusText, levelScoreText, FinalScoretext;
  Ref<Text> lostCoinsText;  // the failure panel's count of the coins the hunt loses
  Ref<GameObject> NextButtonUI, HomeUIbutton, RestartUIbutton;
  Ref<GameObject> freeRestartUI, freeHomeUi;
  Ref<GameObject> PausePanel, loadingPanel;
  Ref<Slider> loadingSlider;
  Ref<Text> LoadingText;

  // Sound and effects.
  Ref<GameObject> bgSound;
  Ref<GameObject> EatingSound;
  Ref<ParticleSystem> _circleparticles;        // the target ring, a live copy of circleParticles
  Ref<ParticleSystem> enemyDeathEffectPrefab;  // a template object of the scene
  Ref<ParticleSystem> enemyDeathEffect;        // its live copy
  Ref<Transform> starsource, startarget;

  // State.
  int totalanimal = 0;
  int dead = 0;
  int alive = 0;
  bool isGameStarted = false;
  bool isGamePaused = false;
  bool isLevelCompleted = false;
  bool isLevelFailed = false;

  // Overrides set in the scene.
  bool missionMode = false;
  bool freemode = false;
  bool testing = false;
  int testinglevel = 0;
  int testingplayer = 0;

  // Set-up.
  void StartGame();
  void Selectmodelevels();
  void DisableLevelEnemies();
  void EnableLevelEnemies();
  void SpawnPlayer();
  Sequence EnablePlayer();
  void SpawnCoplayer();
  void SelectSpecialAnimal(int num);
  Transform* RandomSpawnPoint();
  void ObjectiveOkButton();
  // Back on the objective: the pause panel over it, and resume brings the objective back.
  void ObjectivePauseFunction();
  void AnimalRendererBack();
  void ShowGamePlayPanel();
  void HideGamePlayPanel();

  // Kills, feeding and completion.
  void EnemykilledMsgFunction();
  // A herd animal the player bit to death: a feeding and its heal, without coins or a count.
  void FeedOnHerdKill();
  // `counted`: the kill counts toward the level, so the end of its feeding may complete it.
  Sequence WaitforEnemydeath(bool counted = true);
  // Feedings begun and ended so far; they all last as long, so they end in the order they began.
  int feedingsBegun() const { return feedingsBegun_; }
  int feedingsEnded() const { return feedingsEnded_; }
  void StartEating();
  void StopEating();
  void LevelCompletedFunction();
  Sequence WaitForCutScene();
  Sequence WaitLevelComplete();

  // Pause, navigation and loading.
  void PauseButtonFunction();
  void ResumeButtonFunction();
  void SetVolume(float vol);
  void RestartButtonFunction();
  void NextButtonFunction();
  void HomeButtonFunction();
  void OpenUrl(std::string url);
  Sequence WaitForLoading(std::string levelname);

  // Failure.
  void LevelFailedFunction();
  Sequence Waitforlevelfail();

  // Read-outs for the scene's own displays, automation and tests.
  int mode() const { return modeno; }
  int level() const { return currentLevel; }
  int roster() const { return currentPlayer; }
  int levelEarning() const { return earning; }
  int levelBonus() const { return bonus; }
  int newBalance() const { return totalearning; }
  bool pausedOverObjective() const { return pausedOverObjective_; }

  // Mission levels the next-level button advances through.
  static constexpr int kLastLevel = 20;
  static constexpr int kCoinsPerKill = 200;
  static constexpr float kRevealDelay = 1.1f;

  // The loading bar's value for a load progress of 0..1: the data-ready 0.9 fills the 0..100 bar.
  static float loadingBarValue(float progress);

 protected:
  void awake() override;
  void onStart() override;

 private:
  Store& store() const;
  bool startedHere() const;
  int ChooseMissionOne();
  void setMinimapAlpha(float alpha);
  void showNumber(const Ref<Text>& label, int number);
  // A results counter: a text tween to " " and the number, scrambling digits on its way.
  void countTo(const Ref<Text>& label, int number, float duration);
  void clickSound();
  void showInterstitial();
  bool leaving() const;
  Sequence HideKillMessage();
  void resumeToObjective();
  GameObject* feedingEffect() const;

  Ref<PlayerHealth> playerhealth;
  Ref<GameObject> playercam;
  Ref<VirtualCamera> Vcam;
  Ref<CameraNoise> perlin;
  Ref<ParticleSystem> circleParticles;  // a template object of the scene

  int modeno = 0;
  int currentLevel = 0;
  int currentPlayer = 0;
  int earning = 0;
  int bonus = 0;
  int totalearning = 0;
  int feedingsBegun_ = 0;
  int feedingsEnded_ = 0;
  bool openedAtLaunch_ = false;
  bool pausedOverObjective_ = false;
  std::shared_ptr<AsyncLoad> loading_;
  SequenceHandle killMessage_;
};

}  // namespace prowl
