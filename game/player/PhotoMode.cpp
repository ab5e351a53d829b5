// Entering and leaving photo mode.
#include "game/player/PhotoMode.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "game/play/GameManager.h"
#include "game/player/MoveCamera.h"
#include "packages/vcam/CameraBrain.h"

namespace prowl {

// Freezes game time and hands the main camera to a free camera, then undoes both on leaving.
// Entering records what it changes: the time scale, the camera brain and the HUD objects it hid.
// Leaving restores from those records, so active_ guards both ways and each entry is undone once.
void PhotoMode::describe(TypeBuilder<PhotoMode>& t) {
  t.name("PhotoMode");
  t.field("toggleKey", &PhotoMode::toggleKey);
  t.field("freeCamera", &PhotoMode::freeCamera);
  t.field("overlay", &PhotoMode::overlay);
  t.field("hud", &PhotoMode::hud);
  t.property("active", &PhotoMode::isActive);
  t.op("EnterPhotoMode", &PhotoMode::EnterPhotoMode);
  t.op("ExitPhotoMode", &PhotoMode::ExitPhotoMode);
  t.op("TogglePhotoMode", &PhotoMode::TogglePhotoMode);
  t.check([](PhotoMode& self, const ReadContext& where) {
    if (!self.freeCamera) where.at("freeCamera").fail("the free camera on the main camera");
  });
}

void PhotoMode::update() {
  const Input& in = engine().require<InputSystem>().input();
  if (in.getKeyDown(toggleKey)) {
    // The else below keeps one press from toggling and exiting in the same frame if toggleKey is
    // Escape.
    TogglePhotoMode();
  } else if (active_ && in.getKeyDown(Key::Escape)) {
    ExitPhotoMode();
  }
}

// Leaving the scene or switching the component off never leaves the game frozen.
void PhotoMode::onDisable() {
  if (active_) ExitPhotoMode();
}

bool PhotoMode::CanEnter() const {
  const GameManager* gm = GameManager::instance.get();
  // A scene without a game manager has no game state to forbid it.
  if (!gm) return true;
  return gm->isGameStarted && !gm->isGamePaused && !gm->isLevelCompleted && !gm->isLevelFailed;
}

void PhotoMode::TogglePhotoMode() {
  if (active_) {
    ExitPhotoMode();
  } else {
    EnterPhotoMode();
  }
}

void PhotoMode::EnterPhotoMode() {
  MoveCamera* camera = freeCamera.get();
  // Refuses before anything changes. A second entry would otherwise save the frozen scale of 0 as
  // the one to resume.
  if (active_ || !camera || !CanEnter()) return;
  active_ = true;
  Time& time = engine().time();
  resumeTimeScale_ = time.timeScale;
  time.timeScale = 0;
  // The brain would put the camera back on its virtual camera every frame.
  brain_ = camera->getComponent<CameraBrain>();
  if (CameraBrain* brain = brain_.get()) brain->setEnabled(false);
  camera->setEnabled(true);
  hidden_.clear();
  for (const Ref<GameObject>& h : hud) {
    // Objects already hidden are not recorded, so leaving does not reveal them.
    if (!h || !h->activeSelf()) continue;
    hidden_.push_back(h);
    h->setActive(false);
  }
  if (GameObject* o = overlay.get()) o->setActive(true);
}

void PhotoMode::ExitPhotoMode() {
  if (!active_) return;
  active_ = false;
  engine().time().timeScale = resumeTimeScale_;
  // The free camera stops before the brain takes over, so the two do not both steer the camera.
  if (MoveCamera* camera = freeCamera.get()) camera->setEnabled(false);
  if (CameraBrain* brain = brain_.get()) brain->setEnabled(true);
  // A recorded object may have been destroyed in the meantime, hence the test on each.
  for (const Ref<GameObject>& h : hidden_)
    if (h) h->setActive(true);
  hidden_.clear();
  if (GameObject* o = overlay.get()) o->setActive(false);
}

}  // namespace prowl
