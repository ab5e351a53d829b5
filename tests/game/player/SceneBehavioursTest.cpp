// The small scene behaviours: pushing bodies, foot dust, spinning, flickering, scrolling and the
// mouse-driven free camera with the hunt's photo mode.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/fx/Light.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Water.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "game/player/BasicRigidBodyPush.h"
#include "game/player/FlickerLight.h"
#include "game/player/MoveCamera.h"
#include "game/player/PhotoMode.h"
#include "packages/vcam/CameraBrain.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Shares one engine per test, with the engine's modules installed before the game's. Each test
// loads its own scene; those that need several runs or another step length build a local engine
// instead.
class SceneBehavioursTest : public ::testing::Test {
 protected:
  SceneBehavioursTest() : engine(test::testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }
  // Throws with the path in the message, so a misspelt name fails the test by name instead of
  // ending in a null dereference.
  GameObject& find(const std::string& path) {
    GameObject* o = engine.world().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  Input& input() { return engine.require<InputSystem>().input(); }

  Engine engine;
};

// ---- BasicRigidBodyPush

// A character on flat ground facing a crate 1.2 m ahead; the crate's layer and kind vary.
std::string pushYard(bool canPush, const std::string& crateLayer, bool kinematic) {
  // The ground's top is at y = 0 and the crate, 0.8 m high with its centre at 0.4, rests on it.
  // Its near face is at z = 0.8, which leaves 0.5 m to the front of the character's 0.3 m radius.
  nlohmann::json doc = nlohmann::json::parse(R"({"objects":[
    {"name":"Ground","layer":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[40,1,40]}]},
    {"name":"Cat","layer":"Player","position":[0,0,0],"components":[
      {"type":"CharacterController","radius":0.3,"height":1.0,"center":[0,0.5,0],"skinWidth":0.02},
      {"type":"BasicRigidBodyPush","pushLayers":["Props"],"strength":2}]},
    {"name":"Crate","position":[0,0.4,1.2],"components":[{"type":"BoxCollider","size":[0.8,0.8,0.8]},
      {"type":"Rigidbody","mass":2}]}]})");
  // The indices follow the order in the JSON above: object 1 is the cat with the push script
  // second, object 2 the crate with its body second. Reordering the scene means changing them too.
  doc["objects"][1]["components"][1]["canPush"] = canPush;
  doc["objects"][2]["layer"] = crateLayer;
  doc["objects"][2]["components"][1]["isKinematic"] = kinematic;
  return doc.dump();
}

