// The gameplay controller: set-up and spawning, kills, feeding and completion, pause, navigation
// and loading, and the failure of a level.
#include "game/play/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/model/ModelRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsPluginScript.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/CoinsManager.h"
#include "game/play/PlayerHealth.h"
#include "game/play/PrefKeys.h"
#include "game/player/CheetahController.h"
#include "game/presentation/AudioScript.h"
#include "packages/consent/UrlOpener.h"
#include "packages/tween/TweenSystem.h"
#include "packages/vcam/CameraNoise.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

namespace {

// Carries one hunt from set-up to its results. onStart prepares the effects and cameras and calls
// StartGame, which picks mode, level and cat and stops time; ObjectiveOkButton lets time run and
// sets isGameStarted, which pausing, winning and losing all require. A counted kill starts a
// feeding, and a feeding that ends with no animal left leads to LevelCompletedFunction and its two
// result sequences. LevelFailedFunction leads to the failure panel instead, and isLevelCompleted
// and isLevelFailed shut each other out. The buttons that leave the hunt end in WaitForLoading.
constexpr float kKillMessageTime = 2.0f;
constexpr int kRatePromptEvery = 3;
// The loading bar runs 0..100; progress 0.9 means the data is ready, so it must read as full.
constexpr float kLoadingBarScale = 112.0f;

// Dereferences without a null test. The load check in describe covers the required references;
// playercam is not among them, so callers test it first.
void setActive(const Ref<GameObject>& object, bool active) { object->setActive(active); }

// The engine's default number format: whole values without a fraction.
std::string formatNumber(float v) {
  // 56 prints as "56" and 0.5 falls through to %g. The 1e9 bound keeps the cast within the range
  // of long long, and sends infinity to %g as well.
  if (v == std::floor(v) && std::abs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

void GameManager::describe(TypeBuilder<GameManager>& t) {
  using G = GameManager;
  t.name("GameManager");
  t.field("levels", &G::levels);
  t.field("FreeModeLevels", &G::FreeModeLevels);
  t.field("specialEnemies", &G::specialEnemies);
  t.field("spawnpoints", &G::spawnpoints);
  t.field("player", &G::player);
  t.field("playermat", &G::playermat);
  t.field("playermodels", &G::playermodels);
  t.field("coplayer", &G::coplayer);
  t.field("coplayerOffset", &G::coplayerOffset);
  t.state("anim", &G::anim);
  t.state("playerhealth", &G::playerhealth);
  t.state("playercam", &G::playercam);
  t.field("maincam", &G::maincam);
  t.field("Eatingvcam", &G::Eatingvcam);
  t.field("VictoryVcam", &G::VictoryVcam);
  t.field("DeathVcam", &G::DeathVcam);
  t.state("Vcam", &G::Vcam);
  t.state("perlin", &G::perlin);
  t.field("Eating_noiseprofile", &G::Eating_noiseprofile);
  t.field("touchpad", &G::touchpad);
  t.field("ObjectivePanel", &G::ObjectivePanel);
  t.field("GamePlayPanel", &G::GamePlayPanel);
  t.field("minimap", &G::minimap);
  t.field("RenderAnimalPanel", &G::RenderAnimalPanel);
  t.field("totalanimalcount", &G::totalanimalcount);
  t.field("Deadanimalcount", &G::Deadanimalcount);
  t.field("cointext", &G::cointext);
  t.field("LevelNoText", &G::LevelNoText);
  t.field("volumeslider", &G::volumeslider);
  t.field("enemykilledmsg", &G::enemykilledmsg);
  t.field("EatingSlider", &G::EatingSlider);
  t.field("levelCompletedPanel", &G::levelCompletedPanel);
  t.field("levelcomletedImage", &G::levelcomletedImage);
  t.field("LevelFailedPanel", &G::LevelFailedPanel);
  t.field("levelfailImage", &G::levelfailImage);
  t.field("RateUsPanel", &G::RateUsPanel);
  t.field("levelBonusText", &G::levelBonusText);
  t.field("lostCoinsText", &G::lostCoinsText);
  t.field("levelScoreText", &G::levelScoreText);
  t.field("FinalScoretext", &G::FinalScoretext);
  t.field("NextButtonUI", &G::NextButtonUI);
  t.field("HomeUIbutton", &G::HomeUIbutton);
  t.field("RestartUIbutton", &G::RestartUIbutton);
  t.field("freeRestartUI", &G::freeRestartUI);
  t.field("freeHomeUi", &G::freeHomeUi);
  t.field("PausePanel", &G::PausePanel);
  t.field("loadingPanel", &G::loadingPanel);
  t.field("loadingSlider", &G::loadingSlider);
  t.field("LoadingText", &G::LoadingText);
  t.field("bgSound", &G::bgSound);
  t.field("EatingSound", &G::EatingSound);
  t.field("circleParticles", &G::circleParticles);
  t.state("_circleparticles", &G::_circleparticles);
  t.field("enemyDeathEffectPrefab", &G::enemyDeathEffectPrefab);
  t.state("enemyDeathEffect", &G::enemyDeathEffect);
  t.field("starsource", &G::starsource);
  t.field("startarget", &G::startarget);
  t.state("modeno", &G::modeno);
  t.state("currentLevel", &G::currentLevel);
  t.state("currentPlayer", &G::currentPlayer);
  t.field("totalanimal", &G::totalanimal);
  t.field("dead", &G::dead);
  t.field("alive", &G::alive);
  t.state("earning", &G::earning);
  t.state("bonus", &G::bonus);
  t.state("totalearning", &G::totalearning);
  t.field("isGameStarted", &G::isGameStarted);
  t.field("isGamePaused", &G::isGamePaused);
  t.field("isLevelCompleted", &G::isLevelCompleted);
  t.field("isLevelFailed", &G::isLevelFailed);
  t.field("missionMode", &G::missionMode);
  t.field("freemode", &G::freemode);
  t.field("testing", &G::testing);
  t.field("testinglevel", &G::testinglevel);
  t.field("testingplayer", &G::testingplayer);

  t.op("StartGame", &G::StartGame);
  t.op("Selectmodelevels", &G::Selectmodelevels);
  t.op("DisableLevelEnemies", &G::DisableLevelEnemies);
  t.op("EnableLevelEnemies", &G::EnableLevelEnemies);
  t.op("SpawnPlayer", &G::SpawnPlayer);
  t.op("SpawnCoplayer", &G::SpawnCoplayer);
  t.op("SelectSpecialAnimal", &G::SelectSpecialAnimal);
  t.op("RandomSpawnPoint", &G::RandomSpawnPoint);
  t.op("ObjectiveOkButton", &G::ObjectiveOkButton);
  t.op("ObjectivePauseFunction", &G::ObjectivePauseFunction);
  t.op("AnimalRendererBack", &G::AnimalRendererBack);
  t.op("ShowGamePlayPanel", &G::ShowGamePlayPanel);
  t.op("HideGamePlayPanel", &G::HideGamePlayPanel);
  t.op("EnemykilledMsgFunction", &G::EnemykilledMsgFunction);
  t.op("FeedOnHerdKill", &G::FeedOnHerdKill);
  t.op("StartEating", &G::StartEating);
  t.op("StopEating", &G::StopEating);
  t.op("LevelCompletedFunction", &G::LevelCompletedFunction);
  t.op("PauseButtonFunction", &G::PauseButtonFunction);
  t.op("ResumeButtonFunction", &G::ResumeButtonFunction);
  t.op("SetVolume", &G::SetVolume);
  t.op("RestartButtonFunction", &G::RestartButtonFunction);
  t.op("NextButtonFunction", &G::NextButtonFunction);
  t.op("HomeButtonFunction", &G::HomeButtonFunction);
  t.op("OpenUrl", &G::OpenUrl);
  t.op("LevelFailedFunction", &G::LevelFailedFunction);

  // Every step of a level touches these; a scene without one is refused at load, by name.
  t.check([](G& gm, const ReadContext& where) {
    struct Need {
      const char* name;
      bool bound;
    };
    // Each name stands beside its test so that the failure can point at the unset field.
    // spawnpoints, circleParticles and enemyDeathEffectPrefab are left out because their users
    // test them first. A new reference that is used without a test belongs in this table.
    const Need needs[] = {
        {"FreeModeLevels", bool(gm.FreeModeLevels)},
        {"player", bool(gm.player)},
        {"coplayer", bool(gm.coplayer)},
        {"maincam", bool(gm.maincam)},
        {"Eatingvcam", bool(gm.Eatingvcam)},
        {"VictoryVcam", bool(gm.VictoryVcam)},
        {"DeathVcam", bool(gm.DeathVcam)},
        {"touchpad", bool(gm.touchpad)},
        {"ObjectivePanel", bool(gm.ObjectivePanel)},
        {"GamePlayPanel", bool(gm.GamePlayPanel)},
        {"minimap", bool(gm.minimap)},
        {"RenderAnimalPanel", bool(gm.RenderAnimalPanel)},
        {"totalanimalcount", bool(gm.totalanimalcount)},
        {"Deadanimalcount", bool(gm.Deadanimalcount)},
        {"cointext", bool(gm.cointext)},
        {"LevelNoText", bool(gm.LevelNoText)},
        {"volumeslider", bool(gm.volumeslider)},
        {"enemykilledmsg", bool(gm.enemykilledmsg)},
        {"EatingSlider", bool(gm.EatingSlider)},
        {"levelCompletedPanel", bool(gm.levelCompletedPanel)},
        {"levelcomletedImage", bool(gm.levelcomletedImage)},
        {"LevelFailedPanel", bool(gm.LevelFailedPanel)},
        {"levelfailImage", bool(gm.levelfailImage)},
        {"RateUsPanel", bool(gm.RateUsPanel)},
        {"levelBonusText", bool(gm.levelBonusText)},
        {"lostCoinsText", bool(gm.lostCoinsText)},
        {"levelScoreText", bool(gm.levelScoreText)},
        {"FinalScoretext", bool(gm.FinalScoretext)},
        {"NextButtonUI", bool(gm.NextButtonUI)},
        {"HomeUIbutton", bool(gm.HomeUIbutton)},
        {"RestartUIbutton", bool(gm.RestartUIbutton)},
        {"freeRestartUI", bool(gm.freeRestartUI)},
        {"freeHomeUi", bool(gm.freeHomeUi)},
        {"PausePanel", bool(gm.PausePanel)},
        {"loadingPanel", bool(gm.loadingPanel)},
        {"loadingSlider", bool(gm.loadingSlider)},
        {"LoadingText", bool(gm.LoadingText)},
        {"bgSound", bool(gm.bgSound)},
        {"EatingSound", bool(gm.EatingSound)},
        {"starsource", bool(gm.starsource)},
        {"startarget", bool(gm.startarget)},
    };
    for (const Need& n : needs)
      if (!n.bound) where.at(n.name).fail("a reference to an object of the scene");
    if (gm.levels.empty()) where.at("levels").fail("at least one level record (every mode starts at its spawn point)");
    // Every record is checked, not just the first: the stored level decides which one is used, and
    // EnablePlayer dereferences its spawn point in every mode.
    for (std::size_t i = 0; i < gm.levels.size(); ++i) {
      if (!gm.levels[i].spawnPoint) where.at("levels").at(i).at("spawnPoint").fail("a spawn point");
      if (!gm.levels[i].levelObject) where.at("levels").at(i).at("levelObject").fail("the level's area object");
    }
    // player and LevelNoText are dereferenced from here on, so the table has to be tested first.
    // The children are found by position: StartGame looks for the model under child 0 and
    // feedingEffect returns child 1, so reordering them in the scene breaks both.
    if (gm.player->transform().childCount() < 2)
      where.at("player").fail("a player with its model as first child and its feeding effect as second child");
    if (!gm.player->getComponent<CheetahController>()) where.at("player").fail("a player with a CheetahController");
    if (!gm.LevelNoText->transform().parent()) where.at("LevelNoText").fail("a level number inside its badge");
  });
}

// ---------------------------------------------------------------------------------------------
// Set-up and spawning

void GameManager::awake() {
  // Set in awake so that behaviours can pick it up in their onStart, as EnemyDeathReport does.
  instance = this;
  // Loaded before the first frame: the run opened the hunt itself and no splash came first.
  openedAtLaunch_ = startedHere() && engine().time().frameCount == 0;
}

// Makes the live effect copies, finds the feeding camera's parts and hides the player before
// StartGame, whose EnablePlayer sequence reveals it again.
void GameManager::onStart() {
  if (circleParticles) {
    GameObject& ring = world().instantiate(circleParticles->gameObject());
    // The copy is activated explicitly, so it does not depend on whether the template object is
    // active in the scene. It is then stopped, to stay quiet until something plays it.
    ring.setActive(true);
    _circleparticles = ring.getComponent<ParticleSystem>();
    _circleparticles->stop(true);
  }
  if (enemyDeathEffectPrefab) {
    GameObject& effect = world().instantiate(enemyDeathEffectPrefab->gameObject());
    effect.setActive(true);
    enemyDeathEffect = effect.getComponent<ParticleSystem>();
    enemyDeathEffect->stop(true);
  }
  Vcam = Eatingvcam->getComponent<VirtualCamera>();
  if (Vcam) perlin = Vcam->getComponent<CameraNoise>();
  // A shake given to the feeding camera itself serves every feeding, like one given here.
  if (perlin && !Eating_noiseprofile) Eating_noiseprofile = perlin->profile;
  setActive(maincam, false);
  playerhealth = player->getComponent<PlayerHealth>();
  setActive(player, false);
  StartGame();
}

// Order matters here: the mode is settled first, then the stored choices are read and clamped, and
// only then are the level records used. It leaves time stopped, with the objective panel showing.
void GameManager::StartGame() {
  setActive(maincam, true);
  // The scene's flags win over the menu's choice, and missionMode wins over freemode. The testing
  // flag further down overrides them all with mode 2.
  modeno = missionMode ? 2 : freemode ? 1 : ModeSelectionScript::modeno;
  // ChooseMissionOne may write the stored level and animal, so it has to run before both are read
  // below.
  if (modeno == 0 && startedHere()) modeno = ChooseMissionOne();
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->RequestBannerTop();
  setActive(bgSound, false);
  setActive(ObjectivePanel, true);
  setMinimapAlpha(0);
  setActive(GamePlayPanel, false);
  // The store counts levels and animals from 1, the vectors from 0. A stored 0, meaning nothing
  // chosen, becomes -1 here and is caught by the clamps.
  currentLevel = PrefKeys::kLevel.get(store()) - 1;
  currentPlayer = PrefKeys::kSelectedAnimal.get(store()) - 1;
  if (testing) {
    currentLevel = testinglevel - 1;
    currentPlayer = testingplayer - 1;
    modeno = 2;
  }
  // No level chosen yet (free mode or a special hunt from a fresh start) plays the first record;
  // an index past the records plays the last one.
  currentLevel = std::clamp(currentLevel, 0, static_cast<int>(levels.size()) - 1);
  if (!playermat.empty()) {
    currentPlayer = std::clamp(currentPlayer, 0, static_cast<int>(playermat.size()) - 1);
    if (auto* model = player->transform().child(0)->gameObject().getComponentInChildren<ModelRenderer>(true)) {
      model->color = playermat[currentPlayer];
      // playermodels may be shorter than playermat; a cat without an entry keeps the scene's model
      // and changes only its colour.
      if (currentPlayer < static_cast<int>(playermodels.size())) model->model = playermodels[currentPlayer];
    }
  }
  start(EnablePlayer());
  // Special hunts have a single animal, which SelectSpecialAnimal activates at the reveal. The
  // other modes take their total from the level content.
  if (modeno > 2)
    totalanimal = 1;
  else
    Selectmodelevels();
  showNumber(totalanimalcount, totalanimal);
  auto* controller = player->getComponent<CheetahController>();
  if (controller->vcam) playercam = &controller->vcam->gameObject();
  showNumber(cointext, earning);
  // The splash raises a silent volume to full at every launch; a hunt opened from the command line
  // skipped it and would start mute.
  if (openedAtLaunch_ && PrefKeys::kSound.get(store()) == 0) PrefKeys::kSound.set(store(), 1);
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(store()));
  // Reads the listener, so the stored volume must have been applied to it first.
  volumeslider->setValue(AudioListener::volume(engine()));
  anim = player->getComponent<Animator>();
  if (modeno == 2)
    showNumber(LevelNoText, currentLevel + 1);
  else
    LevelNoText->transform().parent()->gameObject().setActive(false);
  // Time stands still until ObjectiveOkButton sets the scale to 1. Anything that must run before
  // that, such as the reveal in EnablePlayer, has to wait in real time.
  engine().time().timeScale = 0;
}

// Needs the clamped currentLevel. In mission mode the area appears at once, but its animals are
// switched off until EnablePlayer reveals them with the player; in free mode the whole group is
// activated at the reveal.
void GameManager::Selectmodelevels() {
  if (modeno == 2) {
    setActive(levels[currentLevel].levelObject, true);
    totalanimal = static_cast<int>(levels[currentLevel].enemies.size());
    DisableLevelEnemies();
  } else if (modeno == 1) {
    totalanimal = static_cast<int>(FreeModeLevels->transform().childCount());
  }
}

void GameManager::DisableLevelEnemies() {
  for (const auto& enemy : levels[currentLevel].enemies)
    if (enemy) enemy->setActive(false);
}

void GameManager::EnableLevelEnemies() {
  for (const auto& enemy : levels[currentLevel].enemies)
    if (enemy) enemy->setActive(true);
}

void GameManager::SpawnPlayer() { start(EnablePlayer()); }

Sequence GameManager::EnablePlayer() {
  // Placed while still inactive, so the player is already at the spawn point when it appears.
  // Every mode uses the level record's point, which is why currentLevel must be valid even outside
  // missions.
  player->transform().setPosition(levels[currentLevel].spawnPoint->position());
  // Real time, because StartGame sets the time scale to 0 and a scaled wait would not end while
  // the objective is showing.
  co_await realtime(kRevealDelay);
  if (modeno == 2) EnableLevelEnemies();
  setActive(player, true);
  // Comes after the player has been placed, since the companion's position is worked out from the
  // player's.
  SpawnCoplayer();
  if (modeno == 1) setActive(FreeModeLevels, true);
  if (modeno > 2) SelectSpecialAnimal(modeno);
}

void GameManager::SpawnCoplayer() {
  const Transform& body = player->transform();
  // The offset is turned by the player's rotation, so the companion keeps the same side whichever
  // way the spawn point makes the player face.
  glm::vec3 at = body.position() + body.rotation() * coplayerOffset;
  if (const PhysicsWorld* physics = engine().system<PhysicsWorld>()) {
    constexpr float kAbove = 30;
    // The ray starts 30 above the point and runs 60 down, so it finds ground up to 30 above or
    // below it, and only on the ground layer. With no hit, or no physics system, the companion
    // keeps the height given by the offset.
    if (auto ground = physics->raycast(at + glm::vec3(0, kAbove, 0), {0, -1, 0}, kAbove * 2, 1u << layers::kGround))
      at.y = ground->point.y;
  }
  coplayer->transform().setPosition(at);
  setActive(coplayer, true);
}

void GameManager::SelectSpecialAnimal(int num) {
  if (num < 3 || num > 6) return;
  // Mode 3 uses entry 0 and mode 6 entry 3. The log counts hunts from 1, so mode 3 is reported as
  // special hunt 1.
  const std::size_t entry = static_cast<std::size_t>(num - 3);
  if (entry >= specialEnemies.size() || !specialEnemies[entry]) {
    engine().log().error("GameManager: special hunt " + std::to_string(num - 2) + " has no animal (specialEnemies[" +
                         std::to_string(entry) + "] is not set)");
    return;
  }
  specialEnemies[entry]->setActive(true);
}

// Picks one direct child of spawnpoints at random. It returns null, with an error in the log, when
// there is none, so a caller has to test the result.
Transform* GameManager::RandomSpawnPoint() {
  if (!spawnpoints || spawnpoints->transform().childCount() == 0) {
    engine().log().error("GameManager: RandomSpawnPoint needs spawnpoints with at least one child");
    return nullptr;
  }
  const int index = engine().random().range(0, static_cast<int>(spawnpoints->transform().childCount()));
  engine().log().info("Index" + std::to_string(index));
  return spawnpoints->transform().child(static_cast<std::size_t>(index));
}

void GameManager::ObjectiveOkButton() {
  engine().time().timeScale = 1;
  showInterstitial();
  // Until this is set, pausing, winning and losing are all refused by their guards.
  isGameStarted = true;
  clickSound();
  setActive(ObjectivePanel, false);
  setActive(GamePlayPanel, true);
  setMinimapAlpha(1);
  setActive(bgSound, true);
}

// Set-up keeps time stopped, so this pause only swaps the panels; the hunt starts from the objective.
void GameManager::ObjectivePauseFunction() {
  showInterstitial();
  // Works only while the objective is showing and the hunt has not begun; PauseButtonFunction
  // covers the time after that.
  if (isGameStarted || isGamePaused || !ObjectivePanel->activeSelf()) return;
  isGamePaused = true;
  // Tells ResumeButtonFunction to bring back the objective instead of letting time run.
  pausedOverObjective_ = true;
  clickSound();
  AudioListener::setVolume(engine(), 0);
  setActive(ObjectivePanel, false);
  setActive(PausePanel, true);
}

void GameManager::AnimalRendererBack() {
  setActive(GamePlayPanel, true);
  setMinimapAlpha(1);
  setActive(RenderAnimalPanel, false);
}

void GameManager::ShowGamePlayPanel() {
  setActive(GamePlayPanel, true);
  setMinimapAlpha(1);
}

void GameManager::HideGamePlayPanel() {
  setActive(GamePlayPanel, false);
  setMinimapAlpha(0);
}

// ---------------------------------------------------------------------------------------------
// Kills, feeding and completion

void GameManager::EnemykilledMsgFunction() {
  showNumber(Deadanimalcount, dead);
  setActive(enemykilledmsg, true);
  // A later kill shows the message anew and keeps it for its own full time.
  stop(killMessage_);
  killMessage_ = start(HideKillMessage());
  // With 5 animals and 2 dead this gives 3. The feeding reads alive only when it ends, so kills
  // made in the meantime count as well.
  alive = totalanimal - dead;
  // Kept in memory only; LevelCompletedFunction is what passes the earnings to the store, so a
  // failed hunt adds nothing to the balance.
  earning = PrefKeys::addCoins(earning, kCoinsPerKill);
  showNumber(cointext, earning);
  HideGamePlayPanel();
  start(WaitforEnemydeath());
}

Sequence GameManager::HideKillMessage() {
  co_await seconds(kKillMessageTime);
  setActive(enemykilledmsg, false);
}

void GameManager::FeedOnHerdKill() {
  // Once the hunt is decided no new meal starts, as it would take the cameras and the sound away
  // from the results.
  if (isLevelCompleted || isLevelFailed) return;
  HideGamePlayPanel();
  start(WaitforEnemydeath(false));
}

// Lasts 8.5 seconds of game time: 4 before the meal, 0.5 before the slider appears and 4 while it
// fills. Game time makes it stand still during a pause. Since every feeding takes equally long,
// they end in the order they began, which is what lets a corpse wait for its own number.
Sequence GameManager::WaitforEnemydeath(bool counted) {
  // Counted before the first wait, so that the caller can read the number of this feeding straight
  // after the kill message.
  ++feedingsBegun_;
  co_await seconds(4);
  feedingEffect()->setActive(true);
  AudioScript::playIfPresent(&AudioScript::PlaySpawnSound);
  StartEating();
  co_await seconds(0.5f);
  EatingSlider->gameObject().setActive(true);
  // The slider fills over the same 4 seconds as the wait below, so it is full just as the meal
  // ends.
  engine().require<TweenSystem>().value(*EatingSlider, 1, 4).setEase(Ease::Linear);
  co_await seconds(4);
  setActive(EatingSound, false);
  feedingEffect()->setActive(false);
  if (anim) anim->setBool("Eating", false);
  EatingSlider->gameObject().setActive(false);
  if (perlin) perlin->clearProfile();
  // Raised ahead of the branches so that it happens however the hunt stands; a corpse waiting for
  // this number would otherwise stay.
  ++feedingsEnded_;
  // Suppose the last two animals die 3 seconds apart. When the first feeding ends, alive is
  // already 0, so it completes the level, and the second feeding's call is turned away by
  // isLevelCompleted. An uncounted herd meal does not complete the level, even with alive at 0.
  if (counted && alive <= 0) {
    LevelCompletedFunction();
  } else if (isLevelFailed || isLevelCompleted) {
    // The player died while eating, or a herd meal ends after the win: no music, player camera or
    // heal over the results.
  } else {
    StopEating();
    if (playerhealth) playerhealth->PlayerHealingSys();
  }
}

void GameManager::StartEating() {
  // Emptied while still hidden, so the previous meal's full bar is not seen when the slider
  // appears.
  EatingSlider->setValue(0);
  setActive(EatingSound, true);
  if (anim) anim->setBool("Eating", true);
  setActive(bgSound, false);
  // The player's camera is switched off as the feeding camera comes on; StopEating reverses the
  // pair. Without a camera on the controller, only the feeding camera is switched.
  if (playercam) setActive(playercam, false);
  setActive(Eatingvcam, true);
  // Every feeding shakes its camera; the end of a feeding stills it again.
  if (perlin) perlin->profile = Eating_noiseprofile;
}

void GameManager::StopEating() {
  setActive(bgSound, true);
  setActive(Eatingvcam, false);
  if (playercam) setActive(playercam, true);
}

void GameManager::LevelCompletedFunction() {
  showInterstitial();
  // Lets the win through once, and only in a running hunt that is not already lost. This also
  // keeps the coins from being added twice when several feedings end after the last kill.
  if (isGamePaused || !isGameStarted || isLevelCompleted || isLevelFailed) return;
  isLevelCompleted = true;
  setActive(GamePlayPanel, false);
  setMinimapAlpha(0);
  setActive(bgSound, false);
  // Drawn between 100 and the hunt's earnings. A single kill is worth 200, so a special hunt draws
  // from 100 to 200.
  bonus = engine().random().range(100, earning);
  totalearning = PrefKeys::addLevelCoins(store(), earning, bonus);
  // Free and special hunts have no next level, so their own restart and home buttons replace the
  // mission's three. Only a mission applies the unlock rule.
  if (modeno == 1 || modeno > 2) {
    setActive(HomeUIbutton, false);
    setActive(RestartUIbutton, false);
    setActive(NextButtonUI, false);
    setActive(freeRestartUI, true);
    setActive(freeHomeUi, true);
  } else {
    PrefKeys::applyUnlockRule(store(), currentLevel);
  }
  start(WaitForCutScene());
}

// Takes 12 seconds from the win to the results: 2 before the victory camera, 1.5 until the howl, 5
// for the two roars and 3.5 for the completion image. The pause button is refused by then, so time
// keeps running.
Sequence GameManager::WaitForCutScene() {
  co_await seconds(2);
  if (playercam) setActive(playercam, false);
  setActive(VictoryVcam, true);
  co_await seconds(1.5f);
  if (anim) anim->setTrigger("Howl");
  AudioScript::playIfPresent(&AudioScript::PlayRoarSound);
  co_await seconds(3);
  AudioScript::playIfPresent(&AudioScript::PlayRoarSound);
  co_await seconds(2);
  AudioScript::playIfPresent(&AudioScript::PlayLevelCompletedSound);
  setActive(levelcomletedImage, true);
  co_await seconds(3.5f);
  setActive(levelcomletedImage, false);
  start(WaitLevelComplete());
}

Sequence GameManager::WaitLevelComplete() {
  setActive(levelCompletedPanel, true);
  co_await seconds(1);
  // Hidden a second after the panel has opened, so the cats do not disappear before it shows.
  setActive(player, false);
  setActive(coplayer, false);
  AudioScript::playIfPresent(&AudioScript::EnableAudioSource);
  co_await seconds(0.5f);
  // Each of these counters runs for 1 second and is followed by a wait of 1.1, so the bonus has
  // settled before the earnings start and the earnings before the coins.
  countTo(levelBonusText, bonus, 1);
  AudioScript::playIfPresent(&AudioScript::PlayCoinCaluclationSound);
  co_await seconds(1.1f);
  countTo(levelScoreText, earning, 1);
  AudioScript::playIfPresent(&AudioScript::PlayCoinCaluclationSound);
  co_await seconds(1.1f);
  // The coin display is optional; without it the wait and the final count still follow.
  if (CoinsManager* coins = CoinsManager::instance.get())
    coins->AddCoins(starsource->position(), startarget->position());
  co_await seconds(2);
  countTo(FinalScoretext, totalearning, 1);
  AudioScript::playIfPresent(&AudioScript::PlayCoinCaluclationSound);
  AudioScript::playIfPresent(&AudioScript::PlayCoinCaluclationSound);
  // Offered when the stored level is a multiple of 3, such as 3, 6 or 9, as long as OpenUrl has
  // not yet set kRateUs.
  if (PrefKeys::kLevel.get(store()) % kRatePromptEvery == 0 && PrefKeys::kRateUs.get(store()) == 0)
    setActive(RateUsPanel, true);
}

// ---------------------------------------------------------------------------------------------
// Pause, navigation and loading

void GameManager::PauseButtonFunction() {
  showInterstitial();
  if (!isGameStarted || isGamePaused || isLevelCompleted || isLevelFailed) return;
  setActive(touchpad, false);
  setMinimapAlpha(0);
  isGamePaused = true;
  clickSound();
  // Only the listener is silenced. The stored volume stays as it was, so resuming can read it
  // back.
  AudioListener::setVolume(engine(), 0);
  setActive(PausePanel, true);
  engine().time().timeScale = 0;
}

void GameManager::ResumeButtonFunction() {
  // A pause over the objective must not reach the lines below, which would start time before the
  // player has accepted the objective.
  if (pausedOverObjective_) {
    resumeToObjective();
    return;
  }
  setActive(touchpad, true);
  engine().time().timeScale = 1;
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(store()));
  setActive(PausePanel, false);
  setMinimapAlpha(1);
  setActive(GamePlayPanel, true);
  if (AdsPluginScript::Instance()) clickSound();
  isGamePaused = false;
}

// Leaves the time scale at 0 as StartGame set it; ObjectiveOkButton is still what starts the hunt.
void GameManager::resumeToObjective() {
  pausedOverObjective_ = false;
  isGamePaused = false;
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(store()));
  setActive(PausePanel, false);
  setActive(ObjectivePanel, true);
  if (AdsPluginScript::Instance()) clickSound();
}

