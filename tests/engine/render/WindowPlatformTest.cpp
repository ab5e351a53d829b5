// The game's window on a small scene: terrain, a model, a button and a text drawn from the main
// camera; the screenshot's pixels show each where it belongs, and a click sent through the window
// runs the button's binding. Skipped without a display (the scripts run it under xvfb-run).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DisplaySettings.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/model/ModelRenderer.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/WindowPlatform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestWindow.h"

namespace prowl {
namespace {

// Gives a scene something visible for a button press to act on. The scene JSON refers to this type
// and its op by the strings registered in describe, in the onClick target "#/Canvas:ClickCounter"
// and op "Clicked", so renaming either one means changing the scenes as well.
class ClickCounter : public Behaviour {
 public:
  static void describe(TypeBuilder<ClickCounter>& t) {
    t.name("ClickCounter");
    // Each run of the op adds one to the instance it is called on, so a test can tell a press that
    // ran twice from one that ran once.
    t.op("Clicked", [](ClickCounter& c) { ++c.clicks; });
  }
  int clicks = 0;
};

// Button at reference (100, 100)-(500, 260), y up; title across the top.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 7, -14], "rotation": [12, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.3, 0.5, 0.85, 1]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
  {"name": "Ground", "position": [-60, 0, -30],
   "components": [{"type": "TerrainCollider", "size": [120, 6, 120], "resolution": 49,
                   "hills": {"amplitude": 0.35, "frequency": 0.04, "seed": 5}}]},
  {"name": "Cat", "position": [0, 3, 2], "rotation": [0, 120, 0],
   "components": [{"type": "ModelRenderer", "model": "cat", "color": [0.95, 0.95, 0.9]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ClickCounter"}], "children": [
    {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "FocusPanel", "pointerLook": true}]},
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [400, 160]},
      {"type": "Image", "color": [0.1, 0.3, 0.9, 1]},
      {"type": "Button", "onClick": [{"target": "#/Canvas:ClickCounter", "op": "Clicked"}]}]},
    {"name": "Title", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -40], "sizeDelta": [0, 160]},
      {"type": "Text", "text": "PROWL", "fontSize": 120, "fontStyle": "Bold", "color": [1, 1, 1, 1]}]}
  ]}
]})";

// A decoded screenshot, stored as rows from the top down with four bytes a pixel. A default one
// has no size and no bytes, which is why the tests assert a width above zero before they read from
// it.
struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Drops alpha and checks no bounds, so callers must keep x and y inside the picture. In an image
  // 960 wide, (2, 1) starts at byte (1 * 960 + 2) * 4 = 3848.
  glm::ivec3 at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

Png readPng(const std::filesystem::path& path) {
  Png p;
  int channels = 0;
  // The last argument asks stb for four channels whatever the file holds, which is what the stride
  // of 4 in at() relies on; channels receives the file's own count and is not used. A file that
  // cannot be opened gives null and leaves the result empty.
  if (unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4)) {
    // The pixels are copied into the vector so that stb's buffer can be freed here and the
    // returned Png owns all it needs.
    p.rgba.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
    stbi_image_free(data);
  }
  return p;
}

// Googletest builds a new fixture for each test, so every test starts with its own engine, window
// and freshly loaded scene, and no clicks, captured pointer or display settings carry over through
// these members. The two pointers are borrowed: the fixture never deletes them.
class WindowScene : public ::testing::Test {
 protected:
  // The order matters: modules, physics and ClickCounter are registered before the scene that
  // names their components is loaded, and the counter can be looked up only once that scene
  // exists.
  void SetUp() override {
    installEngineModules(engine);
    installPhysics(engine);
    engine.types().add<ClickCounter>();
    std::string whyNot;
    platform = test::openTestWindow(engine, {960, 540}, whyNot);
    // A skip here returns from SetUp and keeps the test body from running, so no test sees the
    // null platform or counter.
    if (!platform) GTEST_SKIP() << whyNot;
    test::loadScene(engine, kScene);
    counter = engine.world().find("/Canvas")->getComponent<ClickCounter>();
  }