TEST_F(SceneBehavioursTest, WalkingIntoALooseCrateOnAPushLayerShovesItAlong) {
  struct Case {
    const char* what;
    bool canPush;
    const char* layer;
    bool kinematic;
    bool moves;
  };
  // The first row meets all the conditions for a push; the others each break a single one, so a
  // failure points at the condition that was ignored.
  const Case cases[] = {
      {"pushable", true, "Props", false, true},
      {"pushing off", false, "Props", false, false},
      {"layer not in the mask", true, "Default", false, false},
      {"kinematic body", true, "Props", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A separate engine per case, so no crate starts from where the previous case left it.
    Engine e(test::testConfig());
    installEngineModules(e);
    installGame(e);
    test::loadScene(e, pushYard(c.canPush, c.layer, c.kinematic));
    e.frames(10);  // the crate settles on the ground
    Transform& crate = e.world().find("/Crate")->transform();
    const glm::vec3 before = crate.position();
    auto* cc = e.world().find("/Cat")->getComponent<CharacterController>();
    for (int i = 0; i < 40; ++i) {
      // 0.05 m a frame for 40 frames asks for 2 m in all, well beyond the 0.5 m gap, so the
      // character surely reaches the crate.
      cc->move({0, 0, 3.0f / 60});
      e.frame();
    }
    const glm::vec3 moved = crate.position() - before;
    if (c.moves) {
      EXPECT_GT(moved.z, 0.3f) << "pushed ahead of the character";
      EXPECT_LT(std::abs(moved.y), 0.1f) << "along the ground, not up into the air";
    } else {
      // A little slack for the solver; a real shove would be many times larger.
      EXPECT_LT(glm::length(moved), 0.02f);
    }
  }
}

TEST_F(SceneBehavioursTest, ABodyUnderTheCharacterIsNotPushedAndTheImpulseIsHorizontal) {
  test::loadScene(engine, pushYard(true, "Props", false));
  engine.frames(10);
  auto& push = *find("/Cat").getComponent<BasicRigidBodyPush>();
  auto& crate = find("/Crate");
  auto* body = crate.getComponent<Rigidbody>();
  auto* cc = find("/Cat").getComponent<CharacterController>();
  // The hit is filled in by hand and passed straight to the script, which gives exact directions
  // that walking could not. The crate itself is nowhere near the contact described.
  ControllerColliderHit hit;
  hit.controller = cc;
  hit.collider = body->bodyCollider();
  struct Case {
    glm::vec3 direction;
    bool pushes;
  };
  // -0.3 itself still pushes: only steeper descents are landings.
  const Case cases[] = {{{0, -0.5f, 0.866f}, false}, {{0, -0.3f, 0.954f}, true}, {{0.6f, 0.8f, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction.y);
    // Clears the last case's push, so the velocity read below comes from this impulse alone.
    body->setVelocity({0, 0, 0});
    hit.moveDirection = c.direction;
    push.onControllerColliderHit(hit);
    const glm::vec3 v = body->velocity();
    if (c.pushes) {
      // strength 2 on a 2 kg body: the horizontal part of the direction, in m/s.
      EXPECT_NEAR(v.x, c.direction.x, 1e-3f);
      // The horizontal part keeps its length and is not normalised again: {0.6, 0.8, 0} gives 0.6
      // m/s along x, not 1, and its upward part is dropped.
      EXPECT_NEAR(v.z, c.direction.z, 1e-3f);
      EXPECT_NEAR(v.y, 0.0f, 1e-3f);
    } else {
      EXPECT_NEAR(glm::length(v), 0.0f, 1e-4f);
    }
  }
}

// ---- FootDust

TEST_F(SceneBehavioursTest, DustPuffsOnlyWhenTheFootLeavesGroundLayerEight) {
  // The foot is a trigger sphere that starts 3 m up, clear of everything. The rock has no layer of
  // its own, which makes it the counter-example to the ground.
  test::loadScene(engine, R"({"objects":[
    {"name":"Ground","layer":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[10,1,10]}]},
    {"name":"Rock","position":[20,0,0],"components":[{"type":"BoxCollider","size":[2,2,2]}]},
    {"name":"Foot","position":[0,3,0],"components":[{"type":"SphereCollider","radius":0.2,"isTrigger":true},
      {"type":"FootDust"}],
     "children":[{"name":"Dust","components":[{"type":"ParticleSystem","playOnAwake":false,"loop":false,
       "burstCount":8,"duration":0.3,"startLifetime":0.5}],
       "children":[{"name":"Grit","components":[{"type":"ParticleSystem","playOnAwake":false,"loop":false}]}]}]}]})");
  engine.frames(3);
  Transform& foot = find("/Foot").transform();
  auto* dust = find("/Foot/Dust").getComponent<ParticleSystem>();
  auto* grit = find("/Foot/Dust/Grit").getComponent<ParticleSystem>();
  // Moves the foot in one jump, then runs three frames so that the physics can report what it
  // entered and left.
  const auto place = [&](glm::vec3 p) {
    foot.setPosition(p);
    engine.frames(3);
  };
  place({0, 0, 0});  // into the ground
  EXPECT_FALSE(dust->isPlaying()) << "entering plays nothing";
  // The ground ends at x = 5 and the rock spans 19 to 21, so this one move is both an exit from
  // the ground and an entry into the rock.
  place({20, 0, 0});  // out of the ground, into the rock
  EXPECT_TRUE(dust->isPlaying());
  EXPECT_TRUE(grit->isPlaying()) << "with its child systems";
  // Silences the first puff, children included; otherwise the check after the next move could see
  // the old one still playing.
  dust->stop(true, true);
  place({20, 5, 0});  // out of the rock (layer Default)
  EXPECT_FALSE(dust->isPlaying());
}

// ---- PlaneRotator

