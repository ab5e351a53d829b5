// Sources, voices and the listener volume, seen through the recorder and a fake device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// A device double: what the window's mixer would be asked to do.
struct FakeDevice : AudioBackend {
  // Ids sounding at the moment: play appends one and stop erases it, so an empty list means every
  // started voice has been stopped.
  std::vector<VoiceId> playing;
  std::vector<std::pair<VoiceId, float>> volumes;
  // Starts outside the 0 to 1 range that listener volumes are clamped to, so a master volume that
  // was never sent cannot pass for a real one.
  float master = -1;
  void play(const AudioVoice& v) override { playing.push_back(v.id); }
  void stop(VoiceId id) override { std::erase(playing, id); }
  void setVolume(VoiceId id, float v) override { volumes.emplace_back(id, v); }
  void setMasterVolume(float v) override { master = v; }
};

// Hub stays silent until a test plays something, while Feet starts its loop as the scene loads.
// That loop is entry 0 of the recorder and one live voice, so the tests read their own plays from
// index 1 and count one voice more than they started.
class AudioFixture : public ::testing::Test {
 protected:
  AudioFixture() : engine(test::testConfig()) {
    // Audio goes in before the scene is loaded, because Feet already plays during loading and that
    // play has to reach the recorder.
    installAudio(engine);
    audio = engine.system<AudioSystem>();
    test::loadScene(engine, R"({"objects": [
      {"name": "Hub", "components": [{"type": "AudioSource", "playOnAwake": false, "volume": 0.5}]},
      {"name": "Runner", "children": [
        {"name": "Feet", "components": [{"type": "AudioSource", "clip": "running_loop", "loop": true}]}]},
      {"name": "Camera", "components": [{"type": "AudioListener"}]}
    ]})");
    // Plain pointers to components that live in the world. Once a test destroys the object and
    // runs a frame, its pointer must not be used again.
    hub = engine.world().find("/Hub")->getComponent<AudioSource>();
    feet = engine.world().find("/Runner/Feet")->getComponent<AudioSource>();
  }
  AudioRecorder& rec() { return audio->recorder(); }

  Engine engine;
  AudioSystem* audio = nullptr;
  AudioSource* hub = nullptr;
  AudioSource* feet = nullptr;
};

TEST_F(AudioFixture, SceneFieldsApplyAndPlayOnAwakeStartsTheLoop) {
  EXPECT_EQ(hub->volume, 0.5f);
  EXPECT_FALSE(hub->playOnAwake);
  // No frame has run yet, so the start belongs to loading itself. Hub adds no entry because its
  // playOnAwake is false.
  ASSERT_EQ(rec().recent().size(), 1u);
  const AudioPlay& p = rec().recent()[0];
  EXPECT_EQ(p.clip, "running_loop");
  EXPECT_EQ(p.source, "/Runner/Feet");
  EXPECT_TRUE(p.loop);
  EXPECT_FALSE(p.oneShot);
  engine.run(2.0f);  // far past the clip's 0.6 s: a loop keeps going
  EXPECT_TRUE(feet->isPlaying());
}

TEST_F(AudioFixture, TwoOneShotsInOneFrameBothPlayAndLeaveTheOwnClipAlone) {
  engine.frame();
  hub->clip = "music_bed";
  hub->playOneShot("coin_calculation");
  hub->playOneShot("coin_calculation", 0.5f);
  // Skips entry 0, the loop that the scene started.
  const auto plays = rec().since(1);
  ASSERT_EQ(plays.size(), 2u);
  for (const auto& p : plays) {
    EXPECT_EQ(p.clip, "coin_calculation");
    EXPECT_TRUE(p.oneShot);
    // Each play is stamped with the frame it was asked for in, and no frame runs between the two
    // calls and this check.
    EXPECT_EQ(p.frame, engine.time().frameCount);
  }
  // The recorded volume is the source's volume times the scale of the call: 0.5 x 1 = 0.5 for the
  // first and 0.5 x 0.5 = 0.25 for the second.
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
  EXPECT_EQ(audio->voiceCount(), 3u);  // both one-shots overlap the running loop
  EXPECT_EQ(hub->clip, "music_bed");
  // isPlaying speaks for the source's own clip only. One-shots count as voices but do not make it
  // true.
  EXPECT_FALSE(hub->isPlaying());
  engine.run(1.0f);  // the ticks last 0.85 s
  EXPECT_EQ(audio->voiceCount(), 1u);
}

