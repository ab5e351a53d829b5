// The sound hub: one-shots overlap, a disabled source is silent, a source is found or added.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/presentation/AudioScript.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Exercises the sound hub with just the audio module installed, reading results from a recorder
// that counts plays by clip name. Each test loads a small scene, reaches the hub through its
// static instance or its object, and calls the play methods directly. SetUp registers the hub's
// type first, because the scenes refer to it by name.
class AudioScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAudio(engine);
    engine.types().add<AudioScript>();
  }
  AudioRecorder& recorder() { return engine.require<AudioSystem>().recorder(); }
  Engine engine{test::testConfig()};
};

TEST_F(AudioScriptTest, TwoOneShotsInOneFrameBothPlayAndDoNotTouchTheSourceClip) {
  test::loadScene(engine, R"({"objects":[{"name":"Audio","components":[
      {"type":"AudioSource","clip":"music_bed","playOnAwake":false},
      {"type":"AudioScript","coincalculationSound":"coin_calculation","buttonclick":"button_click"}]}]})");
  engine.frame();
  AudioScript& hub = *AudioScript::instance;
  // Both calls come before the next frame, so a hub that merged or replaced sounds within a frame
  // would record one.
  hub.PlayCoinCaluclationSound();
  hub.PlayCoinCaluclationSound();
  engine.frame();
  EXPECT_EQ(recorder().count("coin_calculation"), 2u);
  EXPECT_EQ(hub.audiosource->clip, "music_bed");
  // One-shots leave the source itself idle, and playOnAwake is off, so nothing else could have
  // started it.
  EXPECT_FALSE(hub.audiosource->isPlaying());
  // Operations are callable by name, as clip events and buttons call them.
  hub.type().call(hub, "PlayClickSound", {});
  EXPECT_EQ(recorder().count("button_click"), 1u);
}

TEST_F(AudioScriptTest, DisabledSourceIsSilentUntilEnabledAgain) {
  test::loadScene(engine, R"({"objects":[{"name":"Audio","components":[
      {"type":"AudioScript","hitSound":"hit"}]}]})");
  AudioScript& hub = *AudioScript::instance;
  ASSERT_TRUE(hub.audiosource) << "a source is added when the object has none";
  // The added source sits on the hub's own object, not on a helper object.
  EXPECT_EQ(hub.audiosource.get(), hub.gameObject().getComponent<AudioSource>());
  hub.DisableAudioSource();
  hub.playHitSound();
  EXPECT_EQ(recorder().count("hit"), 0u);
  hub.EnableAudioSource();
  hub.playHitSound();
  // The count is one, not two: the hit requested while disabled was dropped, not saved for later.
  EXPECT_EQ(recorder().count("hit"), 1u);
}

TEST_F(AudioScriptTest, EmptyClipPlaysNothingAndTheLastHubWins) {
  test::loadScene(engine, R"({"objects":[{"name":"A","components":[{"type":"AudioScript"}]},
      {"name":"B","components":[{"type":"AudioScript","RoarSound":"roar"}]}]})");
  EXPECT_EQ(AudioScript::instance->gameObject().name(), "B");
  // Hub A is reached through its object because the instance already points to B. Its RoarSound is
  // unset, so the single recorded roar comes from B.
  engine.world().find("/A")->getComponent<AudioScript>()->PlayRoarSound();
  AudioScript::instance->PlayRoarSound();
  EXPECT_EQ(recorder().count("roar"), 1u);
}

TEST_F(AudioScriptTest, UnknownClipNamesAreRefusedWhenTheSceneLoads) {
  struct Case {
    const char* component;
    const char* place;
  };
  // The expected place is a path into the scene document, counted from zero, that ends at the
  // offending field.
  for (const Case& c :
       {Case{R"({"type":"AudioScript","hitSound":"no_such_sound"})", "/objects/0/components/0/hitSound"},
        Case{R"({"type":"AudioSource","clip":"../scenes/Start"})", "/objects/0/components/0/clip"}}) {
    try {
      test::loadScene(engine, std::string(R"({"objects":[{"name":"Audio","components":[)") + c.component + "]}]}");
      // Reached only if loading did not throw, which makes a silently accepted clip name a
      // failure.
      ADD_FAILURE() << "accepted " << c.component;
    } catch (const DataError& e) {
      EXPECT_EQ(e.place(), c.place);
      EXPECT_NE(e.expected().find("a sound of assets/sounds"), std::string::npos) << e.what();
    }
    // A refused scene must leave none of its objects behind in the world.
    EXPECT_EQ(engine.world().find("/Audio"), nullptr);
  }
}

}  // namespace
}  // namespace prowl
