// The physics components in running scenes: character moves, queries naming components, trigger
// callbacks, bodies pushed from controller hits, terrains, and refused data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Walks its character controller at a set velocity under the player controller's gravity rule.
class Walker : public Behaviour {
 public:
  // The name and field keys registered here are what scene JSON uses, so player() can write
  // "type": "Walker" with a "velocity". The fall speed vy_ is left unregistered and starts at 0 in
  // each new Walker.
  static void describe(TypeBuilder<Walker>& t) {
    t.name("Walker");
    t.field("velocity", &Walker::velocity);
  }
  glm::vec3 velocity{0.0f};

 protected:
  void update() override {
    // The result is used without a null check, so a Walker must sit on an object that also has a
    // CharacterController, as player() arranges.
    auto* cc = gameObject().getComponent<CharacterController>();
    const float dt = engine().time().deltaTime;
    // Fall speed restarts from a small downward value while grounded. Without this it would keep
    // growing on flat ground and the walker would drop at great speed when it left an edge; a
    // value of 0 would press it less firmly to the ground.
    if (cc->isGrounded() && vy_ < 0) vy_ = -2.0f;
    vy_ -= 15.0f * dt;
    // move() takes a displacement in metres, not a velocity, hence the factor dt on the whole sum.
    cc->move((velocity + glm::vec3(0.0f, vy_, 0.0f)) * dt);
  }

 private:
  float vy_ = 0;
};

// Writes down the trigger callbacks it gets, collapsing repeated stays.
class TriggerProbe : public Behaviour {
 public:
  static void describe(TypeBuilder<TriggerProbe>& t) { t.name("TriggerProbe"); }
  std::vector<std::string> seen;

  // The other object's name is copied into the note during the callback, so the record stays
  // readable after that object is destroyed.
  void onTriggerEnter(Collider& c) override { note("enter " + c.gameObject().name()); }
  void onTriggerStay(Collider& c) override { note("stay " + c.gameObject().name()); }
  void onTriggerExit(Collider& c) override { note("exit " + c.gameObject().name()); }

 private:
  void note(const std::string& s) {
    // A note is dropped when it is a stay equal to the last entry. Enter, stay, stay, exit gives
    // three entries, while a repeated enter or exit is kept, so a doubled callback makes the
    // expected lists differ.
    if (seen.empty() || seen.back() != s || s.rfind("stay", 0) != 0) seen.push_back(s);
  }
};

// Pushes loose bodies it walks into, the way the small push behaviour of the game does.
class Pusher : public Behaviour {
 public:
  static void describe(TypeBuilder<Pusher>& t) { t.name("Pusher"); }
  int hits = 0;
  // Hits are counted before the filter, so contacts with the floor or a kinematic body raise the
  // count as well, although they push nothing.
  void onControllerColliderHit(const ControllerColliderHit& hit) override {
    ++hits;
    Rigidbody* body = hit.rigidbody();
    // Colliders without a body and kinematic bodies are left alone, and so is whatever the walker
    // mainly presses on from above, where the move direction points down by more than 0.3.
    if (!body || body->isKinematic() || hit.moveDirection.y < -0.3f) return;
    // The vertical part is zeroed so that the push neither lifts the body nor drives it into the
    // floor. One impulse is added per reported hit, so lasting contact keeps accelerating the
    // body.
    body->addImpulse(glm::vec3(hit.moveDirection.x, 0.0f, hit.moveDirection.z) * 1.1f);
  }
};

// Destroys at once what touches it, or itself, from inside the physics callbacks.
class Destroyer : public Behaviour {
 public:
  static void describe(TypeBuilder<Destroyer>& t) {
    t.name("Destroyer");
    // Scene data picks the victim through this flag: left out, it stays false and the other object
    // is destroyed.
    t.field("self", &Destroyer::self);
  }
  bool self = false;
  // With self set, this behaviour's own object is destroyed inside its own hook. The call must
  // stay the last thing done here, because no member may be read after it.
  void onTriggerEnter(Collider& c) override { engine().world().destroyImmediate(self ? gameObject() : c.gameObject()); }
  void onControllerColliderHit(const ControllerColliderHit& hit) override {
    engine().world().destroyImmediate(self ? gameObject() : hit.collider->gameObject());
  }
};