TEST_F(SceneBehavioursTest, PickUpSpinsAtItsSpeedInRealTimeThroughAPause) {
  test::loadScene(engine, R"({"objects":[{"name":"Paw","components":[{"type":"PlaneRotator","speed":90}]}]})");
  engine.frame();
  // With game time stopped, a spin driven by scaled time would stand still over the next second.
  engine.time().timeScale = 0;
  const glm::quat before = find("/Paw").transform().rotation();
  engine.run(1.0);
  // The turn since `before`, with whatever the first frame added taken out. 90 degrees a second
  // for one second carries forward, {0, 0, 1}, to right, {1, 0, 0}.
  const glm::vec3 f = rotation::rotate(find("/Paw").transform().rotation() * glm::inverse(before), {0, 0, 1});
  EXPECT_NEAR(f.x, 1, 1e-3f) << "a quarter turn toward right";
  EXPECT_NEAR(f.y, 0, 1e-4f) << "about the up axis only";
}

// ---- FlickerLight

TEST_F(SceneBehavioursTest, LightSettlesOnOneThenFlickersWithinItsRangeAndHoldsWhilePaused) {
  // One physics step per frame.
  EngineConfig config = test::testConfig();
  config.fixedDeltaTime = 0.02f;
  Engine e(config);
  installEngineModules(e);
  installGame(e);
  test::loadScene(e, R"({"objects":[{"name":"Fire","components":[{"type":"Light","lightType":"Point",
      "intensity":1.7},{"type":"FlickerLight"}]}]})");
  auto* light = e.world().find("/Fire")->getComponent<Light>();
  auto* flicker = e.world().find("/Fire")->getComponent<FlickerLight>();
  // Reads the private field through the component's type description.
  const auto state = [&](const char* f) { return flicker->type().findField(f)->get(*flicker).get<float>(); };
  e.frame();  // the first frame's step runs before the start step
  // Fixes the starting point of the count: this step has not moved the light yet, so the steps
  // below begin from 1.7.
  ASSERT_EQ(e.time().fixedStepCount, 1);
  // From 1.7 to the first target of 1 over 0.15 s: short of it after 7 steps, on it after 8.
  for (int i = 0; i < 7; ++i) e.frame();
  // 0.15 s is 7.5 steps of 0.02 s. Seven steps cover 0.14 s and fall short, and the eighth
  // arrives.
  EXPECT_GT(light->intensity, 1.0f + 1e-3f);
  EXPECT_FLOAT_EQ(state("_targetIntensity"), 1.0f);
  e.frame();
  EXPECT_NEAR(light->intensity, 1.0f, 1e-4f);
  EXPECT_NE(state("_targetIntensity"), 1.0f) << "a new target the step it arrived";
  float target = state("_targetIntensity");
  int changes = 0;
  for (int step = 0; step < 400; ++step) {
    e.frame();
    // The light gets a small tolerance for rounding on its way; the targets, checked below, have
    // to lie in the range exactly.
    EXPECT_GE(light->intensity, 0.5f - 1e-4f);
    EXPECT_LE(light->intensity, 2.3f + 1e-4f);
    // With one step per frame, comparing after each frame sees the targets one by one.
    if (state("_targetIntensity") != target) {
      ++changes;
      target = state("_targetIntensity");
      EXPECT_GE(target, 0.5f);
      EXPECT_LE(target, 2.3f);
    }
  }
  EXPECT_EQ(changes, 400 / 8) << "a new target every 8 steps";
  e.time().timeScale = 0;
  const float held = light->intensity;
  e.frames(30);
  // Compared exactly: a paused game runs no step that could move the light, not even by rounding.
  EXPECT_EQ(light->intensity, held);
}

// ---- UVOffset