// Only stores the value. The listener is silent during a pause and takes the new volume when the
// hunt is resumed or left.
void GameManager::SetVolume(float vol) { PrefKeys::kSound.set(store(), vol); }

void GameManager::RestartButtonFunction() {
  if (leaving()) return;
  setActive(touchpad, true);
  // A pause leaves the time scale and the listener at 0, so both are restored before the scene is
  // replaced.
  engine().time().timeScale = 1;
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(store()));
  clickSound();
  isGamePaused = false;
  setActive(PausePanel, false);
  setActive(loadingPanel, true);
  // The stored level is left alone, so reloading the same scene sets up the same level again.
  start(WaitForLoading(engine().scenes().activeName()));
}

void GameManager::NextButtonFunction() {
  if (leaving()) return;
  clickSound();
  setMinimapAlpha(0);
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(store()));
  setActive(loadingPanel, true);
  engine().time().timeScale = 1;
  const int level = PrefKeys::kLevel.get(store());
  // The stored level counts from 1: from 19 the button stores 20 and reloads this scene, while at
  // 20 it goes to the main menu and leaves the level as it is.
  if (level < kLastLevel) {
    PrefKeys::kLevel.set(store(), level + 1);
    start(WaitForLoading(engine().scenes().activeName()));
  } else {
    start(WaitForLoading("MainMenu"));
  }
}