// Owns an engine with physics and the helper behaviours above installed. A test loads JSON
// objects, runs frames so that behaviours and physics advance, then looks at objects by path or
// queries the physics world directly.
class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() : engine(test::testConfig()) {
    // Physics has to be installed before its system is fetched below, and the behaviour types
    // registered before a load() names them.
    installPhysics(engine);
    engine.types().add<Walker>();
    engine.types().add<TriggerProbe>();
    engine.types().add<Pusher>();
    engine.types().add<Destroyer>();
    physics = engine.system<PhysicsWorld>();
  }

  // Takes object literals separated by commas, without the enclosing brackets, so tests can join
  // kFloor, player() and their own objects with plain string concatenation.
  void load(const std::string& objects) { test::loadScene(engine, R"({"objects": [)" + objects + "]}"); }
  // The path must name an existing object, since the result of find() is dereferenced unchecked.
  // Tests that expect an object to be gone call engine.world().find() themselves and compare with
  // null.
  GameObject& object(const char* path) { return *engine.world().find(path); }
  template <class T>
  T& get(const char* path) {
    // Both the object and the component must exist. The reference is good only while the component
    // lives, so it must not be kept across its destruction.
    return *object(path).getComponent<T>();
  }

  Engine engine;
  // Borrowed from the engine, which is declared first; the constructor fills it in.
  PhysicsWorld* physics = nullptr;
};

// The box is 1 m thick and centred at y = -0.5, so its top face lies at y = 0 and covers -30 to 30
// in x and z. Expected heights in the tests are measured from that face.
constexpr const char* kFloor =
    R"({"name": "Floor", "layer": 8, "components": [{"type": "BoxCollider", "size": [60, 1, 60], "center": [0, -0.5, 0]}]})";

// `extra` goes inside the component array after the Walker, so it must begin with a comma when it
// isn't empty. The capsule's centre is 1 m above the object's position, which places that position
// at the feet.
std::string player(glm::vec3 at, glm::vec3 velocity, const std::string& extra = "") {
  auto v = [](glm::vec3 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
  };
  return R"({"name": "Player", "tag": "Player", "layer": 9, "position": )" + v(at) +
         R"(, "components": [{"type": "CharacterController", "center": [0, 1, 0]},
            {"type": "Walker", "velocity": )" +
         v(velocity) + "}" + extra + "]}";
}

TEST_F(PhysicsScene, ControllerSlidesAlongAWallAndReportsItsVelocity) {
  // The walker heads diagonally at the wall, whose near face is at z = 2 - 0.2 = 1.8.
  load(std::string(kFloor) + "," +
       R"({"name": "Wall", "position": [0, 1.5, 2], "components": [{"type": "BoxCollider", "size": [40, 3, 0.4]}]},)" +
       player({0, 0.1f, 0}, {3, 0, 3}));
  engine.frames(90);
  const auto& cc = get<CharacterController>("/Player");
  const glm::vec3 p = object("/Player").transform().position();
  // 0.58 is the controller's radius of 0.5 plus its skin width of 0.08, so the centre should stop
  // at z = 1.22.
  EXPECT_NEAR(p.z, 1.8f - 0.58f, 0.03f) << "held a skin width off the wall";
  // Moving equally in x and z, the walker has covered about 1.22 m in x when it meets the wall.
  // Getting past 3.5 shows that it went on sliding instead of sticking.
  EXPECT_GT(p.x, 3.5f);
  EXPECT_NEAR(cc.velocity().x, 3.0f, 0.05f);
  // The Walker still asks for 3 m/s in z every frame; velocity() must report the movement
  // achieved, not the one requested.
  EXPECT_NEAR(cc.velocity().z, 0.0f, 0.05f);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_TRUE(cc.collisionFlags() & kCollidedSides);
}

// A step height in metres with the outcome expected of a walker heading into it.
struct Step {
  float height;
  bool climbs;
};

// Printed by value: gtest's byte dump would read the padding, which valgrind flags.
void PrintTo(const Step& s, std::ostream* os) { *os << s.height << (s.climbs ? " climbs" : " blocks"); }

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one PhysicsScene already has.
class StepScene : public PhysicsScene, public ::testing::WithParamInterface<Step> {};

