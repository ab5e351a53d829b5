// Panel and text effects: closing panels by rewinding their tweens, typed text, the timed loading
// overlay, the stored-flag switches and the every-n-th-opening dialogue.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/presentation/OnEnableDisableEventHandler.h"
#include "game/presentation/PanelFadeInOut.h"
#include "game/presentation/RewindAnimation.h"
#include "game/presentation/TypeWriterTextEffects.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Loads small JSON scenes into an engine, triggers a panel, text or stored flag, and steps frames
// to see when the visible result changes. Two clocks matter throughout: runGame advances by scaled
// game time, while the engine's own run and frames calls keep stepping during a pause, which is
// how the tests tell game-time effects from real-time ones. Lookups go by scene path and are made
// after the scene is loaded.
class PanelEffectsTest : public ::testing::Test {
 protected:
  PanelEffectsTest() : engine(test::testConfig()) {
    installEngineModules(engine);
    installGame(engine);
    // The counter is static and outlives an engine, so a count left by an earlier test would shift
    // which opening shows the dialogue.
    OnEnableDisableEventHandler::dialogueShowCounter = 0;
  }
  GameObject& find(const std::string& path) {
    GameObject* o = engine.world().find(path);
    // Throwing fails the test with the missing path in the message, where a null dereference would
    // bring down the whole run.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Frames until `seconds` more of game time have passed.
  void runGame(double seconds) {
    // The target is in scaled time, so calling this with timeScale at 0 would loop for ever. The
    // 1e-6 slack saves an extra frame when the summed steps land a rounding error short.
    const double end = engine.time().time + seconds;
    while (engine.time().time < end - 1e-6) engine.frame();
  }
  std::size_t plays(const char* clip) { return engine.require<AudioSystem>().recorder().count(clip); }
  Store& store() { return engine.require<StoreSystem>().store(); }

  Engine engine;
};

// A bare scene object without a trailing comma, to be spliced in as the first entry of a list. It
// names the clips that plays() later counts.
constexpr const char* kHub =
    R"({"name":"Audio","components":[{"type":"AudioScript","TextTypeSound":"typewriter_tick","panelsound":"panel"}]})";

// ---- PanelFadeInOut and RewindAnimation

TEST_F(PanelEffectsTest, ClosedPanelRewindsItsTweensAndHidesOnceTheyHaveRunBack) {
  test::loadScene(engine, R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform"},{"type":"CanvasGroup"},
      {"type":"TweenAnimation","id":"scale","kind":"Scale","duration":0.5,"hasFrom":true,
       "fromVector":[0.2,0.2,0.2],"toVector":[1,1,1]},
      {"type":"TweenAnimation","id":"fade","kind":"Fade","duration":0.5,"hasFrom":true,"fromValue":0,"toValue":1},
      {"type":"PanelFadeInOut"}]}]}]})");
  // Longer than the 0.5 s opening tweens, so the close below starts from a finished panel and has
  // the full length to rewind.
  runGame(0.6);
  GameObject& panel = find("/Canvas/Panel");
  ASSERT_FLOAT_EQ(panel.transform().localScale().x, 1.0f) << "opened";
  panel.getComponent<PanelFadeInOut>()->ClosePanel();
  runGame(0.25);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_LT(panel.transform().localScale().x, 0.9f) << "running back";
  // Paused, the close waits for game time.
  engine.time().timeScale = 0;
  engine.frames(60);
  EXPECT_TRUE(panel.activeSelf());
  engine.time().timeScale = 1;
  // The paused frames must add nothing: 0.25 + 0.2 = 0.45 s is still short of 0.5, and the next
  // 0.07 s makes 0.52.
  runGame(0.2);
  EXPECT_TRUE(panel.activeSelf());
  runGame(0.07);
  EXPECT_FALSE(panel.activeSelf()) << "hidden 0.5 s of game time after the call";
  EXPECT_NEAR(panel.transform().localScale().x, 0.2f, 1e-3f) << "back at its start";
}