  // Reference point (1920 x 1080, y up) to window pixels.
  glm::vec2 pixel(glm::vec2 ref) const {
    // The frame is read afresh on each call, so the result follows the current window. With a 960
    // x 540 window the scale is one half and y turns over: reference (300, 180) becomes pixel
    // (150, 540 - 90) = (150, 450).
    const auto& frame = engine.require<InputSystem>().input().frame();
    return frame.toWindow(ref);
  }

  Engine engine{test::testConfig()};
  WindowPlatform* platform = nullptr;
  ClickCounter* counter = nullptr;
};

TEST_F(WindowScene, DrawsTheSceneWhereItBelongs) {
  engine.frames(3);
  const auto path = engine.dataDir() / "window.png";
  const auto error = platform->screenshot(path);
  // The result is empty on success and otherwise holds the message to print, hence the check for
  // false.
  ASSERT_FALSE(error) << *error;
  const Png img = readPng(path);
  // Set PROWL_KEEP_SHOT to a file path to keep a copy of the picture for looking at; an older copy
  // there is replaced.
  if (const char* keep = std::getenv("PROWL_KEEP_SHOT"))
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  ASSERT_GT(img.width, 0);
  // The picture may have more pixels than the window has units, so window positions are scaled
  // before a pixel is read. A 1920 wide picture of a 960 wide window gives sx = 2.
  const float sx = float(img.width) / float(platform->window().size().x);
  const float sy = float(img.height) / float(platform->window().size().y);
  const auto at = [&](glm::vec2 windowPixel) { return img.at(int(windowPixel.x * sx), int(windowPixel.y * sy)); };

  // The button shows its colour at its place.
  const glm::ivec3 button = at(pixel({300, 180}));
  // The scene's colour 0.1, 0.3, 0.9 times 255 is 25.5, 76.5 and 229.5, rounded to 26, 77 and 230.
  // The point sampled is the button's centre: 100 + 400 / 2 across and 100 + 160 / 2 up.
  EXPECT_NEAR(button.r, 26, 3);
  EXPECT_NEAR(button.g, 77, 3);
  EXPECT_NEAR(button.b, 230, 3);
  // Sky above the horizon: blue. Ground below: greener than blue.
  const glm::ivec3 sky = at({float(img.width) / sx - 20, 15});
  // The sample lies 15 window pixels down, above the title's box, which starts 40 units or 20
  // pixels down in a 960 x 540 window, so no letter can be hit.
  EXPECT_GT(sky.b, sky.r + 25);
  // Far to the right of the button, which ends at 500 across, and near the bottom of the view.
  const glm::ivec3 ground = at(pixel({1700, 60}));
  EXPECT_GT(ground.g, ground.b + 15);
  EXPECT_GT(ground.g, ground.r);
  // The white cat stands in the middle of the view (its sunlit side: the rest is in its own shadow).
  int pale = 0, distinct = 0;
  // No pixel has negative channels, so the first sample always counts as a change.
  glm::ivec3 last{-1};
  for (int y = 0; y < img.height; y += 2) {
    for (int x = 0; x < img.width; x += 2) {
      const auto p = img.at(x, y);
      // This counts changes from one sample to the next, not different colours: a colour that
      // comes back is counted again. A frame of a single colour would score just 1.
      if (p != last) ++distinct;
      last = p;
      // Only the middle third is searched, and the upper limit on blue leaves out pure white such
      // as the title's letters. Every second pixel both ways is looked at, so the count stands for
      // about four times as many pixels.
      if (x > img.width / 3 && x < img.width * 2 / 3 && p.r > 190 && p.g > 190 && p.b > 170 && p.b < 245) ++pale;
    }
  }
  EXPECT_GT(pale, 40) << "the model is drawn";
  EXPECT_GT(distinct, 500) << "not a blank frame";
  // The title's white letters.
  int white = 0;
  // These heights are the title's box: its top is 1080 - 40 = 1040 and its bottom 1040 - 160 =
  // 880. In window pixels y runs down, so the point with the larger reference height gives the
  // smaller row and the loop counts upward.
  const glm::vec2 top = pixel({760, 1040}), bottom = pixel({1160, 880});
  for (int y = int(top.y * sy); y < int(bottom.y * sy); ++y) {
    for (int x = int(top.x * sx); x < int(bottom.x * sx); ++x) {
      const auto p = img.at(x, y);
      if (p.r > 245 && p.g > 245 && p.b > 245) ++white;
    }
  }
  EXPECT_GT(white, 400);
}