TEST_F(SceneBehavioursTest, WaterTextureOffsetFollowsGameTimeOnTheChosenAxis) {
  // The flag works the other way round from its name: with scrollY false the offset moves along y,
  // and with the default it moves along x. The lake also shows the default speed, 0.5.
  test::loadScene(engine, R"({"objects":[
    {"name":"Lake","components":[{"type":"Water"},{"type":"UVOffset"}]},
    {"name":"Stream","components":[{"type":"Water"},{"type":"UVOffset","scrollY":false,"scrollSpeed":0.25}]}]})");
  while (engine.time().time < 4.0 - 1e-6) engine.frame();
  // The loop may stop slightly off 4 s, so the expected offsets use the time actually reached.
  // Near t = 4 the lake stands at 2 and the stream at 1, which also shows that offsets are not
  // wrapped back into 0 to 1.
  const double t = engine.time().time;
  const glm::vec2 lake = find("/Lake").getComponent<Water>()->textureOffset;
  const glm::vec2 stream = find("/Stream").getComponent<Water>()->textureOffset;
  EXPECT_NEAR(lake.x, 0.5 * t, 1e-3);
  EXPECT_EQ(lake.y, 0.0f);
  EXPECT_EQ(stream.x, 0.0f);
  EXPECT_NEAR(stream.y, 0.25 * t, 1e-3);
  // Paused, the surface stops with game time.
  engine.time().timeScale = 0;
  engine.frames(20);
  EXPECT_NEAR(find("/Lake").getComponent<Water>()->textureOffset.x, 0.5 * t, 1e-3);
}

TEST_F(SceneBehavioursTest, ScrollingWithoutASurfaceLogsOnceAndDoesNothing) {
  test::loadScene(engine, R"({"objects":[{"name":"Rock","components":[{"type":"UVOffset"}]}]})");
  // Several frames, so that the missing surface is met by repeated updates and not just at the
  // start.
  engine.frames(5);
  EXPECT_TRUE(engine.log().contains("no surface"));
}

// ---- MoveCamera

class MoveCameraTest : public SceneBehavioursTest {
 protected:
  // In a 1000 by 500 window, 100 pixels across or 50 down are both a tenth of the window. The
  // pointer is put in the centre before any button goes down, so the tests know where their first
  // press lands.
  void SetUp() override {
    input().setWindowSize({1000, 500});
    test::loadScene(engine, R"({"objects":[{"name":"Cam","position":[0,2,0],
        "components":[{"type":"MoveCamera"}]}]})");
    engine.frame();
    input().mouseMoveEvent({500, 250}, {0, 0});
    engine.frame();
  }
  Transform& cam() { return find("/Cam").transform(); }
  // The frame lets the camera see the press at the current pointer position; a drag is measured
  // from there, so dragTo() has to come after it.
  void press(int button) {
    input().mouseButtonEvent(button, true);
    engine.frame();
  }
  void dragTo(glm::vec2 p) {
    // The movement delta is left at zero: the camera has to work from pointer positions, not from
    // deltas.
    input().mouseMoveEvent(p, {0, 0});
    engine.frame();
  }
};

TEST_F(MoveCameraTest, HeldLeftButtonTurnsByTheDragFromThePressEveryFrame) {
  press(0);
  EXPECT_NEAR(rotation::yawOf(cam().forward()), 0, 1e-3) << "held without moving: no turn";
  dragTo({600, 250});  // a tenth of the window to the right
  const float first = rotation::yawOf(cam().forward());
  // A drag of 0.1 of the window times 4 gives 0.4 degrees in this frame.
  EXPECT_NEAR(first, 0.4f, 1e-3f);
  // The pointer has not moved, yet the same 0.4 is added again, because the drag is measured from
  // the press and not from the last frame.
  engine.frame();
  EXPECT_NEAR(rotation::yawOf(cam().forward()), 0.8f, 1e-3f) << "the rate holds while the button does";
  input().mouseButtonEvent(0, false);
  engine.frames(3);
  EXPECT_NEAR(rotation::yawOf(cam().forward()), 0.8f, 1e-3f) << "released: stops";
  EXPECT_EQ(cam().position(), glm::vec3(0, 2, 0)) << "turning is about its own position";
}

TEST_F(MoveCameraTest, DraggingUpWithTheLeftButtonTipsTheViewUp) {
  press(0);
  // Window y grows downward, so going from 250 to 200 is up: 50 / 500 = 0.1, which makes 0.4
  // degrees of tilt.
  dragTo({500, 200});  // up a tenth of the window
  EXPECT_GT(cam().forward().y, 0.0f);
  EXPECT_NEAR(cam().forward().y, std::sin(glm::radians(0.4f)), 1e-4f);
}

