// The preview orbit camera: the idle circling per frame at any frame rate, the drag steering with
// its pitch limits, the easing that lands on the orbit pose after a long frame, and the run-time
// drag binding with and without an event trigger.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/EventTrigger.h"
#include "game/GameSetup.h"
#include "game/player/MouseOrbitScript.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

// The tests vary the frame length through the engine's fixed step: 0.1 here gives frames of a
// tenth of a second.
EngineConfig withStep(float dt) {
  EngineConfig c = testConfig();
  c.fixedDeltaTime = dt;
  return c;
}

class OrbitTest : public ::testing::Test {
 protected:
  // A new call replaces the whole engine, so pointers and references taken from the old scene are
  // dead afterwards. Both strings are spliced into the JSON as they stand: a non-empty one has to
  // bring its own leading comma.
  void start(float dt = 1.0f / 60.0f, const std::string& extra = "", const std::string& fields = "") {
    engine = std::make_unique<Engine>(withStep(dt));
    installEngineModules(*engine);
    installGame(*engine);
    loadScene(*engine, R"({"objects":[{"name":"Target","position":[2,1,3]},
      {"name":"Cam","position":[0,2,-8],"components":[{"type":"MouseOrbitScript","target":"#/Target")" +
                           fields + "}]}" + extra + "]}");
    engine->frame();
  }
  // Looked up afresh on each call, which keeps it valid after start() has built another engine.
  MouseOrbitScript& orbit() { return *engine->world().find("/Cam")->getComponent<MouseOrbitScript>(); }
  Input& input() { return engine->require<InputSystem>().input(); }

  std::unique_ptr<Engine> engine;
};

TEST_F(OrbitTest, IdleItCirclesHalfADegreePerFrameAtAnyFrameRate) {
  for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
    start(dt);
    const float before = orbit().orbitYaw();
    engine->frames(10);
    // Ten frames of 0.5 degrees make 5 at both rates. A step scaled by dt would turn three times
    // as far at 20 frames a second as at 60.
    EXPECT_NEAR(orbit().orbitYaw() - before, 5.0f, 1e-3f) << "dt " << dt;
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1);
  }
}

TEST_F(OrbitTest, DraggingUpLowersThePitchWhichStaysWithinItsLimits) {
  start();
  orbit().OnPointerDrag({});
  const float yaw = orbit().orbitYaw();
  input().injectAxis("Mouse Y", -300);  // up: the look axis reads a motion down as positive
  engine->frame();
  EXPECT_LT(orbit().orbitPitch(), 0);
  EXPECT_FLOAT_EQ(orbit().orbitYaw(), yaw) << "a drag replaces the idle circling";
  engine->frames(120);
  EXPECT_FLOAT_EQ(orbit().orbitPitch(), -20);
  input().injectAxis("Mouse Y", 300);
  engine->frames(240);
  EXPECT_FLOAT_EQ(orbit().orbitPitch(), 80);

  // The angles carry on from where the drag left them.
  input().injectAxis("Mouse Y", 0);
  orbit().OnEndDrag({});
  engine->frame();
  EXPECT_FLOAT_EQ(orbit().orbitPitch(), 80);
  EXPECT_NEAR(orbit().orbitYaw(), yaw + 0.5f, 1e-3f);
}

// The menus leave the pointer free, so no look axis moves: the held pointer's own motion turns it.
TEST_F(OrbitTest, AMouseOrFingerDraggedAcrossThePreviewTurnsIt) {
  struct Case {
    const char* what;
    void (*press)(Input&, bool);
    void (*move)(Input&, glm::vec2);
  };
  const Case cases[] = {
      {"mouse", [](Input& in, bool down) { in.mouseButtonEvent(0, down); },
       [](Input& in, glm::vec2 to) { in.mouseMoveEvent(to, {}); }},
      {"finger",
       [](Input& in, bool down) {
         in.touchEvent(1, down ? TouchAction::Down : TouchAction::Up, {900, 500});
       },
       [](Input& in, glm::vec2 to) { in.touchEvent(1, TouchAction::Move, to); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    c.move(input(), {900, 500});
    c.press(input(), true);
    engine->frame();
    orbit().OnPointerDrag({});
    const float yaw = orbit().orbitYaw(), pitch = orbit().orbitPitch();
    c.move(input(), {1000, 450});  // right and up the screen (window pixels run down)
    engine->frame();
    EXPECT_GT(orbit().orbitYaw(), yaw + 1) << "a drag to the right turns it";
    EXPECT_LT(orbit().orbitPitch(), pitch) << "a drag up lowers the pitch, as the look axis does";
    c.press(input(), false);
  }
}

TEST_F(OrbitTest, ClampAngleFoldsOneTurnThenClamps) {
  struct Case {
    float angle, expected;
  };
  // -400 folds to -40 and is then held at -20, while 100 needs no fold and is cut to 80.
  for (const Case& c : {Case{-370, -10}, Case{370, 10}, Case{-400, -20}, Case{100, 80}, Case{45, 45}})
    EXPECT_FLOAT_EQ(MouseOrbitScript::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

TEST_F(OrbitTest, ALongFramePutsTheCameraOnTheOrbitPose) {
  start(0.1f);  // past 1/15 s with lerpSpeed 15
  engine->frame();
  const Transform& cam = engine->world().find("/Cam")->transform();
  // The script's own position is the pose it aims for; the transform is what has been reached so
  // far.
  const glm::vec3 d = cam.position() - orbit().position;
  EXPECT_LT(glm::dot(d, d), 1e-8f);
  EXPECT_NEAR(glm::distance(orbit().position, glm::vec3(2, 1, 3)), 10, 1e-4f);
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), orbit().rotation)), 1, 1e-5f);

  start(1.0f / 60.0f);
  engine->frame();
  const glm::vec3 e = engine->world().find("/Cam")->transform().position() - orbit().position;
  // At 60 frames a second speed times dt is 15 / 60, a quarter, against 1.5 for the long frame
  // above.
  EXPECT_GT(glm::dot(e, e), 1e-4f) << "a short frame eases only part of the way";
}

TEST_F(OrbitTest, TheRunTimeDragBindingNeedsAnEventTrigger) {
  start();
  EXPECT_FALSE(orbit().HandleDragEvent());
  orbit().OnPointerDrag({});
  EXPECT_TRUE(orbit().isDrag) << "the scene's own bindings still work";

  start(1.0f / 60.0f, R"(,{"name":"Pad","components":[{"type":"EventTrigger"}]})");
  ASSERT_TRUE(orbit().HandleDragEvent());
  auto* trigger = engine->world().find("/Pad")->getComponent<EventTrigger>();
  // Raised on the trigger, not on the script, so the flag changes only if the binding attached
  // both events.
  trigger->raise(EventTriggerType::Drag, {});
  EXPECT_TRUE(orbit().isDrag);
  trigger->raise(EventTriggerType::EndDrag, {});
  EXPECT_FALSE(orbit().isDrag);
}

}  // namespace
}  // namespace prowl::test
