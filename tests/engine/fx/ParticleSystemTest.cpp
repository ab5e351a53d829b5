// Particle systems, cameras and lights in a running scene.
#include <gtest/gtest.h>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/fx/FxModule.h"
#include "engine/fx/Light.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Runs particle systems, cameras and lights inside a whole engine, with scenes loaded from JSON
// text. The fixture nests Ring, Sparks and Embers, puts Heal beside them, and keeps a pointer to
// each one's particle system. Its tests call play and stop on these, let engine time pass and
// compare particle counts. The camera and light tests build their own engines and check defaults,
// selection and refused values.
class ParticleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the load because the scene text names component types that belong to the
    // effects module.
    installFx(engine);
    test::loadScene(engine, R"({"objects": [
      {"name": "Ring", "position": [0, 1, 0], "components": [
        {"type": "ParticleSystem", "playOnAwake": false, "emissionRate": 20, "startLifetime": 1}],
       "children": [
         {"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false, "emissionRate": 30}],
          "children": [{"name": "Embers", "active": false,
                        "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]}]},
      {"name": "Heal", "components": [{"type": "ParticleSystem", "burstCount": 5, "loop": false, "duration": 1,
                                       "emissionRate": 0, "startLifetime": 0.5}]}
    ]})");
    ring = engine.world().find("/Ring")->getComponent<ParticleSystem>();
    sparks = engine.world().find("/Ring/Sparks")->getComponent<ParticleSystem>();
    // Embers is inactive, yet a lookup by path must find it, since the result is used without a
    // null check.
    embers = engine.world().find("/Ring/Sparks/Embers")->getComponent<ParticleSystem>();
    heal = engine.world().find("/Heal")->getComponent<ParticleSystem>();
  }

  Engine engine{test::testConfig()};
  // Not owned here; the components belong to objects in engine's world.
  ParticleSystem *ring = nullptr, *sparks = nullptr, *embers = nullptr, *heal = nullptr;
};

TEST_F(ParticleScene, PlayAndStopReachChildrenOnlyWhenAsked) {
  EXPECT_FALSE(ring->isPlaying());
  // The argument false keeps the call to this one system.
  ring->play(false);
  EXPECT_TRUE(ring->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());

  ring->play();  // children by default, inactive ones included
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_TRUE(embers->isPlaying());
  engine.run(0.5f);
  EXPECT_GT(ring->particleCount(), 0);
  EXPECT_GT(sparks->particleCount(), 0);
  EXPECT_EQ(embers->particleCount(), 0) << "an inactive object does not simulate";

  sparks->stop(false);
  EXPECT_TRUE(ring->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  // Reaches the whole tree by default, down to the inactive Embers.
  ring->stop();
  EXPECT_FALSE(ring->isPlaying());
  EXPECT_FALSE(embers->isPlaying());
  const int left = ring->particleCount();
  EXPECT_GT(left, 0) << "stopping lets live particles finish";
  // Ring's particles live 1 s, so 1.1 s outlasts even one born just before the stop.
  engine.run(1.1f);
  EXPECT_EQ(ring->particleCount(), 0);
}

TEST_F(ParticleScene, CopiesAreIndependent) {
  ring->play();
  // Copied while the original plays, to show that running state is not carried over with the
  // settings.
  GameObject& copy = engine.world().instantiate(ring->gameObject());
  auto* copyRing = copy.getComponent<ParticleSystem>();
  auto* copySparks = copy.transform().find("Sparks")->gameObject().getComponent<ParticleSystem>();
  EXPECT_FLOAT_EQ(copyRing->emissionRate, 20.0f);
  EXPECT_FALSE(copyRing->isPlaying()) << "a copy starts as its settings say, not as the original runs";

  copyRing->play();
  // Must reach the copy's own Sparks; the original pair, checked below, keeps playing.
  copyRing->stop();
  EXPECT_FALSE(copySparks->isPlaying());
  EXPECT_TRUE(ring->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());

  copyRing->emissionRate = 100;
  copyRing->play();
  engine.run(0.5f);
  // In 0.5 s the copy emits about 50 and the original about 10, and none reaches the 1 s lifetime,
  // so twice the count leaves a wide margin.
  EXPECT_GT(copyRing->particleCount(), ring->particleCount() * 2);
}

TEST_F(ParticleScene, OneShotPlaysOnAwakeAndFinishes) {
  // Heal's scene text leaves playOnAwake out, so the default starts it on load, before any frame.
  EXPECT_TRUE(heal->isPlaying());
  engine.frame();
  EXPECT_EQ(heal->particleCount(), 5);
  // Longer than both the 1 s cycle and the 0.5 s its particles live.
  engine.run(1.2f);
  EXPECT_FALSE(heal->isPlaying());
  EXPECT_EQ(heal->particleCount(), 0);
}

TEST_F(ParticleScene, ScaledTimeAndDeactivation) {
  ring->play(false);
  engine.run(0.25f);
  const int n = ring->particleCount();
  ASSERT_GT(n, 0);
  engine.time().timeScale = 0;
  engine.run(1.0f);
  // At normal scale this second would have raised the count from about 5 to about 20; at scale 0
  // nothing is born and nothing ages.
  EXPECT_EQ(ring->particleCount(), n);
  engine.time().timeScale = 1;

  ring->gameObject().setActive(false);
  // Unlike stop(), deactivation drops the live particles at once.
  EXPECT_EQ(ring->particleCount(), 0);
  EXPECT_FALSE(ring->isPlaying());
}

TEST(CameraAndLight, MainCameraIsTheActiveTaggedOne) {
  Engine engine(test::testConfig());
  installFx(engine);
  test::loadScene(engine, R"({"objects": [
    {"name": "Old", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Side", "components": [{"type": "Camera", "fieldOfView": 30}]},
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Sun", "components": [{"type": "Light", "intensity": 1.4, "color": "#fff0c0"}]}
  ]})");
  // "Old" has the tag but is inactive, and "Side" is active but has no tag, so only "Main"
  // qualifies.
  Camera* main = Camera::main(engine.world());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject().name(), "Main");
  // Main's text sets no camera fields, so these are the defaults; 30 would mean that Side was
  // picked.
  EXPECT_FLOAT_EQ(main->fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(main->nearClipPlane, 0.3f);
  EXPECT_FLOAT_EQ(main->farClipPlane, 1000.0f);
  // Disabling the component is enough, even though its object stays active and tagged.
  main->setEnabled(false);
  EXPECT_EQ(Camera::main(engine.world()), nullptr);

  auto* sun = engine.world().find("/Sun")->getComponent<Light>();
  EXPECT_FLOAT_EQ(sun->intensity, 1.4f);
  // The last two hex digits are blue: 0xc0 is 192, so about 0.753 on the 0 to 1 scale.
  EXPECT_FLOAT_EQ(sun->color.b, 0xc0 / 255.0f);
  EXPECT_EQ(sun->lightType, LightType::Directional);
}

TEST(CameraAndLight, PointLightsLoadWithARangeAndBadValuesAreRefused) {
  Engine engine(test::testConfig());
  installFx(engine);
  test::loadScene(engine, R"({"objects": [{"name": "Fire", "components": [
    {"type": "Light", "lightType": "Point", "range": 7, "intensity": 2}]}]})");
  auto* fire = engine.world().find("/Fire")->getComponent<Light>();
  EXPECT_EQ(fire->lightType, LightType::Point);
  EXPECT_FLOAT_EQ(fire->range, 7.0f);
  // Each pair holds one bad field as JSON text and the field name that the error's place should
  // end with.
  for (const auto& [fields, place] : {std::pair{R"("range": 0)", "range"}, std::pair{R"("intensity": -1)", "intensity"},
                                      std::pair{R"("lightType": "Spot")", "lightType"}}) {
    // A new engine for each case, so a load that failed partway cannot affect the next one.
    Engine e(test::testConfig());
    installFx(e);
    try {
      test::loadScene(
          e, std::string(R"({"objects": [{"name": "L", "components": [{"type": "Light", )") + fields + "}]}]}");
      // Reached only when the load did not throw; it records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << fields << " accepted";
    } catch (const DataError& err) {
      // The place is a path into the scene text: first object, first component, then the field.
      EXPECT_EQ(err.place(), std::string("/objects/0/components/0/") + place) << fields;
    }
  }
}

}  // namespace
}  // namespace prowl
