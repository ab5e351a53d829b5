// The player yard with the health pieces: the player's health component and simpler health, the
// health bar, the hit overlay, heal message and effect, a death camera and a gameplay controller
// that is already playing (its set-up left out) so heals and failures have somewhere to go.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "game/play/GameManager.h"
#include "game/play/HealthBarScript.h"
#include "game/play/PlayerHealth.h"
#include "game/play/PlayerTrigger.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {

// Builds a JSON scene in which health components run beside a real gameplay controller whose own
// set-up never runs. loadHealth takes the player yard, adds the components under test to the
// player and the sound names to the audio object, appends the health objects and loads the result.
// It then looks up the player's parts, adds the controller by hand and runs one frame. The small
// readers below look at the HUD afterwards, so they are of use only once loadHealth has returned.
inline const Color kFullColour = Color::rgba(0, 1, 0, 1);
// Both colours repeat the ends of the bar's gradient in healthObjects, key 1 for full and key 0
// for empty, so they have to change together.
inline const Color kEmptyColour = Color::rgba(1, 0, 0, 1);

// References are written as a path with an optional component type after a colon, so renaming or
// moving an object here breaks the fields that point to it and the lookups in addController.
inline nlohmann::json healthObjects() {
  return nlohmann::json::parse(R"([
    {"name":"GM"},
    {"name":"DeathCam","active":false,"components":[{"type":"VirtualCamera","priority":30}]},
    {"name":"Music","components":[{"type":"AudioSource","clip":"music_bed","loop":true}]},
    {"name":"HealEffect","active":false,"components":[{"type":"ParticleSystem","playOnAwake":false,"loop":false}]},
    {"name":"Hud","components":[{"type":"Canvas"}],"children":[
      {"name":"Play","active":false,"components":[{"type":"RectTransform"}]},
      {"name":"Map","components":[{"type":"RectTransform"},{"type":"CanvasGroup","alpha":0}]},
      {"name":"FailBanner","active":false,"components":[{"type":"RectTransform"}]},
      {"name":"FailPanel","active":false,"components":[{"type":"RectTransform"}],"children":[
        {"name":"Bonus","components":[{"type":"RectTransform"},{"type":"Text"}]}]},
      {"name":"HealthText","components":[{"type":"RectTransform"},{"type":"Text"}]},
      {"name":"Overlay","active":false,"components":[{"type":"RectTransform"},{"type":"Image","color":[1,0,0,0]}]},
      {"name":"Healed","active":false,"components":[{"type":"RectTransform"},{"type":"Text","text":"+20"}]},
      {"name":"HealthBar","components":[{"type":"RectTransform"},
        {"type":"Slider","minValue":0,"maxValue":1,"value":1,"interactable":false},
        {"type":"HealthBarScript","slider":"#/Hud/HealthBar:Slider","filler":"#/Hud/HealthBar/Fill:Image",
         "colorGradient":{"keys":[{"time":0,"color":[1,0,0,1]},{"time":1,"color":[0,1,0,1]}]}}],
       "children":[{"name":"Fill","components":[{"type":"RectTransform"},{"type":"Image"}]}]}]}])");
}

// This is a single component; loadHealth walks the elements of what it gets, so wrap it in an
// array. A bare object would be walked value by value.
inline nlohmann::json playerHealthFields() {
  return nlohmann::json::parse(R"({"type":"PlayerHealth","playerHealth":"#/Hud/HealthBar:HealthBarScript",
      "healthtext":"#/Hud/HealthText:Text","hiteffectimag":"#/Hud/Overlay:Image",
      "healthimprovetext":"#/Hud/Healed"})");
}

class HealthTest : public PlayerTest {
 protected:
  // `extra` goes on the player beside its controller (the health pieces under test).
  void loadHealth(const nlohmann::json& extra) {
    nlohmann::json doc = nlohmann::json::parse(playerYard(playerControllerFields(), {0, 0, 0}, 0));
    // Objects are taken by reference so the edits land in the document. The else belongs to the
    // test for "Player", as the loop between them holds no if of its own. The sound names are
    // merged into the audio object's first component, keeping its other fields.
    for (auto& o : doc["objects"])
      if (o["name"] == "Player")
        for (const auto& c : extra) o["components"].push_back(c);
      else if (o["name"] == "Audio")
        o["components"][0].update({{"hitSound", "hit"},
                                   {"healingSound", "healing"},
                                   {"PantherDeathSound", "panther_death"},
                                   {"AttackSound", "attack"},
                                   {"VanishSound", "vanish"}});
    for (const auto& o : healthObjects()) doc["objects"].push_back(o);
    loadScene(engine, doc.dump());
    player = engine.world().find("/Player")->getComponent<CheetahController>();
    animator = engine.world().find("/Player")->getComponent<Animator>();
    // Added before the first frame, so the health pieces already find a controller when they first
    // run.
    addController();
    engine.frame();
  }

  // Added after loading, so that only what these pieces call on it has to be bound.
  void addController() {
    gm = object("/GM").addComponent<GameManager>();
    // Disabled at once, before a frame can run its set-up; the fields below stand in for what play
    // would have provided.
    gm->setEnabled(false);
    gm->isGameStarted = true;
    gm->GamePlayPanel = &object("/Hud/Play");
    gm->minimap = object("/Hud/Map").getComponent<CanvasGroup>();
    gm->DeathVcam = &object("/DeathCam");
    gm->bgSound = &object("/Music");
    gm->levelfailImage = &object("/Hud/FailBanner");
    gm->LevelFailedPanel = &object("/Hud/FailPanel");
    gm->levelBonusText = object("/Hud/FailPanel/Bonus").getComponent<Text>();
    // Both fields share one text, so whichever is written last is what it shows.
    gm->lostCoinsText = gm->levelBonusText;
  }

  // The path must exist in the loaded scene, since the result is dereferenced at once.
  GameObject& object(const char* path) { return *engine.world().find(path); }
  Slider& healthSlider() { return *object("/Hud/HealthBar").getComponent<Slider>(); }
  Color fillColour() { return object("/Hud/HealthBar/Fill").getComponent<Image>()->color; }
  std::string healthText() { return object("/Hud/HealthText").getComponent<Text>()->text; }
  float overlayAlpha() { return object("/Hud/Overlay").getComponent<Image>()->color.a; }
  // Counts plays recorded from the given mark on, adding 1 for each clip that matches.
  std::size_t plays(std::size_t since, const std::string& clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : recorder().since(since)) n += p.clip == clip;
    return n;
  }

  // Null until loadHealth has added the component.
  GameManager* gm = nullptr;
};

}  // namespace prowl::test