TEST_F(AudioFixture, DestroyingASourceCutsItsOneShotsAndLeavesOthersPlaying) {
  engine.frame();
  hub->playOneShot("coin_calculation");
  hub->playOneShot("coin_calculation");
  ASSERT_EQ(audio->voiceCount(), 3u);
  // The object goes away at the end of a frame, so the frame below must run before the voices are
  // counted. From then on hub points at nothing usable.
  engine.world().destroy(hub->gameObject());
  engine.frame();
  EXPECT_EQ(audio->voiceCount(), 1u) << "only the running loop on /Runner/Feet is left";
  EXPECT_TRUE(feet->isPlaying());
  engine.frames(3);
  EXPECT_EQ(audio->voiceCount(), 1u);
}

TEST_F(AudioFixture, DisabledOrInactiveSourcesPlayNothing) {
  // A disabled source turns down both ways of playing, the one-shot and its own clip, and neither
  // leaves a record.
  hub->setEnabled(false);
  hub->playOneShot("button_click");
  hub->clip = "button_click";
  hub->play();
  EXPECT_EQ(rec().count("button_click"), 0u);
  EXPECT_FALSE(hub->isPlaying());

  hub->setEnabled(true);
  hub->playOneShot("button_click");
  // Exactly one: the calls refused while disabled are not kept and played once the source is
  // enabled again.
  EXPECT_EQ(rec().count("button_click"), 1u);

  hub->gameObject().setActive(false);
  hub->playOneShot("button_click");
  EXPECT_EQ(rec().count("button_click"), 1u);
}

TEST_F(AudioFixture, DeactivatingALoopingSourceStopsItAndReactivatingRestartsIt) {
  engine.frames(5);
  ASSERT_TRUE(feet->isPlaying());
  // No frame runs from here to the end of the test, so the voice must be stopped and restarted
  // inside the setActive calls themselves.
  engine.world().find("/Runner")->setActive(false);  // the parent: inactive in the hierarchy
  EXPECT_FALSE(feet->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0u);
  EXPECT_EQ(rec().stops(), 1u);
  engine.world().find("/Runner")->setActive(true);
  EXPECT_TRUE(feet->isPlaying());
  // One start from loading the scene and one from the reactivation. The restart is a new play, not
  // the old voice carried on.
  EXPECT_EQ(rec().count("running_loop"), 2u);
}

TEST_F(AudioFixture, OneShotClipsEndInRealTimeEvenWhilePaused) {
  hub->clip = "button_click";  // 0.04 s
  hub->play();
  EXPECT_TRUE(hub->isPlaying());
  // Scaled time now stands still. The three frames must add up to at least the clip's 0.04 s of
  // unscaled time for the voice to end.
  engine.time().timeScale = 0;
  engine.frames(3);
  EXPECT_FALSE(hub->isPlaying());
  // Playing again restarts the own clip instead of stacking a second voice.
  hub->play();
  hub->play();
  EXPECT_EQ(audio->voiceCount(), 2u);  // the restarted click and the running loop
}

TEST_F(AudioFixture, ListenerVolumeIsClampedAndRecordedWithEachPlay) {
  // Values outside 0 to 1 go to the nearer end. NaN compares false with everything, so it needs
  // its own outcome, which is 0. The last case leaves the volume at 1 for the steps below.
  const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
  for (auto [set, expected] : cases) {
    AudioListener::setVolume(engine, set);
    EXPECT_EQ(AudioListener::volume(engine), expected) << set;
  }
  auto* listener = engine.world().find("/Camera")->getComponent<AudioListener>();
  // Sets the volume rather than adding to it: from the 1.0 left by the loop, adding 0.25 would
  // have clamped to 1.
  listener->changeVolume(0.25f);
  EXPECT_EQ(listener->getVolume(), 0.25f);
  hub->playOneShot("coin");
  EXPECT_FLOAT_EQ(rec().recent().back().listenerVolume, 0.25f);
}