TEST_F(PanelEffectsTest, OkButtonPlaysThePanelSoundRewindsTheFirstChildAndHides) {
  // Quiet leaves playSound out, so closing both dialogs must give one sound, not two.
  test::loadScene(engine, std::string(R"({"objects":[)") + kHub + R"(,
    {"name":"Dialog","components":[{"type":"RewindAnimation","playSound":true}],"children":[
      {"name":"Box","components":[{"type":"TweenAnimation","kind":"Scale","duration":0.3,"hasFrom":true,
        "fromVector":[0,0,0],"toVector":[1,1,1]}]}]},
    {"name":"Quiet","components":[{"type":"RewindAnimation"}],"children":[
      {"name":"Box","components":[{"type":"TweenAnimation","kind":"Scale","duration":0.3}]}]}]})");
  runGame(0.4);
  find("/Dialog").getComponent<RewindAnimation>()->OkButtonFun();
  find("/Quiet").getComponent<RewindAnimation>()->OkButtonFun();
  EXPECT_EQ(plays("panel"), 1u) << "only where playSound is set";
  runGame(0.25);
  EXPECT_TRUE(find("/Dialog").activeSelf());
  EXPECT_LT(find("/Dialog/Box").transform().localScale().x, 0.5f);
  // 0.25 + 0.07 = 0.32 s, just past the 0.3 s rewind of both boxes.
  runGame(0.07);
  EXPECT_FALSE(find("/Dialog").activeSelf());
  EXPECT_FALSE(find("/Quiet").activeSelf());
}

TEST_F(PanelEffectsTest, RewindWithoutAChildTweenSaysSoAndStillCloses) {
  test::loadScene(engine, R"({"objects":[{"name":"Dialog","components":[{"type":"RewindAnimation"}]}]})");
  engine.frame();
  EXPECT_TRUE(engine.log().contains("no tween to rewind"));
  find("/Dialog").getComponent<RewindAnimation>()->OkButtonFun();
  // With no tween there is no rewind to wait for, so two frames are enough to close.
  engine.frames(2);
  EXPECT_FALSE(find("/Dialog").activeSelf());
}

// ---- TypeWriterTextEffects

TEST_F(PanelEffectsTest, TextTypesOutOneStepPerDelayInRealTimeWithASoundEachStep) {
  test::loadScene(engine, std::string(R"({"objects":[)") + kHub + R"(,
    {"name":"Goal","components":[{"type":"Text","text":"placeholder"},
      {"type":"TypeWriterTextEffects","fullText":"Hunt","delay":0.1,"activeSound":true}]}]})");
  engine.time().timeScale = 0;  // the objective panel types while the game is stopped
  Text& text = *find("/Goal").getComponent<Text>();
  std::vector<std::string> shown;
  std::vector<double> at;
  for (int i = 0; i < 60; ++i) {
    engine.frame();
    // Keeps an entry only when the text changes, with the time it was first seen. Unscaled time is
    // used because game time stands still here.
    if (shown.empty() || shown.back() != text.text) {
      shown.push_back(text.text);
      at.push_back(engine.time().unscaledTime);
    }
  }
  // The first step shows an empty string, so the placeholder is already gone after the first
  // frame.
  EXPECT_EQ(shown, (std::vector<std::string>{"", "H", "Hu", "Hun", "Hunt"}));
  // Steps can only show on a frame, so each gap may miss the 0.1 s delay by a little.
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.1, 0.02);
  EXPECT_EQ(plays("typewriter_tick"), 5u) << "n + 1 steps for n characters";
}

TEST_F(PanelEffectsTest, TypingIsNotRepeatedOnReopeningAndAClosedPanelKeepsWhatWasTyped) {
  test::loadScene(engine, R"({"objects":[{"name":"Goal","components":[{"type":"Text"},
      {"type":"TypeWriterTextEffects","fullText":"Stalk the deer","delay":0.05}]}]})");
  // At 0.05 s a step, 0.12 s is enough for a letter or two but not for all fourteen characters.
  engine.run(0.12);
  GameObject& goal = find("/Goal");
  const std::string partial = goal.getComponent<Text>()->text;
  ASSERT_FALSE(partial.empty());
  ASSERT_NE(partial, "Stalk the deer");
  goal.setActive(false);
  // The full text needs about 0.7 s, so a second spent closed and another reopened would each
  // finish it if typing went on.
  engine.run(1.0);
  goal.setActive(true);
  engine.run(1.0);
  EXPECT_EQ(goal.getComponent<Text>()->text, partial);
}