TEST_F(WindowScene, AClickThroughTheWindowRunsTheButton) {
  engine.frames(2);
  const glm::vec2 on = pixel({300, 180});
  platform->window().postMouseMove(on);
  // Press and release are posted with a frame between them, so the engine sees the button held in
  // one frame and let go in the next.
  platform->window().postMouseButton(on, 0, true);
  engine.frame();
  platform->window().postMouseButton(on, 0, false);
  engine.frame();
  EXPECT_EQ(counter->clicks, 1);

  // A click beside the button does nothing.
  const glm::vec2 off = pixel({700, 180});
  // The point is 200 units to the right of the button's edge at 500 and at the same height, so
  // only the horizontal position sets it apart from the click above. The count must stay at 1, not
  // return to 0.
  platform->window().postMouseButton(off, 0, true);
  engine.frame();
  platform->window().postMouseButton(off, 0, false);
  engine.frame();
  EXPECT_EQ(counter->clicks, 1);
}

TEST_F(WindowScene, WindowKeysAndAutomation) {
  // Escape reaches the game; F12 saves a screenshot into the data folder; F3 shows the overlay.
  platform->window().postKey(Key::Escape, true);
  platform->window().postKey(Key::F3, true);
  engine.frame();
  // Posted keys are taken in by the next frame, and the key-down state is read straight after that
  // frame, before another one runs.
  EXPECT_TRUE(engine.require<InputSystem>().input().getKeyDown(Key::Escape));
  EXPECT_TRUE(platform->renderer().overlayVisible());
  platform->window().postKey(Key::F12, true);
  engine.frame();
  EXPECT_TRUE(engine.log().contains("Screenshot saved to"));
  const auto folder = engine.dataDir() / "screenshots";
  ASSERT_TRUE(std::filesystem::exists(folder));
  EXPECT_FALSE(std::filesystem::is_empty(folder));

  Automation automation(engine);
  platform->attachAutomation(automation, engine);
  const auto path = (engine.dataDir() / "auto.png").string();
  // Commands and replies are JSON. The fallback of false makes a reply without an "ok" field fail
  // the test, and the dump shows what came back.
  const auto ok = automation.handle({{"op", "screenshot"}, {"path", path}});
  EXPECT_TRUE(ok.value("ok", false)) << ok.dump();
  EXPECT_TRUE(std::filesystem::exists(path));
  // The only thing wrong with this request is the file's extension. The fallback below is true,
  // the reverse of the one above, so a reply lacking "ok" fails here too instead of passing for a
  // refusal.
  const auto refused = automation.handle({{"op", "screenshot"}, {"path", (engine.dataDir() / "x.txt").string()}});
  EXPECT_FALSE(refused.value("ok", true));
  const auto stepped = automation.handle({{"op", "step"}, {"frames", 3}});
  EXPECT_TRUE(stepped.value("ok", false)) << stepped.dump();
}