void GameManager::HomeButtonFunction() {
  if (leaving()) return;
  setActive(touchpad, true);
  engine().time().timeScale = 1;
  setActive(PausePanel, false);
  isGamePaused = false;
  setMinimapAlpha(0);
  setActive(loadingPanel, true);
  clickSound();
  start(WaitForLoading("MainMenu"));
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(store()));
}

void GameManager::OpenUrl(std::string url) {
  setActive(RateUsPanel, false);
  if (auto* opener = engine().system<UrlOpener>()) {
    if (auto refused = opener->open(url))
      engine().log().error("GameManager: the rate link was not opened: " + *refused);
  } else {
    engine().log().error("GameManager: no address opener to open " + url);
  }
  // Set whether or not the address could be opened, so the prompt, which requires 0, does not come
  // back after the player has answered it.
  PrefKeys::kRateUs.set(store(), 1);
}

Sequence GameManager::WaitForLoading(std::string levelname) {
  // Leaves before loading_ is set, so leaving() does not turn true and the buttons keep working
  // after a missing scene.
  if (!engine().scenes().exists(levelname)) {
    engine().log().error("GameManager: there is no scene \"" + levelname + "\" to load");
    co_return;
  }
  loading_ = engine().scenes().loadAsync(levelname);
  // The sequence holds its own share of the load, so the object it polls lives as long as the loop
  // does.
  const std::shared_ptr<AsyncLoad> load = loading_;
  while (!load->isDone) {
    loadingSlider->setValue(loadingBarValue(load->progress));
    // Reads the slider back instead of computing the figure again, so bar and text agree.
    LoadingText->text = " " + formatNumber(loadingSlider->value()) + "%";
    co_await nextFrame();
  }
}