TEST_P(StepScene, ClimbsASmallStepAndStopsAtATallOne) {
  const Step s = GetParam();
  // Centring the box at half its height stands it on the floor with its top at s.height. It is 4 m
  // long around x = 4, so the front edge the walker meets is at x = 2.
  load(std::string(kFloor) + R"(, {"name": "Step", "position": [4, )" + std::to_string(s.height / 2) +
       R"(, 0], "components": [{"type": "BoxCollider", "size": [4, )" + std::to_string(s.height) + R"(, 6]}]},)" +
       player({0, 0.1f, 0}, {3, 0, 0}));
  engine.frames(90);
  const glm::vec3 p = object("/Player").transform().position();
  if (s.climbs) {
    EXPECT_GT(p.x, 3.0f);
    // The feet rest a skin width of 0.08 above the surface, so a 0.25 m step gives y = 0.33.
    EXPECT_NEAR(p.y, s.height + 0.08f, 0.02f);
  } else {
    // A blocked walker stops at about 2 - 0.58 = 1.42, short of the front edge.
    EXPECT_LT(p.x, 1.6f);
    EXPECT_NEAR(p.y, 0.08f, 0.02f);
  }
}

// The two heights lie on either side of the controller's default step limit, so changing that
// default can break one of them.
INSTANTIATE_TEST_SUITE_P(Heights, StepScene, ::testing::Values(Step{0.25f, true}, Step{0.5f, false}));

TEST_F(PhysicsScene, RaysNameTheColliderHitOnASlopeAndHonourTheMask) {
  load(
      R"({"name": "Ramp", "layer": 8, "rotation": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
          {"name": "Bush", "layer": 11, "position": [1, 4, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]})");
  engine.frame();
  // The bush's top is at y = 4.5, above the ramp at x = 1, so a ray from y = 10 has to report it
  // first.
  const auto hit = physics->raycast({1, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Bush");
  // Masking out the bush's layer lets the same ray pass through it to the ramp below.
  const auto ground = physics->raycast({1, 10, 0}, {0, -1, 0}, 20.0f, ~layerBit(11));
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->collider->gameObject().name(), "Ramp");
  // A 30 degree roll about z tilts the top face: its normal leans toward -x.
  EXPECT_NEAR(ground->normal.x, -0.5f, 1e-3f);
  EXPECT_NEAR(ground->normal.y, std::cos(glm::radians(30.0f)), 1e-3f);
  // The top face is 0.5 m from the centre along its normal, so its height is x * tan(30) + 0.5 /
  // cos(30). At x = 1 that is 0.577 + 0.577, about 1.155.
  EXPECT_NEAR(ground->point.y, std::tan(glm::radians(30.0f)) + 0.5f / std::cos(glm::radians(30.0f)), 1e-3f);
  EXPECT_FALSE(physics->raycast({1, 10, 0}, {0, -1, 0}, 20.0f, layerBit(3)));
}

TEST_F(PhysicsScene, SphereChecksIgnoreTriggers) {
  load(R"({"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
          {"name": "Rock", "layer": 8, "position": [10, 0, 0], "components": [{"type": "SphereCollider", "radius": 1}]})");
  engine.frame();
  EXPECT_FALSE(physics->checkSphere({0, 0, 0}, 0.5f, kAllLayers));
  // The last argument asks for triggers too; the same sphere inside the zone then counts as a hit.
  EXPECT_TRUE(physics->checkSphere({0, 0, 0}, 0.5f, kAllLayers, true));
  // The sphere's centre is 1.2 m from the rock's centre and the radii add up to 1.3, so they
  // overlap by 0.1 m. The next line repeats this with another layer to show that the mask alone
  // rejects it.
  EXPECT_TRUE(physics->checkSphere({10, 1.2f, 0}, 0.3f, layerBit(8)));
  EXPECT_FALSE(physics->checkSphere({10, 1.2f, 0}, 0.3f, layerBit(9)));
  const auto found = physics->overlapSphereColliders({0, 0, 0}, 0.5f, kAllLayers, true);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject().name(), "Zone");
}