// Sends the same two keys as automation commands instead of window events, and expects the same
// overlay and screenshot from them.
TEST_F(WindowScene, AutomationReachesTheWindowsOwnKeys) {
  Automation automation(engine);
  platform->attachAutomation(automation, engine);
  for (const char* key : {"F3", "F12"}) {
    const auto r = automation.handle({{"op", "key"}, {"key", key}, {"action", "tap"}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
  }
  // The commands are only accepted when handle returns; their effect is looked for after frames
  // have run.
  engine.frames(2);
  EXPECT_TRUE(platform->renderer().overlayVisible());
  EXPECT_TRUE(engine.log().contains("Screenshot saved to"));
}

TEST_F(WindowScene, OnlyAPersonsPressesCountAsTakingOver) {
  // What ends the attract mode: presses that came through the window, not the autopilot's input.
  Automation automation(engine);
  platform->attachAutomation(automation, engine);
  const auto before = platform->userPresses();
  automation.handle({{"op", "key"}, {"key", "Space"}, {"action", "tap"}});
  // The frames must run before the count is compared. Checked straight after the tap, it could
  // look unchanged merely because the key had not yet been processed.
  automation.handle({{"op", "step"}, {"frames", 2}});
  EXPECT_EQ(platform->userPresses(), before);
  platform->window().postKey(Key::Space, true);
  // The release is posted as well, yet the count rises by one: presses count and releases do not.
  // The mouse press below adds the second.
  platform->window().postKey(Key::Space, false);
  engine.frame();
  EXPECT_EQ(platform->userPresses(), before + 1);
  platform->window().postMouseButton(pixel({10, 10}), 0, true);
  engine.frame();
  EXPECT_EQ(platform->userPresses(), before + 2);
}

TEST_F(WindowScene, TheDisplaySettingsReachTheRendererAndTheWindowAsTheyChange) {
  DisplaySettings& display = engine.require<DisplaySettings>();
  const auto levels = DisplaySettings::levels();
  // The index is a signed int because the loop ends when it reaches -1; an unsigned one would
  // never be below zero. With the levels walked from last to first, each pass has to replace the
  // values the previous one left.
  for (int i = static_cast<int>(levels.size()) - 1; i >= 0; --i) {
    const QualityLevel& q = levels[static_cast<std::size_t>(i)];
    display.setQualityLevel(i);
    // A changed setting is carried over to the renderer and the window while a frame runs, so each
    // change in this test is followed by one before the result is read.
    engine.frame();
    const RenderSettings& r = platform->renderer().settings();
    EXPECT_EQ(r.samples, q.samples) << q.name;
    EXPECT_EQ(r.shadows, q.shadows) << q.name;
    EXPECT_EQ(r.shadowMapSize, q.shadowMapSize) << q.name;
    EXPECT_EQ(platform->maxFps(), q.maxFps) << q.name;
  }
  display.setKeepScreenAwake(true);
  engine.frame();
  EXPECT_FALSE(platform->window().screenSaverAllowed());
  display.setKeepScreenAwake(false);
  engine.frame();
  EXPECT_TRUE(platform->window().screenSaverAllowed());

  // F11 goes through the settings, so a settings panel shows what it did.
  platform->window().postKey(Key::F11, true);
  engine.frame();
  platform->window().postKey(Key::F11, false);
  // The settings object is checked here, not the window, since that is what a settings panel would
  // read. Switching back below goes the other way, from the settings to the window.
  EXPECT_TRUE(display.fullscreen());
  display.setFullscreen(false);
  engine.frame();
  EXPECT_FALSE(platform->window().fullscreen());
}

TEST_F(WindowScene, TheFramesWorkIsTimedWithoutTheWaitForTheFrameCap) {
  // At a cap of 8 frames a second a frame lasts 125 ms whatever it costs; its work is what it took.
  platform->setMaxFps(8);
  // The frames go through the platform's runFrame, not engine.frame as elsewhere, because the
  // frame time under the cap is what is measured. A dozen frames give the median something to
  // settle on.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(platform->runFrame(engine));
  Automation automation(engine);
  platform->attachAutomation(automation, engine);
  const auto s = automation.handle({{"op", "frameStats"}});
  ASSERT_TRUE(s.value("ok", false)) << s.dump();
  // 1000 / 8 = 125 ms, with 20 ms either way for the machine's timing.
  EXPECT_NEAR(s["medianMs"].get<double>(), 125.0, 20.0) << s.dump();
  EXPECT_GT(s["medianWorkMs"].get<double>(), 0.0) << s.dump();
  // The work must come in clearly under the whole frame: with a median of 125 ms it has to be
  // below 112.5 ms. Were the wait counted as work, the two would be nearly equal.
  EXPECT_LT(s["medianWorkMs"].get<double>(), s["medianMs"].get<double>() * 0.9) << s.dump();
  EXPECT_GT(s["workMs"].get<double>(), 0.0) << s.dump();
  EXPECT_GT(s["averageWorkMs"].get<double>(), 0.0) << s.dump();
  // The window's memory: its peak is never below what is resident now.
  const auto m = automation.handle({{"op", "memory"}});
  ASSERT_TRUE(m.value("ok", false)) << m.dump();
  EXPECT_GE(m["peakKb"].get<long>(), m["residentKb"].get<long>());
  EXPECT_GT(m["fileKb"].get<long>(), 0);
}

TEST_F(WindowScene, PlayCapturesThePointerAndEscapeOrAMenuFreesIt) {
  Input& input = engine.require<InputSystem>().input();
  // Each capture is checked the frame after a click takes it: other windows on the same display
  // (tests run side by side) may take the focus, which frees the pointer too, so a click that should
  // take it is tried a few times.
  const glm::vec2 at = pixel({960, 540});
  auto click = [&] {
    platform->window().postMouseButton(at, 0, true);
    engine.frame();
    platform->window().postMouseButton(at, 0, false);
    engine.frame();
  };
  // Clicks at least once and stops as soon as the pointer is taken. After five tries it returns
  // without a word, so the expectation that follows each call is what reports the failure.
  auto clickToCapture = [&] {
    for (int attempt = 0; attempt < 5; ++attempt) {
      click();
      if (platform->pointerCaptured()) return;
    }
  };
  // The click lands in the middle of the window, well away from the button, so what keeps the
  // pointer free is that a button is on screen and not that it was hit.
  click();
  EXPECT_FALSE(platform->pointerCaptured()) << "a screen with a button leaves the pointer free";

  engine.world().find("/Canvas/Play")->setActive(false);  // play: nothing to press
  clickToCapture();
  // The platform, its window and the game's input each answer for the capture, and all three must
  // agree, both here and after Escape.
  EXPECT_TRUE(platform->pointerCaptured());
  EXPECT_TRUE(platform->window().pointerCaptured());
  EXPECT_TRUE(input.pointerCaptured());

  platform->window().postKey(Key::Escape, true);
  engine.frame();
  platform->window().postKey(Key::Escape, false);
  engine.frame();
  EXPECT_FALSE(platform->pointerCaptured());
  EXPECT_FALSE(platform->window().pointerCaptured());
  EXPECT_FALSE(input.pointerCaptured()) << "a free pointer no longer turns the view";

  clickToCapture();
  EXPECT_TRUE(platform->pointerCaptured()) << "a click in the window takes it again";

  engine.world().find("/Canvas/Play")->setActive(true);  // a menu opens
  engine.frames(2);
  EXPECT_FALSE(platform->pointerCaptured());

  engine.world().find("/Canvas/Play")->setActive(false);
  engine.world().find("/Canvas/Hud")->setActive(false);  // a screen that is not play: a splash
  // No capture is expected now, so all five tries run and none of them may take the pointer.
  // Unlike the case above where the pointer was taken, the panel with pointerLook is off as well
  // as the button.
  clickToCapture();
  EXPECT_FALSE(platform->pointerCaptured()) << "nothing to press is not yet play";
}

// A hunt's display: its pause button (bottom left) belongs to a play display, and a pause panel
// with its own button waits hidden.
const char* kHudScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ClickCounter"}], "children": [
    {"name": "Hud", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "FocusPanel", "pointerLook": true}], "children": [
      {"name": "Pause", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [400, 160]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#/Canvas:ClickCounter", "op": "Clicked"}]}]}]},
    {"name": "PausePanel", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0.3, 0.3], "anchorMax": [0.7, 0.7], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "FocusPanel"}], "children": [
      {"name": "Resume", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "Image"}, {"type": "Button"}]}]}
  ]}
]})";