// A progress of 0.5 gives 56. At 0.9 the product is about 100.8, which is cut to 100; without the
// cut the text would show a fraction.
float GameManager::loadingBarValue(float progress) { return std::trunc(progress * kLoadingBarScale); }

// ---------------------------------------------------------------------------------------------
// Failure

void GameManager::LevelFailedFunction() {
  showInterstitial();
  // Mirrors the guard in LevelCompletedFunction: whichever result comes first stands, and neither
  // is accepted during a pause or before the start.
  if (isLevelFailed || isLevelCompleted || isGamePaused || !isGameStarted) return;
  isLevelFailed = true;
  setActive(bgSound, false);
  setActive(GamePlayPanel, false);
  setMinimapAlpha(0);
  start(Waitforlevelfail());
}

// The failure image shows after 1 second and the panel after 3.5. The coins counted there are the
// hunt's earnings, which were not added to the stored balance.
Sequence GameManager::Waitforlevelfail() {
  co_await seconds(1);
  AudioScript::playIfPresent(&AudioScript::PlayLevelFailedSound);
  setActive(levelfailImage, true);
  co_await seconds(2);
  setActive(levelfailImage, false);
  co_await seconds(0.5f);
  setActive(LevelFailedPanel, true);
  countTo(lostCoinsText, earning, 1.6f);
}