TEST_F(PanelEffectsTest, TypedPrefixesKeepMultiByteCharactersWhole) {
  struct Case {
    const char* text;
    std::size_t n;
    const char* prefix;
  };
  // The ö takes two bytes in UTF-8, so a cut after two bytes would split it. A count past the end,
  // such as 9 of 4, gives the whole text.
  const Case cases[] = {{"Löwe", 2, "Lö"}, {"Löwe", 1, "L"}, {"Löwe", 9, "Löwe"}, {"", 0, ""}, {"ab", 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(TypeWriterTextEffects::prefix(c.text, c.n), c.prefix) << c.text << c.n;
  EXPECT_EQ(TypeWriterTextEffects::characterCount("Löwe"), 4u);
}

// ---- LoadingScript

class LoadingOverlayTest : public PanelEffectsTest {
 protected:
  void SetUp() override {
    // The bar is saved at 37 and the label as a question mark, so the zeros checked later must
    // come from the script and not from the scene.
    test::loadScene(engine, R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Overlay","components":[{"type":"RectTransform"},{"type":"LoadingScript",
        "loadingbar":"#/Canvas/Overlay/Bar:Slider","loadingtext":"#/Canvas/Overlay/Label:Text"}],"children":[
        {"name":"Bar","components":[{"type":"RectTransform"},{"type":"Slider","minValue":0,"maxValue":100,"value":37}]},
        {"name":"Label","components":[{"type":"RectTransform"},{"type":"Text","text":"?"}]}]}]}]})");
  }
  GameObject& overlay() { return find("/Canvas/Overlay"); }
  float bar() { return find("/Canvas/Overlay/Bar").getComponent<Slider>()->value(); }
  std::string label() { return find("/Canvas/Overlay/Label").getComponent<Text>()->text; }
};

TEST_F(LoadingOverlayTest, BarFillsLinearlyOverTwoSecondsWithAPlainNumberThenTheOverlayHides) {
  engine.frame();
  EXPECT_EQ(label(), "0");
  // Runs to 1.0 s on the clock, not 1.0 s more, as the first frame already counts towards the
  // fill. Half of two seconds on a 0 to 100 bar is 50.
  runGame(1.0 - engine.time().time);
  EXPECT_NEAR(bar(), 50, 1.0);
  // Written in the update, before this frame's tween step: a frame behind the bar.
  EXPECT_NEAR(std::stoi(label()), bar(), 1.5);
  std::vector<std::string> labels;
  // The 3 s limit ends the loop if the overlay never hides, and the time check below then fails.
  while (overlay().activeSelf() && engine.time().time < 3) {
    labels.push_back(label());
    const float barBefore = bar();
    engine.frame();
    // Each frame's label is the whole part of the bar as the frame before left it, to the last.
    if (overlay().activeSelf()) {
      // The cast cuts instead of rounding, so a bar at 49.9 must read 49.
      EXPECT_EQ(label(), std::to_string(static_cast<int>(barBefore))) << engine.time().time;
    }
  }
  EXPECT_NEAR(engine.time().time, 2.0, 0.05);
  EXPECT_EQ(labels.back().find('%'), std::string::npos);
  // The label trails the bar by a frame and is cut to a whole number, so the last one seen need
  // not be 100.
  EXPECT_GE(std::stoi(labels.back()), 98);
}

TEST_F(LoadingOverlayTest, ShownAgainItRestartsFromZeroAndAnEarlierFillCannotHideItEarly) {
  // Leaves 0.5 s of the first fill to run. If it survived the hiding, it would end well inside the
  // 1.9 s waited below, while the new fill still needs 2 s.
  runGame(1.5);
  overlay().setActive(false);
  runGame(0.1);
  overlay().setActive(true);
  // Read before any frame runs, so the reset has to happen in the enabling itself.
  EXPECT_EQ(bar(), 0.0f);
  runGame(1.9);
  EXPECT_TRUE(overlay().activeSelf()) << "the first showing's fill would have ended by now";
  runGame(0.15);
  EXPECT_FALSE(overlay().activeSelf());
}

TEST_F(LoadingOverlayTest, PausedItWaitsAtZero) {
  engine.time().timeScale = 0;
  engine.frames(200);
  EXPECT_TRUE(overlay().activeSelf());
  // Zero, not the saved 37: the reset does not wait for game time, only the filling does.
  EXPECT_EQ(bar(), 0.0f);
  EXPECT_EQ(label(), "0");
}

// ---- OnEnableDisableButton and OnEnableDisableDialogues

TEST_F(PanelEffectsTest, StoredFlagOfExactlyOneLocksTheButtonForGoodAndHidesTheDialogue) {
  struct Case {
    const char* what;
    std::optional<int> flag;
    bool reacts;
  };
  // The value 2 separates a test for exactly one from a test for any non-zero value.
  const Case cases[] = {{"absent", std::nullopt, false}, {"0", 0, false}, {"1", 1, true}, {"2", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own engine, so the flag is stored before the scene loads and no flag or
    // lock carries over from the case before.
    Engine e(test::testConfig());
    installEngineModules(e);
    installGame(e);
    if (c.flag) e.require<StoreSystem>().store().setInt("RewardClaimed", *c.flag);
    test::loadScene(e, R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Claim","components":[{"type":"RectTransform"},{"type":"Button"},
        {"type":"OnEnableDisableButton","prefVariable":"RewardClaimed"}]},
      {"name":"Offer","components":[{"type":"RectTransform"},
        {"type":"OnEnableDisableDialogues","prefVariable":"RewardClaimed"}]}]}]})");
    e.frames(2);
    EXPECT_EQ(e.world().find("/Canvas/Claim")->getComponent<Button>()->interactable, !c.reacts);
    EXPECT_EQ(e.world().find("/Canvas/Offer")->activeSelf(), !c.reacts);
  }
}

