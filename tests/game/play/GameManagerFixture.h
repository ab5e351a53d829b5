// A hunting ground for the gameplay controller: mission level records with their animals, the
// free-mode area, the special animals, the player with its camera and health, the companion, the
// cameras, the sound hub, the ad facade, the coin flight and every panel, written as a scene file
// "GamePlay" beside a plain "MainMenu" so that restart, next and home really load scenes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/model/ModelRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/play/PrefKeys.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

using nlohmann::json;

// Describes and loads a complete hunt as JSON so that tests can drive the real controller on it.
// The options go into huntScene, which links objects by path strings; HuntTest::load writes the
// result to the folder made by huntAssets, sets the mode and loads it. A test seeds the store
// first, then calls load, startPlay and kill in that order, and steps the engine between its
// checks. Object paths are shared knowledge: the scene's references and the tests' lookups both
// spell them out, so a renamed object must change in both.
struct HuntOptions {
  int levels = 20;
  // Animals of mission level record i (0-based).
  int (*enemiesOf)(int level) = [](int level) { return 1 + level % 3; };
  // The animals become children of FreeMode, switched on and off by turns from the first, so 8
  // gives four that are on (1, 3, 5 and 7).
  int freeAnimals = 8;
  // Both coin numbers go straight to the CoinsManager; the results test counts ten moving_coin
  // sounds with these defaults.
  int maxCoins = 10;
  int coinAmount = 10;
  // Merged key by key over the finished controller record: a given key replaces the whole value,
  // nested objects included, and a null stays in the scene as null rather than removing the key.
  json gameManager = json::object();  // fields that override the fixture's
};

// Where level record i puts the player.
inline glm::vec3 spawnOf(int level) { return {10.0f * static_cast<float>(level + 1), 0, 5}; }
// The coat colour of roster animal i.
inline Color coatOf(int animal) { return Color{0.1f * static_cast<float>(animal + 1), 0.5f, 0.2f, 1}; }

// The component list comes by value, so the insertion leaves the caller's JSON alone. It has to be
// an array, since insert throws on other JSON types. RectTransform goes in front, which puts the
// caller's first component at index 1.
inline json widget(const std::string& name, json components = json::array(), bool active = true) {
  components.insert(components.begin(), json{{"type", "RectTransform"}});
  return {{"name", name}, {"active", active}, {"components", components}};
}
// Built through widget, so a label starts active; whether it is visible then depends on its
// parents.
inline json label(const std::string& name, const std::string& text = "") {
  return widget(name, json::array({{{"type", "Text"}, {"text", text}}}));
}
// Carries no components, not even a RectTransform: enough for objects that the scene only needs as
// something to switch on and off or to refer to.
inline json plain(const std::string& name, bool active = true) { return {{"name", name}, {"active", active}}; }
// Priorities in the scene rise from the player camera (10) through feeding (20) and victory (30)
// to death (40). The feeding camera is written out by hand because it needs a CameraNoise as well.
inline json vcam(const std::string& name, int priority, bool active) {
  return {{"name", name},
          {"active", active},
          {"components", json::array({{{"type", "VirtualCamera"}, {"priority", priority}}})}};
}