TEST_F(PhysicsScene, TriggerEnterStayExitReachBothSides) {
  load(std::string(kFloor) + "," +
       R"({"name": "Den", "position": [3, 1, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},)" +
       player({0, 0.1f, 0}, {3, 0, 0}, R"(, {"type": "TriggerProbe"})"));
  // The den covers x from 2 to 4, and the run has to be long enough for the walker to enter, cross
  // and leave it completely, or the exit would be missing.
  engine.frames(150);
  const std::vector<std::string> expected{"enter Player", "stay Player", "exit Player"};
  EXPECT_EQ(get<TriggerProbe>("/Den").seen, expected);
  EXPECT_EQ(get<TriggerProbe>("/Player").seen, (std::vector<std::string>{"enter Den", "stay Den", "exit Den"}));
}

TEST_F(PhysicsScene, ATriggerWithTriggerLayersReportsOnlyThoseLayers) {
  // A foot on the ground (layer 8), inside a rock (layer 0) and a den's volume (a trigger, layer 0).
  load(std::string(kFloor) + "," +
       R"({"name": "Rock", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
          {"name": "Den", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
          {"name": "Foot", "position": [0, 0, 0], "components": [
            {"type": "SphereCollider", "radius": 0.2, "isTrigger": true, "triggerLayers": ["Ground"]},
            {"type": "TriggerProbe"}]})");
  engine.frames(3);
  // At y = 5 the foot is clear of the floor, the rock and the den, which should end its contact
  // with the floor.
  object("/Foot").transform().setPosition({0, 5, 0});
  engine.frames(3);
  // The rock overlaps the foot as well but is on layer 0, outside the foot's triggerLayers, so it
  // must not appear in the list.
  EXPECT_EQ(get<TriggerProbe>("/Foot").seen, (std::vector<std::string>{"enter Floor", "stay Floor", "exit Floor"}));
  // Looks from the den's side, which sets no triggerLayers of its own: the foot's mask has to keep
  // the pair apart for both. The probe is read afresh on each call, so the lambda serves before
  // and after the mask changes.
  const auto metFoot = [&] {
    const auto& seen = get<TriggerProbe>("/Den").seen;
    return std::any_of(seen.begin(), seen.end(), [](const std::string& s) { return s.find("Foot") != s.npos; });
  };
  EXPECT_FALSE(metFoot()) << "the den's volume never meets the foot";
  // Widened at run time, the foot meets the den's volume too.
  get<SphereCollider>("/Foot").setTriggerLayers(LayerMask::all());
  object("/Foot").transform().setPosition({0, 0, 0});
  engine.frames(2);
  EXPECT_TRUE(metFoot());
}

TEST_F(PhysicsScene, DeactivatingEitherSideExitsAtOnceAndReturningEntersAgain) {
  load(
      R"({"name": "Den", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
          {"name": "Deer", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.5}]})");
  engine.frames(3);
  auto& probe = get<TriggerProbe>("/Den");
  ASSERT_EQ(probe.seen, (std::vector<std::string>{"enter Deer", "stay Deer"}));
  probe.seen.clear();
  object("/Deer").setActive(false);
  // No frame runs between setActive(false) and this check, so an exit queued for the next physics
  // step would fail here.
  EXPECT_EQ(probe.seen, std::vector<std::string>{"exit Deer"}) << "delivered during the deactivation";
  engine.frames(3);
  EXPECT_EQ(probe.seen, std::vector<std::string>{"exit Deer"}) << "nothing more while it is away";
  object("/Deer").setActive(true);
  engine.frames(3);  // two fixed steps
  // The list was not cleared after the exit, so this also proves the order: one exit, then a fresh
  // enter and stay.
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"exit Deer", "enter Deer", "stay Deer"}));
  probe.seen.clear();
  // Here the collider component alone is switched off. Its object and the probe on it stay active,
  // so the probe can still receive the exit.
  get<BoxCollider>("/Den").setEnabled(false);
  EXPECT_EQ(probe.seen, std::vector<std::string>{"exit Deer"}) << "switching the trigger itself off counts too";
}