TEST_F(WindowScene, APlayDisplaysButtonsLeaveThePointerToTheViewAndAPanelOverItFreesIt) {
  test::loadScene(engine, kHudScene);
  // The counter found in SetUp belongs to the first scene's canvas, so it is looked up again in
  // the one just loaded.
  counter = engine.world().find("/Canvas")->getComponent<ClickCounter>();
  Input& input = engine.require<InputSystem>().input();
  const glm::vec2 onPause = pixel({300, 180});
  auto click = [&](glm::vec2 at) {
    platform->window().postMouseButton(at, 0, true);
    engine.frame();
    platform->window().postMouseButton(at, 0, false);
    engine.frame();
  };
  // Another window on the display may hold the focus for a moment (tests run side by side).
  auto captureByClick = [&](glm::vec2 at) {
    // The condition is tested before each click, so a pointer that is already captured gets no
    // click at all, and the loop ends with the first one that works.
    for (int attempt = 0; attempt < 5 && !platform->pointerCaptured(); ++attempt) click(at);
  };
  engine.frames(2);
  captureByClick(pixel({960, 700}));
  ASSERT_TRUE(platform->pointerCaptured()) << "the display's pause button does not keep the pointer free";
  // The second argument is the motion, given apart from the position: 30 to the right must show up
  // as a positive "Mouse X".
  platform->window().postMouseMove(pixel({960, 540}), {30, 0});
  engine.frame();
  EXPECT_GT(input.getAxis("Mouse X"), 0) << "captured motion turns the view";

  // Taken only after the capturing clicks, whose number varies, so the comparisons below measure
  // just the clicks on the pause button.
  const int clicksBefore = counter->clicks;
  click(onPause);
  EXPECT_EQ(counter->clicks, clicksBefore) << "the hidden pointer's click presses nothing on screen";

  GameObject& pausePanel = *engine.world().find("/Canvas/PausePanel");
  pausePanel.setActive(true);
  engine.frames(2);
  EXPECT_FALSE(platform->pointerCaptured()) << "a panel over play frees the pointer";
  EXPECT_FALSE(input.pointerCaptured());
  pausePanel.setActive(false);
  // No click is posted between opening and closing the panel. The pointer comes back by itself
  // here, whereas after Escape, below, running frames alone must not bring it back.
  engine.frames(2);
  EXPECT_TRUE(platform->pointerCaptured()) << "closing the panel goes back to play without a click";

  platform->window().postKey(Key::Escape, true);
  engine.frame();
  platform->window().postKey(Key::Escape, false);
  engine.frame();
  EXPECT_FALSE(platform->pointerCaptured()) << "Escape frees it";
  engine.frames(2);
  EXPECT_FALSE(platform->pointerCaptured()) << "and it stays free until a click";
  // Now that the pointer is free, it is first moved onto the button and given a frame, then
  // clicked. The count goes up by exactly one over the value saved while it was captured.
  platform->window().postMouseMove(onPause);
  engine.frame();
  click(onPause);
  EXPECT_EQ(counter->clicks, clicksBefore + 1) << "once free, the display's button takes a click";
}