// Depends on nothing but the options, so equal options give equal scenes. The lists that both the
// object tree and the controller need are built first, side by side, and then placed in each.
inline json huntScene(const HuntOptions& o) {
  json levelObjects = json::array();
  json records = json::array();
  for (int i = 0; i < o.levels; ++i) {
    // The index counts from 0 and the names from 1: record 0 is Level1, and its spawn lies at x =
    // 10.
    const std::string name = "Level" + std::to_string(i + 1);
    // Every level area starts switched off, with its spawn point and animals inside it.
    json area = {{"name", name}, {"active", false}, {"children", json::array()}};
    // Spawns stand 10 apart along x, so record 19 lands at x = 200. The ground box is 400 wide
    // around the origin and ends there, so a longer list of levels needs a wider ground.
    const glm::vec3 at = spawnOf(i);
    area["children"].push_back({{"name", "Spawn"}, {"position", {at.x, at.y, at.z}}});
    json enemies = json::array();
    // The count is asked again on each pass, so enemiesOf must give the same answer for the same
    // level. The default yields 1, 2, 3, 1 and so on for records 0, 1, 2, 3.
    for (int e = 0; e < o.enemiesOf(i); ++e) {
      area["children"].push_back(plain("Animal" + std::to_string(e + 1)));
      // This path has to name the child added just above; the two strings are built separately
      // from the same number.
      enemies.push_back("#/Levels/" + name + "/Animal" + std::to_string(e + 1));
    }
    levelObjects.push_back(area);
    // Pushed in the same order as the level objects, so position i in both lists means the same
    // level.
    records.push_back({{"levelName", name},
                       {"levelObject", "#/Levels/" + name},
                       {"spawnPoint", "#/Levels/" + name + "/Spawn"},
                       {"enemies", enemies}});
  }
  json freeAnimals = json::array();
  for (int i = 0; i < o.freeAnimals; ++i) freeAnimals.push_back(plain("Animal" + std::to_string(i + 1), i % 2 == 0));
  json special = json::array();
  json specialRefs = json::array();
  for (int i = 0; i < 4; ++i) {
    // The special animals are off while their parent is on, so switching on a single one is enough
    // to show it.
    special.push_back(plain("Special" + std::to_string(i + 1), false));
    specialRefs.push_back("#/Special/Special" + std::to_string(i + 1));
  }
  json coats = json::array();
  // Taken from coatOf, so a test can compare a coat with the same function instead of repeating
  // numbers; red runs 0.1, 0.2, 0.3, 0.4.
  for (int i = 0; i < 4; ++i) coats.push_back({coatOf(i).r, coatOf(i).g, coatOf(i).b, coatOf(i).a});

  // The keys are the controller's field names, uneven spelling and capitals included, and must be
  // kept letter for letter. A bare path refers to an object, and a path followed by a colon and a
  // type refers to that component on it.
  json gm = {{"type", "GameManager"},
             {"levels", records},
             {"FreeModeLevels", "#/FreeMode"},
             {"specialEnemies", specialRefs},
             {"spawnpoints", "#/SpawnPoints"},
             {"player", "#/Player"},
             {"playermat", coats},
             {"coplayer", "#/Coplayer"},
             {"maincam", "#/Main Camera"},
             {"Eatingvcam", "#/EatingCam"},
             {"VictoryVcam", "#/VictoryCam"},
             {"DeathVcam", "#/DeathCam"},
             {"Eating_noiseprofile", {{"amplitude", 2}, {"frequency", 3}}},
             {"touchpad", "#/Canvas/Touchpad"},
             {"ObjectivePanel", "#/Canvas/Objective"},
             {"GamePlayPanel", "#/Canvas/GamePlay"},
             {"minimap", "#/Canvas/Minimap:CanvasGroup"},
             {"RenderAnimalPanel", "#/Canvas/AnimalInfo"},
             {"totalanimalcount", "#/Canvas/GamePlay/Total:Text"},
             {"Deadanimalcount", "#/Canvas/GamePlay/Dead:Text"},
             {"cointext", "#/Canvas/GamePlay/Coins:Text"},
             {"LevelNoText", "#/Canvas/Badge/LevelNo:Text"},
             {"volumeslider", "#/Canvas/Pause/Volume:Slider"},
             {"enemykilledmsg", "#/Canvas/KillMessage"},
             {"EatingSlider", "#/Canvas/EatingBar:Slider"},
             {"levelCompletedPanel", "#/Canvas/Completed"},
             {"levelcomletedImage", "#/Canvas/CompletedBanner"},
             {"LevelFailedPanel", "#/Canvas/Failed"},
             {"levelfailImage", "#/Canvas/FailedBanner"},
             {"RateUsPanel", "#/Canvas/RateUs"},
             {"levelBonusText", "#/Canvas/Results/Bonus:Text"},
             {"lostCoinsText", "#/Canvas/Failed/Lost:Text"},
             {"levelScoreText", "#/Canvas/Results/Score:Text"},
             {"FinalScoretext", "#/Canvas/Results/Final:Text"},
             {"NextButtonUI", "#/Canvas/Completed/Next"},
             {"HomeUIbutton", "#/Canvas/Completed/Home"},
             {"RestartUIbutton", "#/Canvas/Completed/Restart"},
             {"freeRestartUI", "#/Canvas/Completed/FreeRestart"},
             {"freeHomeUi", "#/Canvas/Completed/FreeHome"},
             {"PausePanel", "#/Canvas/Pause"},
             {"loadingPanel", "#/Canvas/Loading"},
             {"loadingSlider", "#/Canvas/Loading/Bar:Slider"},
             {"LoadingText", "#/Canvas/Loading/Percent:Text"},
             {"bgSound", "#/Music"},
             {"EatingSound", "#/EatingSound"},
             {"circleParticles", "#/Templates/Ring:ParticleSystem"},
             {"enemyDeathEffectPrefab", "#/Templates/DeathEffect:ParticleSystem"},
             {"starsource", "#/StarSource"},
             {"startarget", "#/StarTarget"}};
  // Has to come after the full record is built, or the defaults would overwrite the test's own
  // values.
  gm.update(o.gameManager);

  // The camera target is a child of the player, 1 above its origin, so it moves along with the
  // player. The energy widgets lie under the GamePlay panel and are hidden whenever that panel is.
  json cheetah = {{"type", "CheetahController"},
                  {"GroundLayers", {"Default"}},
                  {"CameraTarget", "#/Player/CameraRoot"},
                  {"vcam", "#/PlayerCam:VirtualCamera"},
                  {"EnergyBar", "#/Canvas/GamePlay/Energy:Slider"},
                  {"energytext", "#/Canvas/GamePlay/EnergyText:Text"},
                  {"specialbtn", "#/Canvas/GamePlay/Special:Image"},
                  {"Runningsound", "#/RunningSound"}};
  // The health text sits in the GamePlay panel, while the hit overlay and the improvement notice
  // hang directly under the canvas and start off, so they can appear without that panel.
  json health = {{"type", "PlayerHealth"},
                 {"healthtext", "#/Canvas/GamePlay/Health:Text"},
                 {"hiteffectimag", "#/Canvas/HitOverlay:Image"},
                 {"healthimprovetext", "#/Canvas/HealthImproved"}};
  // Shared by both templates. It neither loops nor starts by itself, and the Templates parent is
  // inactive.
  json particle = {{"type", "ParticleSystem"}, {"playOnAwake", false}, {"loop", false}};

  // The ground box is 1 high with its centre at -0.5, so its top is y = 0, the height that spawnOf
  // uses. Panels such as Completed and Failed start off while most of their children have their
  // own flag on, which is why tests must choose between shown and on.
  json objects = json::array({
      {{"name", "Main Camera"},
       {"tag", "MainCamera"},
       {"components", json::array({{{"type", "Camera"}}, {{"type", "CameraBrain"}, {"blendTime", 0}}})}},
      {{"name", "Ground"},
       {"position", {0, -0.5, 0}},
       {"components", json::array({{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}})}},
      {{"name", "Player"},
       {"tag", "Player"},
       {"components", json::array({{{"type", "CharacterController"}, {"radius", 0.28}, {"height", 1.0}},
                                   {{"type", "Animator"}, {"controller", "bigcat"}},
                                   cheetah,
                                   health})},
       {"children",
        json::array({{{"name", "Model"}, {"components", json::array({{{"type", "ModelRenderer"}, {"model", "cat"}}})}},
                     plain("FeedingEffect", false),
                     {{"name", "CameraRoot"}, {"position", {0, 1, 0}}}})}},
      vcam("PlayerCam", 10, true),
      {{"name", "EatingCam"},
       {"active", false},
       {"components", json::array({{{"type", "VirtualCamera"}, {"priority", 20}}, {{"type", "CameraNoise"}}})}},
      vcam("VictoryCam", 30, false),
      vcam("DeathCam", 40, false),
      plain("Coplayer", false),
      {{"name", "Levels"}, {"children", levelObjects}},
      {{"name", "FreeMode"}, {"active", false}, {"children", freeAnimals}},
      {{"name", "Special"}, {"children", special}},
      {{"name", "SpawnPoints"},
       {"children", json::array({{{"name", "A"}, {"position", {1, 0, 0}}},
                                 {{"name", "B"}, {"position", {2, 0, 0}}},
                                 {{"name", "C"}, {"position", {3, 0, 0}}}})}},
      {{"name", "Templates"},
       {"active", false},
       {"children", json::array({{{"name", "Ring"}, {"components", json::array({particle})}},
                                 {{"name", "DeathEffect"}, {"components", json::array({particle})}},
                                 plain("Coin")})}},
      {{"name", "Coins"},
       {"components", json::array({{{"type", "CoinsManager"},
                                    {"animatedCoinPrefab", "#/Templates/Coin"},
                                    {"maxCoins", o.maxCoins},
                                    {"amount", o.coinAmount},
                                    {"easeType", "Linear"},
                                    {"spread", 0.5}}})}},
      {{"name", "StarSource"}, {"position", {0, 0, 0}}},
      {{"name", "StarTarget"}, {"position", {0, 10, 0}}},
      {{"name", "Audio"},
       {"components", json::array({{{"type", "AudioScript"},
                                    {"buttonclick", "button_click"},
                                    {"RoarSound", "roar"},
                                    {"levelCompletedSound", "level_completed"},
                                    {"levelFailedSound", "level_failed"},
                                    {"coincalculationSound", "coin_calculation"},
                                    {"movingCoinSound", "moving_coin"},
                                    {"spawnsound", "spawn"},
                                    {"healingSound", "healing"}}})}},
      {{"name", "Ads"}, {"components", json::array({{{"type", "AdsPluginScript"}, {"enabled", false}}})}},
      plain("Music", false),
      plain("EatingSound", false),
      plain("RunningSound", false),
      {{"name", "GM"}, {"components", json::array({gm})}},
      {{"name", "Canvas"},
       {"components", json::array({{{"type", "Canvas"}}})},
       {"children",
        json::array({
            widget("Touchpad"),
            widget("Objective", json::array(), false),
            {{"name", "GamePlay"},
             {"active", false},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children",
              json::array(
                  {label("Total"), label("Dead", "0"), label("Coins"), label("Health"), label("EnergyText", "100"),
                   widget("Energy",
                          json::array({{{"type", "Slider"}, {"minValue", 0}, {"maxValue", 100}, {"value", 100}}})),
                   widget("Special", json::array({{{"type", "Image"}}}))})}},
            widget("Minimap", json::array({{{"type", "CanvasGroup"}}})),
            widget("AnimalInfo", json::array(), false),
            {{"name", "Badge"},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children", json::array({label("LevelNo")})}},
            widget("KillMessage", json::array(), false),
            widget("EatingBar", json::array({{{"type", "Slider"}, {"minValue", 0}, {"maxValue", 1}}}), false),
            {{"name", "Completed"},
             {"active", false},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children",
              json::array({widget("Next"), widget("Home"), widget("Restart"),
                           widget("FreeRestart", json::array(), false), widget("FreeHome", json::array(), false)})}},
            widget("CompletedBanner", json::array(), false),
            {{"name", "Failed"},
             {"active", false},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children", json::array({label("Lost")})}},
            widget("FailedBanner", json::array(), false),
            {{"name", "Results"},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children", json::array({label("Bonus"), label("Score"), label("Final")})}},
            widget("RateUs", json::array(), false),
            {{"name", "Pause"},
             {"active", false},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children", json::array({widget(
                              "Volume", json::array({{{"type", "Slider"},
                                                      {"minValue", 0},
                                                      {"maxValue", 1},
                                                      {"onValueChanged", json::array({{{"target", "#/GM:GameManager"},
                                                                                       {"op", "SetVolume"},
                                                                                       {"dynamic", true}}})}}}))})}},
            {{"name", "Loading"},
             {"active", false},
             {"components", json::array({{{"type", "RectTransform"}}})},
             {"children",
              json::array({widget("Bar", json::array({{{"type", "Slider"}, {"minValue", 0}, {"maxValue", 100}}})),
                           label("Percent")})}},
            widget("HitOverlay", json::array({{{"type", "Image"}}}), false),
            widget("HealthImproved", json::array(), false),
        })}},
  });
  return {{"objects", objects}};
}