// Run under valgrind too: a hook that destroys at once used to leave the callers reading freed
// behaviours, colliders and the controller itself.
TEST_F(PhysicsScene, HooksMayDestroyEitherSideAtOnce) {
  // One row per combination of who destroys whom. A row with den components builds a trigger for
  // the walker to enter, the others a solid crate to bump into; `gone` and `left` are the paths
  // that must be missing and present afterwards.
  struct Case {
    const char* name;
    const char* den;     // extra components of the trigger, or "" for none
    const char* player;  // extra components of the player
    const char* gone;
    const char* left;
  };
  // Each row puts a second behaviour after the Destroyer on the same object, so a caller that goes
  // on to the next listener after a destruction is put to the test.
  const Case cases[] = {
      {"trigger destroys who enters", R"(, {"type": "Destroyer"}, {"type": "TriggerProbe"})", "", "/Player", "/Den"},
      {"trigger destroys itself", R"(, {"type": "Destroyer", "self": true}, {"type": "TriggerProbe"})",
       R"(, {"type": "TriggerProbe"})", "/Den", "/Player"},
      {"walker destroys the crate it hits", "", R"(, {"type": "Destroyer"}, {"type": "Pusher"})", "/Crate", "/Player"},
      {"walker destroys itself on a hit", "", R"(, {"type": "Destroyer", "self": true}, {"type": "Pusher"})", "/Player",
       "/Crate"},
  };
  for (const Case& c : cases) {
    const bool trigger = c.den[0] != '\0';
    load(std::string(kFloor) + "," +
         (trigger ? R"({"name": "Den", "position": [1.5, 1, 0], "components": [
                      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]})" +
                        std::string(c.den) + "]},"
                  : R"({"name": "Crate", "position": [2, 0.5, 0], "components": [{"type": "BoxCollider"}]},)") +
         player({0, 0.1f, 0}, {3, 0, 0}, c.player));
    engine.frames(60);
    EXPECT_EQ(engine.world().find(c.gone), nullptr) << c.name;
    ASSERT_NE(engine.world().find(c.left), nullptr) << c.name;
    EXPECT_FALSE(engine.log().contains("Exception")) << c.name;
    // The player survives in just one of the trigger rows, where the den destroys itself. It must
    // then get past x = 2.5, the far edge of where the den stood; in the crate rows position is
    // not checked.
    if (GameObject* p = engine.world().find("/Player"); p && trigger) {
      EXPECT_GT(p->transform().position().x, 2.5f) << c.name << ": the walker goes on";
    }
  }
}

TEST_F(PhysicsScene, ControllerHitsPushLooseBodies) {
  load(std::string(kFloor) + "," +
       R"({"name": "Crate", "position": [2, 0.5, 0], "components": [
            {"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}]},
          {"name": "Pillar", "position": [-3, 1, 0], "components": [
            {"type": "BoxCollider", "size": [1, 2, 1]}, {"type": "Rigidbody", "isKinematic": true}]},)" +
       player({0, 0.1f, 0}, {2, 0, 0}, R"(, {"type": "Pusher"})"));
  engine.frames(120);
  EXPECT_GT(get<Pusher>("/Player").hits, 0);
  const glm::vec3 crate = object("/Crate").transform().position();
  // The crate starts at x = 2, so it has to have been pushed more than a metre.
  EXPECT_GT(crate.x, 3.0f) << "pushed ahead of the walker";
  EXPECT_NEAR(crate.y, 0.5f, 0.05f) << "resting on the floor, not through it";
  EXPECT_NEAR(object("/Pillar").transform().position().x, -3.0f, 1e-5f) << "kinematic bodies stay";
}

TEST_F(PhysicsScene, BodiesFallAndTheirTransformFollows) {
  load(
      std::string(kFloor) + "," +
      R"({"name": "Ball", "position": [0, 5, 0], "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody"}]})");
  engine.frames(30);
  auto& ball = get<Rigidbody>("/Ball");
  EXPECT_LT(object("/Ball").transform().position().y, 4.0f);
  EXPECT_LT(ball.velocity().y, -3.0f);
  engine.frames(120);
  // At rest the centre is one radius, 0.5 m, above the floor's top at y = 0.
  EXPECT_NEAR(object("/Ball").transform().position().y, 0.5f, 0.02f);
  // Moving the object teleports the body.
  object("/Ball").transform().setPosition({5, 3, 0});
  // A single frame leaves almost no time to fall from y = 3, so the checks below tell a real
  // teleport from a body that writes its old pose back over the transform.
  engine.frames(1);
  EXPECT_NEAR(object("/Ball").transform().position().x, 5.0f, 1e-3f);
  EXPECT_GT(object("/Ball").transform().position().y, 2.5f);
}