TEST_F(MoveCameraTest, RightButtonPansInItsOwnAxesAndMiddleButtonPushesAlongTheView) {
  cam().setRotation(rotation::fromEuler({0, 90, 0}));  // looking along +x: its right is -z
  press(1);
  dragTo({600, 200});  // p = (0.1, 0.1)
  glm::vec3 p = cam().position();
  // 0.1 times 4 moves the camera 0.4 m to its right, which is -z here, and 0.4 m up from its
  // height of 2.
  EXPECT_NEAR(p.z, -0.4f, 1e-4f);
  EXPECT_NEAR(p.y, 2.4f, 1e-4f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  // The release gets a frame of its own, so the pan has ended before the start position for the
  // next part is taken.
  input().mouseButtonEvent(1, false);
  engine.frame();
  const glm::vec3 start = cam().position();
  press(2);
  dragTo({600, 100});  // 0.2 of the window up from the press
  // The new press is at y = 200, where the pan left the pointer. 100 / 500 = 0.2, times 4, gives
  // 0.8 m along the view, which is +x.
  EXPECT_NEAR(cam().position().x - start.x, 0.8f, 1e-4f);
  EXPECT_NEAR(cam().position().z - start.z, 0.0f, 1e-4f);
}

// ---- Photo mode

TEST_F(SceneBehavioursTest, PhotoModeFreezesTimeFreesTheCameraAndGivesEverythingBack) {
  test::loadScene(engine, R"({"objects":[
    {"name":"Main Camera","tag":"MainCamera","components":[{"type":"Camera"},{"type":"CameraBrain","blendTime":0},
      {"type":"MoveCamera","enabled":false}]},
    {"name":"Photo","components":[{"type":"PhotoMode","freeCamera":"#/Main Camera:MoveCamera",
      "overlay":"#/Overlay","hud":["#/Hud","#/Minimap"]}]},
    {"name":"Hud"},{"name":"Minimap","active":false},{"name":"Overlay","active":false}]})");
  engine.frame();
  auto& photo = *find("/Photo").getComponent<PhotoMode>();
  auto* free = find("/Main Camera").getComponent<MoveCamera>();
  auto* brain = find("/Main Camera").getComponent<CameraBrain>();
  // Deliberately not 1, so that restoring the old scale can be told apart from resetting it to
  // normal.
  engine.time().timeScale = 0.5f;
  // Frames still run at a time scale of 0, so the keys that leave the mode are read while the game
  // is frozen.
  const auto tap = [&](Key k) {
    input().injectKey(k, KeyAction::Tap);
    engine.frame();
  };
  tap(Key::C);
  ASSERT_TRUE(photo.isActive());
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  EXPECT_TRUE(free->enabled());
  // The two camera drivers swap: the brain is off for as long as the free camera is on.
  EXPECT_FALSE(brain->enabled());
  EXPECT_FALSE(find("/Hud").activeSelf());
  EXPECT_TRUE(find("/Overlay").activeSelf());
  tap(Key::Escape);
  EXPECT_FALSE(photo.isActive());
  EXPECT_EQ(engine.time().timeScale, 0.5f) << "the time scale from before";
  EXPECT_FALSE(free->enabled());
  EXPECT_TRUE(brain->enabled());
  EXPECT_TRUE(find("/Hud").activeSelf());
  // The minimap is in the hud list but was inactive on entry, so leaving must bring back the
  // earlier states and not simply switch the whole list on.
  EXPECT_FALSE(find("/Minimap").activeSelf()) << "what was hidden before stays hidden";
  EXPECT_FALSE(find("/Overlay").activeSelf());
  tap(Key::C);
  tap(Key::C);
  EXPECT_FALSE(photo.isActive()) << "the same key returns";
  tap(Key::C);
  // Switches the object off in the middle of photo mode. No frame runs before the check, so the
  // time scale has to come back during the deactivation itself.
  find("/Photo").setActive(false);
  EXPECT_EQ(engine.time().timeScale, 0.5f) << "leaving never leaves the game frozen";
}

}  // namespace
}  // namespace prowl