// An assets folder of its own: the game's assets, with this fixture as "GamePlay".
inline std::filesystem::path huntAssets() {
  namespace fs = std::filesystem;
  // A static local, so the folder is built once per process, on first use, and shared by all tests
  // in it.
  static const fs::path dir = [] {
    // The process id keeps test programs that run at the same time from writing over each other's
    // GamePlay scene.
    const fs::path d = fs::temp_directory_path() / ("prowl-hunt-assets-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. Links are removed without
    // following them, so the real assets are not touched.
    fs::remove_all(d);
    fs::create_directories(d / "scenes");
    // Everything but the scenes is linked rather than copied. Scenes must stay out: a linked
    // scenes folder would send the fixture's writes into the source tree.
    for (const auto& entry : fs::directory_iterator(fs::path(PROWL_SOURCE_DIR) / "assets"))
      if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), d / entry.path().filename());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(d / "scenes" / "MainMenu.json") << R"({"objects":[{"name":"MainMenu"}]})";
    return d;
  }();
  return dir;
}

// GoogleTest makes a new fixture object for each test, so each one gets its own engine. The scene
// file and the static mode number outlast it, and load sets both anew.
class HuntTest : public ::testing::Test {
 public:
  // Public and static so that the replay test can build the same engine without a fixture.
  static EngineConfig config() {
    EngineConfig c = testConfig();
    c.assetsDir = huntAssets();
    return c;
  }