TEST_F(PhysicsScene, MoreRestingContactsThanThePoolHoldsAllStayOnTheFloor) {
  // Every ball on the floor is a contact of its own: 576 of them, more than twice the contacts
  // that physics makes ready up front; the rest come from the heap.
  constexpr int kSide = 24;
  std::string objects = kFloor;
  for (int i = 0; i < kSide * kSide; ++i) {
    // Balls 1 m wide stand 1.5 m apart, so they don't touch and each has the floor as its one
    // contact. The grid runs from -18 to 16.5 in x and z, well inside the floor.
    const float x = float(i % kSide) * 1.5f - 18.0f, z = float(i / kSide) * 1.5f - 18.0f;
    objects += R"(, {"name": "Ball)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", 1.5, " +
               std::to_string(z) +
               R"(], "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody"}]})";
  }
  load(objects);
  engine.frames(150);
  int resting = 0;
  for (int i = 0; i < kSide * kSide; ++i) {
    const std::string path = "/Ball" + std::to_string(i);
    // Counting the balls at rest gives one failure with a total instead of up to 576 separate
    // ones.
    if (std::abs(object(path.c_str()).transform().position().y - 0.5f) < 0.05f) ++resting;
  }
  EXPECT_EQ(resting, kSide * kSide);
}

TEST_F(PhysicsScene, SwitchedOffControllerNeitherMovesNorBlocks) {
  load(std::string(kFloor) + "," + player({0, 0.1f, 0}, {0, 0, 0}));
  engine.frames(5);
  auto& cc = get<CharacterController>("/Player");
  // Proves that the ray meets the controller while it is on; otherwise the miss expected later
  // would show nothing.
  ASSERT_TRUE(physics->raycast({-3, 1, 0}, {1, 0, 0}, 10.0f));
  cc.setEnabled(false);
  const glm::vec3 before = object("/Player").transform().position();
  // A disabled controller returns no collision flags and leaves its object where it was, which the
  // next line confirms.
  EXPECT_EQ(cc.move({1, 0, 0}), 0);
  EXPECT_EQ(object("/Player").transform().position(), before);
  EXPECT_FALSE(physics->raycast({-3, 1, 0}, {1, 0, 0}, 10.0f));
  // While off, the object may be placed freely; switched back on it carries on from there.
  object("/Player").transform().setPosition({5, 0.08f, 5});
  cc.setEnabled(true);
  engine.frames(2);
  // After two frames the object must still be where it was placed, not back at the position the
  // controller held when it was switched off.
  EXPECT_NEAR(object("/Player").transform().position().x, 5.0f, 1e-3f);
  EXPECT_TRUE(cc.isGrounded());
}

