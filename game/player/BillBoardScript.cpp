// The camera-facing billboard.
#include "game/player/BillBoardScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Points the object along the camera's forward direction late in the frame, so several billboards
// stay parallel to one another instead of each turning towards the camera's position.
void BillBoardScript::describe(TypeBuilder<BillBoardScript>& t) {
  t.name("BillBoardScript");
  t.field("cam", &BillBoardScript::cam);
}

void BillBoardScript::onStart() {
  if (GameObject* main = world().findWithTag("MainCamera")) cam = &main->transform();
}

void BillBoardScript::lateUpdate() {
  if (!cam) return;
  transform().lookAt(transform().position() + cam->forward());
}

}  // namespace prowl