 protected:
  explicit HuntTest(const EngineConfig& c = config()) : engine(c) {
    // The engine's modules go in before the game; playedHunt repeats the same two calls in the
    // same order.
    installEngineModules(engine);
    installGame(engine);
  }

  // Every test also holds the level to running without a step or sequence failing on the way.
  void TearDown() override {
    // Expectations rather than assertions, so every offending line is reported with its text.
    for (const auto& line : engine.log().since(0))
      EXPECT_EQ(line.text.find("Exception in"), std::string::npos) << line.text;
  }

  // Writes the scene, sets the chosen mode, loads "GamePlay" and runs its first frame.
  void load(int mode, const HuntOptions& options = {}) {
    // Overwrites the scene of the previous load, and must be finished before loadNow reads it.
    std::ofstream(huntAssets() / "scenes" / "GamePlay.json") << huntScene(options).dump();
    // The tests use 1 for free mode, 2 for missions and 3 for the special hunt. The value is
    // static, so it has to be set for every load.
    ModeSelectionScript::modeno = mode;
    engine.scenes().loadNow("GamePlay");
    engine.frame();
  }

  // Past the reveal, then the objective dismissed: play runs.
  void startPlay() {
    engine.run(1.2f);
    gm().ObjectiveOkButton();
  }

  // What the animals' death report does.
  void kill() {
    // The count goes up before the report, because the report shows it: after the first kill the
    // label already reads 1.
    gm().dead += 1;
    gm().EnemykilledMsgFunction();
  }