TEST_F(PhysicsScene, ABoxResizedWhileOffCollidesWithItsNewShape) {
  load(R"({"name": "Deer", "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})");
  engine.frame();
  auto& box = get<BoxCollider>("/Deer");
  box.setEnabled(false);
  box.setSize({0.55f, 0.7f, 1.0f});
  box.setCenter({1.0f, 0.4f, 0.0f});
  EXPECT_FALSE(physics->raycast({1, 5, 0}, {0, -1, 0}, 10.0f));
  // No frame runs before the raycast, so enabling must put the collider with its new size and
  // centre into the physics world at once.
  box.setEnabled(true);
  const auto hit = physics->raycast({1, 5, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  // The top is at the centre's height plus half the size: 0.4 + 0.35 = 0.75. In x the box covers
  // 0.725 to 1.275, so the ray at x = 1 meets it.
  EXPECT_NEAR(hit->point.y, 0.75f, 1e-4f);
  // The setter reports a negative size as invalid_argument, while the same mistake in scene data
  // arrives as a DataError, as the RefusedData cases show.
  EXPECT_THROW(box.setSize({-1, 1, 1}), std::invalid_argument);
  // Moved while switched off, it comes back where its object now is.
  object("/Deer").setActive(false);
  object("/Deer").transform().setPosition({10, 0, 0});
  object("/Deer").setActive(true);
  EXPECT_FALSE(physics->raycast({1, 5, 0}, {0, -1, 0}, 10.0f));
  // The object is now at x = 10 and the box centre is offset by 1, so the ray has to go down at x
  // = 11.
  EXPECT_TRUE(physics->raycast({11, 5, 0}, {0, -1, 0}, 10.0f));
}

TEST_F(PhysicsScene, TerrainFromHillsMatchesItsHeightsForRaysAndWalkers) {
  // The object's position is the terrain's corner, so -32 with a size of 64 centres the land on
  // the origin. 65 samples a side make 64 cells of 1 m.
  load(R"({"name": "Land", "layer": 8, "position": [-32, 0, -32], "components": [{"type": "TerrainCollider",
            "resolution": 65, "size": [64, 6, 64], "hills": {"amplitude": 0.5, "frequency": 0.05, "seed": 4}}]},)" +
       player({0, 4, 0}, {3, 0, 1}));
  engine.frames(2);
  const auto& land = get<TerrainCollider>("/Land");
  EXPECT_EQ(land.heightfield()->resolution(), 65);
  for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(10.3f, -7.7f), glm::vec2(-20, 15)}) {
    // The points are (x, z) pairs, so p.y goes into the ray's z.
    const auto hit = physics->raycast({p.x, 20, p.y}, {0, -1, 0}, 40.0f, layerBit(8));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, land.heightAt(p.x, p.y), 1e-3f);
  }
  engine.frames(240);
  const glm::vec3 at = object("/Player").transform().position();
  EXPECT_GT(at.x, 10.0f);
  // The upper tolerance is wide because a round capsule on a slope touches the ground beside its
  // lowest point and is held off by its skin, so its feet sit above the height straight below
  // them. The check after this one is much tighter, as sinking in is never right.
  EXPECT_NEAR(at.y, land.heightAt(at.x, at.z), 0.35f) << "on the ground, not under or far above it";
  EXPECT_GE(at.y, land.heightAt(at.x, at.z) - 0.01f);
  std::vector<glm::vec3> v;
  std::vector<int> idx;
  land.collectTriangles(v, idx);
  // 64 x 64 cells, each of two triangles with three indices, make 24576.
  EXPECT_EQ(idx.size(), 64u * 64u * 6u);
  EXPECT_EQ(v.front(), glm::vec3(-32, land.heightAt(-32, -32), -32)) << "world space, from the corner";
}