// ---------------------------------------------------------------------------------------------
// Helpers

// Opened by name from the command line, before any menu chose a mode (mode 0 activates nothing):
// what the menus lead a new player to, mission 1 with the first cat, said in the log. Restarting it
// in that run keeps it so.
int GameManager::ChooseMissionOne() {
  Store& s = store();
  // Written only when nothing is stored yet, so a cat chosen earlier is kept; the unlocked level
  // below is treated the same way.
  if (PrefKeys::kSelectedAnimal.get(s) == 0) PrefKeys::kSelectedAnimal.set(s, 1);
  PrefKeys::AnimalStatus(0).set(s, 1);
  if (PrefKeys::kUnlockedLevel.get(s) == 0) PrefKeys::kUnlockedLevel.set(s, 1);
  PrefKeys::kLevel.set(s, 1);
  engine().log().info(
      "No game mode was chosen (the menus choose one): starting mission 1, as the menus would for a new player");
  return 2;
}

bool GameManager::startedHere() const {
  const std::string& name = engine().config().startScene;
  // Without a start scene in the configuration the answer is no, and the menu's mode is used as it
  // stands.
  return !name.empty() && name == engine().scenes().activeName();
}

Store& GameManager::store() const { return engine().require<StoreSystem>().store(); }

// Hides the map through its alpha, so its object stays active while it cannot be seen.
void GameManager::setMinimapAlpha(float alpha) { minimap->alpha = alpha; }

void GameManager::showNumber(const Ref<Text>& label, int number) { label->text = std::to_string(number); }

void GameManager::countTo(const Ref<Text>& label, int number, float duration) {
  label->richText = true;
  TextTweenOptions options;
  options.richText = true;
  options.scramble = ScrambleMode::Numerals;
  options.scrambleChars = "00";
  engine().require<TweenSystem>().text(*label, " " + std::to_string(number), duration, options);
}

// A second press while the scene is being replaced would start another load (and, for next,
// advance "level" past the level just unlocked); the first press wins.
bool GameManager::leaving() const { return loading_ && !loading_->isDone; }

void GameManager::clickSound() { AudioScript::playIfPresent(&AudioScript::PlayClickSound); }

// The facade lives for the whole run from the first scene on; a gameplay scene started on its own
// simply has no ads.
void GameManager::showInterstitial() {
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowInterstitial();
}

// Relies on the load check for the second child; it is looked up afresh on each call.
GameObject* GameManager::feedingEffect() const { return &player->transform().child(1)->gameObject(); }

}  // namespace prowl