  // Usable only once a scene with the controller is loaded. The pointer is read on every call
  // instead of being kept, so it follows the current instance.
  GameManager& gm() { return *GameManager::instance; }
  // Belongs to the engine and not to the scene, so tests can fill in preferences before load.
  Store& store() { return engine.require<StoreSystem>().store(); }
  GameObject& object(const std::string& path) {
    GameObject* o = engine.world().find(path);
    // Throwing turns a mistyped path into a failed test that names the path, instead of a null
    // dereference.
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  // True only if the object and all its parents are on, so a widget in a hidden panel counts as
  // not shown.
  bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
  // Reads the object's own flag alone: Completed/Next is on even while the Completed panel is off.
  bool on(const std::string& path) { return object(path).activeSelf(); }
  std::string text(const std::string& path) { return object(path).getComponent<Text>()->text; }
  float minimapAlpha() { return object("/Canvas/Minimap").getComponent<CanvasGroup>()->alpha; }
  float timeScale() { return engine.time().timeScale; }
  float volume() { return AudioListener::volume(engine); }
  Animator& animator() { return *object("/Player").getComponent<Animator>(); }

  // A private value of the controller, read through its description as automation reads it.
  json state(const char* field) {
    const FieldInfo* f = gm().type().findField(field);
    // An assertion cannot be used in a function that returns a value, so a missing field records a
    // failure and yields null; number then throws when it asks null for an int.
    EXPECT_NE(f, nullptr) << field;
    return f ? f->get(gm()) : json();
  }
  int number(const char* field) { return state(field).get<int>(); }

  // Interstitial requests so far (the desktop facade has none loaded and says so each time).
  std::size_t interstitials() { return engine.log().count("Interstitial ad init is not available"); }
  // A running total for this engine, so tests either know the whole history or compare with an
  // earlier reading.
  std::size_t plays(const std::string& clip) { return engine.require<AudioSystem>().recorder().count(clip); }

  Engine engine;
};

}  // namespace prowl::test