TEST_F(PhysicsScene, StaticScenerySharesItsTriangles) {
  load(R"({"name": "Rock", "position": [1, 2, 3], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
          {"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
          {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  const auto& rock = get<BoxCollider>("/Rock");
  // Of the three objects, the one with neither a Rigidbody nor isTrigger counts as static.
  EXPECT_TRUE(rock.isStatic());
  EXPECT_FALSE(get<BoxCollider>("/Crate").isStatic());
  EXPECT_FALSE(get<BoxCollider>("/Zone").isStatic());
  std::vector<glm::vec3> v;
  std::vector<int> idx;
  rock.collectTriangles(v, idx);
  // The eight corners are shared between faces, while six faces of two triangles need 36 indices.
  ASSERT_EQ(v.size(), 8u);
  ASSERT_EQ(idx.size(), 36u);
  for (std::size_t i = 0; i < idx.size(); i += 3) {
    const glm::vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    // Subtracting the rock's position, (1, 2, 3), gives the direction from the box's centre to the
    // triangle. A positive dot product means the winding faces outward, and also that the vertices
    // are in world space.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - glm::vec3(1, 2, 3)), 0.0f) << "faces outward";
  }
}

// `n` objects with `components`, the i-th at `step` * i metres along x.
std::string row(int n, float step, const std::string& components) {
  // Commas go between the objects but not before the first, so the text can be passed straight to
  // load().
  std::string out;
  for (int i = 0; i < n; ++i)
    out += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(step * static_cast<float>(i)) + R"(, 0, 0], "components": [)" + components + "]}";
  return out;
}

TEST_F(PhysicsScene, StaticCollidersStackedInOneSpotAreRefusedButSpreadOrMovingOnesLoad) {
  const std::string box = R"({"type": "BoxCollider"})";
  // At 5 m apart the boxes fall into different 4 m columns, so 300 in the scene are fine: the
  // limit is per column, not per scene.
  EXPECT_NO_THROW(load(row(300, 5.0f, box)));
  EXPECT_NO_THROW(load(row(300, 0.0f, box + R"(, {"type": "Rigidbody"})")));
  EXPECT_NO_THROW(load(row(300, 0.0f, R"({"type": "BoxCollider", "isTrigger": true})")));
  try {
    // 300 boxes 0.01 m apart span less than 3 m, so they crowd into one column.
    load(row(300, 0.01f, box));
    FAIL() << "accepted 300 static colliders in one spot";
  } catch (const DataError& e) {
    // Indices count from 0, so object 256 is the 257th, the first one over the limit of 256.
    EXPECT_EQ(e.place(), "/objects/256/components/0");
    EXPECT_NE(e.expected().find("at most 256 static colliders in one 4 m column"), std::string::npos) << e.what();
  }
}

// A component literal to be refused, the JSON path the error must name, and a fragment of its
// description of what was expected.
struct BadData {
  const char* component;
  const char* place;
  const char* expected;
};

class RefusedData : public PhysicsScene, public ::testing::WithParamInterface<BadData> {};

TEST_P(RefusedData, NamesThePlaceAndWhatWasExpected) {
  const BadData b = GetParam();
  try {
    // The Rigidbody takes index 0, so the component under test is always number 1 in the reported
    // path, and a second one in the same literal is number 2.
    load(std::string(R"({"name": "Bad", "components": [{"type": "Rigidbody"}, )") + b.component + "]}");
    // FAIL() returns from the test, so wrongly accepted data ends it here and the check after the
    // catch is not reached.
    FAIL() << "accepted " << b.component;
  } catch (const DataError& e) {
    EXPECT_EQ(e.place(), b.place);
    // Matching a fragment leaves the rest of the message free to be reworded.
    EXPECT_NE(e.expected().find(b.expected), std::string::npos) << e.expected();
  }
  EXPECT_EQ(engine.world().find("/Bad"), nullptr) << "nothing is half-loaded";
}

// Some rows sit just past a limit. A height of 0.9 is less than twice the radius of 0.5; three
// heights can't form a square grid; four can, so the error moves on to entry 3, whose value 2 is
// above 1. The mesh has vertices 0 to 2, which makes index 3 invalid.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedData,
    ::testing::Values(
        BadData{R"({"type": "BoxCollider", "size": [1, -2, 1]})", "/objects/0/components/1/size", "none below 0"},
        BadData{R"({"type": "SphereCollider", "radius": -0.5})", "/objects/0/components/1/radius", "not below 0"},
        BadData{R"({"type": "CharacterController", "skinWidth": -1})", "/objects/0/components/1/skinWidth",
                "not below 0"},
        BadData{R"({"type": "CharacterController", "radius": 0})", "/objects/0/components/1/radius", "greater than 0"},
        BadData{R"({"type": "CharacterController", "radius": 0.5, "height": 0.9})", "/objects/0/components/1/height",
                "twice the radius"},
        BadData{R"({"type": "CharacterController"}, {"type": "CharacterController"})", "/objects/0/components/2",
                "no other CharacterController"},
        BadData{R"({"type": "TerrainCollider", "size": [0, 10, 100]})", "/objects/0/components/1/size",
                "greater than 0 in x and z"},
        BadData{R"({"type": "TerrainCollider", "heights": [0, 0.5, 1]})", "/objects/0/components/1/heights",
                "square number"},
        BadData{R"({"type": "TerrainCollider", "heights": [0, 0.5, 1, 2]})", "/objects/0/components/1/heights/3",
                "between 0 and 1"},
        BadData{R"({"type": "TerrainCollider", "resolution": 1})", "/objects/0/components/1/resolution",
                "from 2 to 4097"},
        BadData{R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
                                                       "triangles": [0, 1, 3]})",
                "/objects/0/components/1/triangles", "valid vertex indices"}));

}  // namespace
}  // namespace prowl
