// Photo mode for the hunt: a key freezes time, hides the play widgets and hands the main camera to
// a mouse-driven free camera; the same key, Escape or the overlay's button gives it back.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Key.h"

namespace prowl {

template <class T>
class TypeBuilder;

class CameraBrain;
class MoveCamera;

class PhotoMode : public Behaviour {
 public:
  static void describe(TypeBuilder<PhotoMode>& t);

  static constexpr Key kToggleKey = Key::C;  // the shipped key, which the controls page names
  Key toggleKey = kToggleKey;
  Ref<MoveCamera> freeCamera;        // on the main camera, disabled until photo mode starts
  Ref<GameObject> overlay;           // the hint and the way back, shown only in photo mode
  std::vector<Ref<GameObject>> hud;  // the play widgets, hidden for a clean picture

  bool isActive() const { return active_; }
  // Only while the hunt runs: not before its start, while paused, or once won or lost.
  bool CanEnter() const;
  void EnterPhotoMode();
  void ExitPhotoMode();
  void TogglePhotoMode();

 protected:
  void update() override;
  void onDisable() override;

 private:
  bool active_ = false;
  float resumeTimeScale_ = 1;
  std::vector<Ref<GameObject>> hidden_;  // what photo mode hid, to show again
  Ref<CameraBrain> brain_;
};

}  // namespace prowl