// A full-window panel and a widget in each corner, 200 x 100 canvas units, 20 from the edges.
const char* kCornersScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.8, 0.1, 0.1, 1]}]},
    {"name": "TL", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [200, 100]},
      {"type": "Image", "color": [0.1, 0.8, 0.1, 1]}]},
    {"name": "TR", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [200, 100]},
      {"type": "Image", "color": [0.1, 0.1, 0.8, 1]}]},
    {"name": "BL", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [200, 100]},
      {"type": "Image", "color": [0.9, 0.9, 0.1, 1]}]},
    {"name": "BR", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20], "sizeDelta": [200, 100]},
      {"type": "Image", "color": [0.1, 0.9, 0.9, 1]}]}
  ]}
]})";

// Each size gets its own engine and window inside the loop, so nothing from one shape of window
// reaches the next. A skip leaves the whole test, so the sizes after it are not tried either.
TEST(WindowCanvas, APanelCoversAndCornerWidgetsSitInTheCornersAt16by9And4by3And21by9) {
  for (const glm::ivec2 size : {glm::ivec2(960, 540), glm::ivec2(800, 600), glm::ivec2(1260, 540)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    Engine engine(test::testConfig());
    installEngineModules(engine);
    std::string whyNot;
    WindowPlatform* platform = test::openTestWindow(engine, size, whyNot);
    if (!platform) GTEST_SKIP() << whyNot;
    // All positions below are worked out from the requested size, so a window the display made
    // smaller would fail for the wrong reason.
    if (platform->window().size() != size) GTEST_SKIP() << "the display has no room for the window";
    test::loadScene(engine, kCornersScene);
    engine.frames(2);
    const auto path = engine.dataDir() / "corners.png";
    ASSERT_FALSE(platform->screenshot(path));
    const Png img = readPng(path);
    ASSERT_GT(img.width, 0);
    const float sx = float(img.width) / float(size.x), sy = float(img.height) / float(size.y);
    const auto at = [&](float x, float y) { return img.at(int(x * sx), int(y * sy)); };
    // Allows four steps of 255 in each channel for rounding. The expected colours are the scene's
    // times 255: 0.8 gives 204, 0.1 gives 26 and 0.9 gives 230.
    const auto near = [](glm::ivec3 p, glm::ivec3 want) {
      return std::abs(p.r - want.r) <= 4 && std::abs(p.g - want.g) <= 4 && std::abs(p.b - want.b) <= 4;
    };
    // Window pixels per canvas unit: the geometric mean of the width's and the height's ratio to
    // 1920 x 1080. 960 x 540 gives 0.5, 800 x 600 about 0.48 and 1260 x 540 about 0.57.
    const float k = std::sqrt(float(size.x) / 1920 * float(size.y) / 1080);
    // Three pixels inside a widget's outer edge, which lies 20 units in. At 960 x 540 the edge is
    // at pixel 10 and the sample at 13.
    const float in = 20 * k + 3, w = float(size.x), h = float(size.y);
    const glm::ivec3 panel{204, 26, 26};
    // The panel reaches every edge: no bars anywhere.
    for (const glm::vec2 p : {glm::vec2(1, 1), glm::vec2(w - 2, 1), glm::vec2(1, h - 2), glm::vec2(w - 2, h - 2),
                              glm::vec2(w / 2, 1), glm::vec2(1, h / 2), glm::vec2(w / 2, h / 2)})
      EXPECT_TRUE(near(at(p.x, p.y), panel)) << "panel at " << p.x << "," << p.y;
    struct Corner {
      glm::vec2 inside;
      glm::ivec3 colour;
    };
    // Picture rows run down, so the small y belongs to the top widgets although their anchors have
    // y = 1. The order is top left, top right, bottom left, bottom right.
    const Corner corners[] = {{{in, in}, {26, 204, 26}},
                              {{w - in, in}, {26, 26, 204}},
                              {{in, h - in}, {230, 230, 26}},
                              {{w - in, h - in}, {26, 230, 230}}};
    for (const Corner& c : corners) {
      EXPECT_TRUE(near(at(c.inside.x, c.inside.y), c.colour)) << "corner widget at " << c.inside.x << "," << c.inside.y;
      // It ends 200 x 100 units in: just past that, the panel again.
      const float ox = c.inside.x < w / 2 ? c.inside.x + 200 * k : c.inside.x - 200 * k;
      // Moving 200 units from a point three pixels inside the outer edge lands three pixels past
      // the inner one. At 960 x 540 the left widgets span 10 to 110 and the sample is at 113.
      EXPECT_TRUE(near(at(ox, c.inside.y), panel)) << "beside the corner widget at " << c.inside.x;
    }
  }
}

// A camera a few metres inside the map's edge looking out and a little down: below the horizon the
// view shows ground past the edge (its skirt), not the sky's colour where the world ends.
TEST(WindowEdge, PastTheMapsEdgeTheViewShowsGroundAt16by9And4by3) {
  // The ground runs from -30 to 30 along z and the camera stands at 27, three metres from the
  // edge.
  constexpr const char* kEdgeScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, 27], "rotation": [10, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 45, "farClipPlane": 600}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Ground", "position": [-30, 0, -30],
     "components": [{"type": "TerrainCollider", "size": [60, 4, 60], "resolution": 13,
                     "hills": {"amplitude": 0.3, "frequency": 0.05, "seed": 3}}]}
  ]})";
  for (const glm::ivec2 size : {glm::ivec2(960, 540), glm::ivec2(800, 600)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    Engine engine(test::testConfig());
    installEngineModules(engine);
    installPhysics(engine);
    std::string whyNot;
    WindowPlatform* platform = test::openTestWindow(engine, size, whyNot);
    if (!platform) GTEST_SKIP() << whyNot;
    if (platform->window().size() != size) GTEST_SKIP() << "the display has no room for the window";
    test::loadScene(engine, kEdgeScene);
    engine.frames(3);
    const auto path = engine.dataDir() / "edge.png";
    ASSERT_FALSE(platform->screenshot(path));
    // The width is added to the name so the two sizes do not overwrite each other: a value of
    // "shot" gives shot960.png and shot800.png.
    if (const char* keep = std::getenv("PROWL_KEEP_SHOT"))
      std::filesystem::copy_file(path, std::string(keep) + std::to_string(size.x) + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    const Png img = readPng(path);
    ASSERT_GT(img.width, 0);
    // From the bottom up to just under the horizon (10 degrees down in a 45 degree view: 28 % of
    // the height below the middle), every pixel is ground: greener than it is blue.
    int sky = 0, seen = 0;
    // Covers the bottom quarter of the picture, every third pixel both ways. For a picture 540
    // high that is rows 405 to 537.
    for (int y = int(float(img.height) * 0.75f); y < img.height; y += 3)
      for (int x = 0; x < img.width; x += 3) {
        const glm::ivec3 p = img.at(x, y);
        ++seen;
        // A tie counts as sky, so a plain grey pixel fails the test as well, and not one such
        // pixel is allowed.
        if (p.b >= p.g) ++sky;
      }
    EXPECT_EQ(sky, 0) << "of " << seen << " pixels below the horizon";
  }
}

// A tree between the camera and a white cat: opaque it hides the cat, faded the cat shows through.
TEST(WindowFade, AFadedModelLetsWhatIsBehindItShowThrough) {
  constexpr const char* kFadeScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.5, -6], "rotation": [5, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 45}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Cat", "position": [0, 0.4, 1], "rotation": [0, 90, 0],
     "components": [{"type": "ModelRenderer", "model": "cat", "color": [0.95, 0.95, 0.95]}]},
    {"name": "Tree", "position": [0, -2.2, -2.5], "scale": [1.6, 1.6, 1.6],
     "components": [{"type": "ModelRenderer", "model": "tree"}]}
  ]})";
  Engine engine(test::testConfig());
  installEngineModules(engine);
  std::string whyNot;
  WindowPlatform* platform = test::openTestWindow(engine, {640, 360}, whyNot);
  if (!platform) GTEST_SKIP() << whyNot;
  test::loadScene(engine, kFadeScene);
  // Both pictures are taken with this one tree in the same scene, so its opacity is all the test
  // changes between them.
  auto* tree = engine.world().find("/Tree")->getComponent<ModelRenderer>();
  // The cat's pale pixels in the middle third of the picture.
  const auto paleAt = [&](float opacity) {
    tree->opacity = opacity;
    engine.frames(2);
    const auto path = engine.dataDir() / "fade.png";
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
    // count.
    EXPECT_FALSE(platform->screenshot(path));
    if (const char* keep = std::getenv("PROWL_KEEP_SHOT"))
      std::filesystem::copy_file(path, std::string(keep) + std::to_string(opacity) + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    const Png img = readPng(path);
    int pale = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = img.width / 3; x < img.width * 2 / 3; ++x) {
        const glm::ivec3 p = img.at(x, y);
        // Pale means bright in all three channels with red and blue close together, which keeps
        // out strongly tinted pixels such as a clear blue sky.
        if (p.r > 150 && p.g > 150 && p.b > 150 && std::abs(p.r - p.b) < 40) ++pale;
      }
    return pale;
  };
  // The two are initialised in the order written, so the opaque picture is taken first and the
  // faded one second, each over the same file.
  const int hidden = paleAt(1), shown = paleAt(0.25f);
  EXPECT_GT(shown, 200) << "the cat shows through the faded crown";
  // The margin grows with what already shows around the opaque crown: with 50 pale pixels then,
  // more than 50 * 4 + 100 = 300 are needed once it is faded. With none, the limit of 200 above is
  // the stricter one.
  EXPECT_GT(shown, hidden * 4 + 100) << "opaque, the crown hides the cat (" << hidden << " pale pixels)";
}

}  // namespace
}  // namespace prowl