TEST_F(PanelEffectsTest, FlagSetDuringPlayTakesEffectAndClearingItDoesNotUndoIt) {
  test::loadScene(engine, R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Claim","components":[{"type":"RectTransform"},{"type":"Button"},
      {"type":"OnEnableDisableButton","prefVariable":"Bought3"}]}]}]})");
  engine.frames(2);
  auto* button = find("/Canvas/Claim").getComponent<Button>();
  ASSERT_TRUE(button->interactable);
  store().setInt("Bought3", 1);
  // One frame is enough, so the component has to look at the store during play and not only when
  // it starts.
  engine.frame();
  EXPECT_FALSE(button->interactable);
  store().setInt("Bought3", 0);
  engine.frames(2);
  EXPECT_FALSE(button->interactable);
}

// ---- OnEnableDisableEventHandler

TEST_F(PanelEffectsTest, EveryThirdOpeningOfEitherPanelShowsTheDialogue) {
  // The panels start inactive, so loading the scene counts no opening and the first setActive is
  // number one.
  test::loadScene(engine, R"({"objects":[
    {"name":"Tip","active":false},
    {"name":"Roster","active":false,"components":[{"type":"OnEnableDisableEventHandler","counter":3,"dialogue":"#/Tip"}]},
    {"name":"Levels","active":false,"components":[{"type":"OnEnableDisableEventHandler","counter":3,"dialogue":"#/Tip"}]}]})");
  GameObject& tip = find("/Tip");
  auto* roster = find("/Roster").getComponent<OnEnableDisableEventHandler>();
  int enabled = 0, disabled = 0;
  roster->onEnableEvent.addListener([&] { ++enabled; });
  roster->onDisableEvent.addListener([&] { ++disabled; });
  // Reads the tip before closing anything, then hides it again so that the next opening cannot
  // report a dialogue left over from this one.
  const auto open = [&](const char* path) {
    find(path).setActive(true);
    const bool shown = tip.activeSelf();
    tip.setActive(false);
    find(path).setActive(false);
    return shown;
  };
  // Both panels feed one count, which runs from 1 to 6 here; the tip shows at 3 and 6, whichever
  // panel is opened.
  EXPECT_FALSE(open("/Roster"));
  EXPECT_FALSE(open("/Levels"));
  EXPECT_TRUE(open("/Roster")) << "the third enabling overall";
  EXPECT_FALSE(open("/Levels"));
  EXPECT_FALSE(open("/Roster"));
  EXPECT_TRUE(open("/Levels"));
  EXPECT_EQ(OnEnableDisableEventHandler::dialogueShowCounter, 6);
  // The listeners sit on the roster alone, which had openings 1, 3 and 5.
  EXPECT_EQ(enabled, 3);
  EXPECT_EQ(disabled, 3);
}

TEST_F(PanelEffectsTest, CounterZeroNeverShowsOneAlwaysAndNegativeActsAsItsSize) {
  struct Case {
    int counter;
    std::vector<bool> shown;  // on the 1st, 2nd, 3rd, 4th enabling
  };
  // Zero must be caught before any division by it. With -2 the tip shows on openings 2 and 4. The
  // smallest int has no positive counterpart in its type, so negating it would overflow, and four
  // openings come nowhere near its size.
  const Case cases[] = {{0, {false, false, false, false}},
                        {1, {true, true, true, true}},
                        {-2, {false, true, false, true}},
                        {std::numeric_limits<int>::min(), {false, false, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    // Starts each case at opening one; otherwise the four openings of the case before would be
    // counted in.
    OnEnableDisableEventHandler::dialogueShowCounter = 0;
    nlohmann::json doc = nlohmann::json::parse(R"({"objects":[{"name":"Tip","active":false},
      {"name":"Panel","active":false,"components":[{"type":"OnEnableDisableEventHandler","dialogue":"#/Tip"}]}]})");
    // Index 1 is the panel, after the tip, so the order of the objects in the text above matters.
    doc["objects"][1]["components"][0]["counter"] = c.counter;
    test::loadScene(engine, doc.dump());
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
      find("/Panel").setActive(true);
      shown.push_back(find("/Tip").activeSelf());
      find("/Tip").setActive(false);
      find("/Panel").setActive(false);
    }
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
}  // namespace prowl