TEST_F(AudioFixture, TheDeviceHearsPlaysStopsAndVolumeChanges) {
  auto device = std::make_unique<FakeDevice>();
  // Taken before the move below, which hands the device to the audio system. The pointer holds as
  // long as the system keeps that device.
  FakeDevice* d = device.get();
  AudioListener::setVolume(engine, 0.7f);
  audio->setOutput(std::move(device));
  // A device attached late is told the current master volume at once, without waiting for the next
  // change or frame.
  EXPECT_FLOAT_EQ(d->master, 0.7f);

  hub->clip = "music_bed";
  hub->loop = true;
  hub->play();
  // Only the new voice is here: the scene's loop began before the device was attached and is not
  // played to it afterwards.
  ASSERT_EQ(d->playing.size(), 1u);
  const VoiceId bed = d->playing[0];
  hub->volume = 0.2f;  // as automation or a tween would set the field
  // Writing the field calls nothing by itself. The frame passes the new value on to the voice that
  // is playing.
  engine.frame();
  ASSERT_FALSE(d->volumes.empty());
  EXPECT_EQ(d->volumes.back(), std::make_pair(bed, 0.2f));
  hub->volume = 7;  // heard clamped
  engine.frame();
  EXPECT_EQ(d->volumes.back(), std::make_pair(bed, 1.0f));
  // Unlike the volume, a stop reaches the device within the call, so no frame is needed before the
  // check.
  hub->stop();
  EXPECT_TRUE(d->playing.empty());
}

TEST_F(AudioFixture, MissingClipsAreLoggedOnceAndPathsAreNotFollowed) {
  hub->playOneShot("no_such_sound");
  hub->playOneShot("no_such_sound");
  hub->playOneShot("../sounds/coin");
  hub->playOneShot("");         // an empty clip field plays nothing, silently
  // next() is the index the following play will get, so 1 means that none of the four calls was
  // recorded.
  EXPECT_EQ(rec().next(), 1u);  // only the loop of the scene
  EXPECT_EQ(engine.log().count("no clip named 'no_such_sound'"), 1u);
  EXPECT_EQ(engine.log().count("no clip named '../sounds/coin'"), 1u);
  EXPECT_FALSE(AudioClipLibrary::isValidName("../sounds/coin"));
  EXPECT_FALSE(AudioClipLibrary::isValidName(".hidden"));
  EXPECT_TRUE(AudioClipLibrary::isValidName("coin_calculation"));
}

TEST_F(AudioFixture, RecorderListsPlaysSinceAnIndex) {
  hub->playOneShot("coin");
  const auto plays = rec().since(1);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "coin");
  EXPECT_EQ(plays[0].source, "/Hub");
  // The loop took index 0 and the coin index 1. Asking from 2, one past the last play, gives an
  // empty list and no error.
  EXPECT_EQ(rec().next(), 2u);
  EXPECT_TRUE(rec().since(2).empty());
}

TEST(AudioClipLibrary, BuildsOnceCachesAndRefusesBadFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "prowl_audio_library";
  // Clears what an interrupted run may have left, since the names are compared as an exact list
  // below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "beep.json") << R"({"layers": [{"source": "sine", "freq": 440, "duration": 0.1}]})";
  std::ofstream(dir / "broken.json") << R"({"layers": [{"source": "kazoo", "duration": 0.1}]})";

  AudioClipLibrary lib(dir);
  // Listing goes by the files present and builds nothing, so the recipe that cannot be built is
  // listed too.
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"beep", "broken"}));
  auto a = lib.find("beep");
  ASSERT_TRUE(a);
  // The same pointer, not merely an equal clip: the second find hands out what the first one
  // built.
  EXPECT_EQ(a, lib.find("beep"));
  // An unknown name gives null, whereas a file that exists but cannot be built throws the first
  // time it is asked for.
  EXPECT_EQ(lib.find("nothing"), nullptr);
  EXPECT_THROW(lib.find("broken"), DataError);
  EXPECT_EQ(lib.find("broken"), nullptr);  // refused once, not read again
  // A clip made in memory joins the library with no file behind it.
  lib.add(AudioClip("made", 1, {0.1f, 0.2f}));
  EXPECT_TRUE(lib.exists("made"));

  // The first library has already refused the broken recipe and now answers null for it. A new one
  // has to read the file again and so can throw.
  AudioClipLibrary fresh(dir);
  try {
    fresh.loadAll();
    ADD_FAILURE() << "loadAll accepted a bad recipe";
  } catch (const DataError& e) {
    EXPECT_NE(e.file().find("broken.json"), std::string::npos);
    // The place is a path into the JSON: the source field of the first layer.
    EXPECT_EQ(e.place(), "/layers/0/source");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl
