// The game's window on a small scene: terrain, a model, a button and a text drawn from the main
// camera; the screenshot's pixels show each where it belongs, and a click sent through the window
// runs the button's binding. Skipped without a display (the scripts run it under xvfb-run).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/WindowPlatform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

class ClickCounter : public Behaviour {
 public:
  static void describe(TypeBuilder<ClickCounter>& t) {
    t.name("ClickCounter");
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

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  glm::ivec3 at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

Png readPng(const std::filesystem::path& path) {
  Png p;
  int channels = 0;
  if (unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4)) {
    p.rgba.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
    stbi_image_free(data);
  }
  return p;
}

class WindowScene : public ::testing::Test {
 protected:
  void SetUp() override {
    installEngineModules(engine);
    installPhysics(engine);
    engine.types().add<ClickCounter>();
    try {
      WindowPlatformOptions options;
      options.window.size = {960, 540};
      options.window.vsync = false;
      options.renderer.settings.samples = 0;
      options.maxFps = 0;
      platform = &engine.addSystem<WindowPlatform>(options);
    } catch (const WindowError& e) {
      GTEST_SKIP() << "no window: " << e.what();
    }
    test::loadScene(engine, kScene);
    counter = engine.world().find("/Canvas")->getComponent<ClickCounter>();
  }

  // Reference point (1920 x 1080, y up) to window pixels.
  glm::vec2 pixel(glm::vec2 ref) const {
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
  ASSERT_FALSE(error) << *error;
  const Png img = readPng(path);
  if (const char* keep = std::getenv("PROWL_KEEP_SHOT"))
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  ASSERT_GT(img.width, 0);
  const float sx = float(img.width) / float(platform->window().size().x);
  const float sy = float(img.height) / float(platform->window().size().y);
  const auto at = [&](glm::vec2 windowPixel) { return img.at(int(windowPixel.x * sx), int(windowPixel.y * sy)); };

  // The button shows its colour at its place.
  const glm::ivec3 button = at(pixel({300, 180}));
  EXPECT_NEAR(button.r, 26, 3);
  EXPECT_NEAR(button.g, 77, 3);
  EXPECT_NEAR(button.b, 230, 3);
  // Sky above the horizon: blue. Ground below: greener than blue.
  const glm::ivec3 sky = at({float(img.width) / sx - 20, 15});
  EXPECT_GT(sky.b, sky.r + 25);
  const glm::ivec3 ground = at(pixel({1700, 60}));
  EXPECT_GT(ground.g, ground.b + 15);
  EXPECT_GT(ground.g, ground.r);
  // The white cat stands in the middle of the view (its sunlit side: the rest is in its own shadow).
  int pale = 0, distinct = 0;
  glm::ivec3 last{-1};
  for (int y = 0; y < img.height; y += 2) {
    for (int x = 0; x < img.width; x += 2) {
      const auto p = img.at(x, y);
      if (p != last) ++distinct;
      last = p;
      if (x > img.width / 3 && x < img.width * 2 / 3 && p.r > 190 && p.g > 190 && p.b > 170 && p.b < 245) ++pale;
    }
  }
  EXPECT_GT(pale, 40) << "the model is drawn";
  EXPECT_GT(distinct, 500) << "not a blank frame";
  // The title's white letters.
  int white = 0;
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
  platform->window().postMouseButton(on, 0, true);
  engine.frame();
  platform->window().postMouseButton(on, 0, false);
  engine.frame();
  EXPECT_EQ(counter->clicks, 1);

  // A click beside the button does nothing.
  const glm::vec2 off = pixel({700, 180});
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
  const auto ok = automation.handle({{"op", "screenshot"}, {"path", path}});
  EXPECT_TRUE(ok.value("ok", false)) << ok.dump();
  EXPECT_TRUE(std::filesystem::exists(path));
  const auto refused = automation.handle({{"op", "screenshot"}, {"path", (engine.dataDir() / "x.txt").string()}});
  EXPECT_FALSE(refused.value("ok", true));
  const auto stepped = automation.handle({{"op", "step"}, {"frames", 3}});
  EXPECT_TRUE(stepped.value("ok", false)) << stepped.dump();
}

TEST_F(WindowScene, AutomationReachesTheWindowsOwnKeys) {
  Automation automation(engine);
  platform->attachAutomation(automation, engine);
  for (const char* key : {"F3", "F12"}) {
    const auto r = automation.handle({{"op", "key"}, {"key", key}, {"action", "tap"}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
  }
  engine.frames(2);
  EXPECT_TRUE(platform->renderer().overlayVisible());
  EXPECT_TRUE(engine.log().contains("Screenshot saved to"));
}

TEST_F(WindowScene, PlayCapturesThePointerAndEscapeOrAMenuFreesIt) {
  Input& input = engine.require<InputSystem>().input();
  engine.frames(2);
  EXPECT_FALSE(platform->pointerCaptured()) << "a screen with a button leaves the pointer free";

  engine.world().find("/Canvas/Play")->setActive(false);  // play: nothing to press
  engine.frames(2);
  EXPECT_TRUE(platform->pointerCaptured());
  EXPECT_TRUE(platform->window().pointerCaptured());
  EXPECT_TRUE(input.pointerCaptured());

  platform->window().postKey(Key::Escape, true);
  engine.frame();
  platform->window().postKey(Key::Escape, false);
  engine.frames(2);
  EXPECT_FALSE(platform->pointerCaptured());
  EXPECT_FALSE(platform->window().pointerCaptured());
  EXPECT_FALSE(input.pointerCaptured()) << "a free pointer no longer turns the view";

  const glm::vec2 at = pixel({960, 540});
  platform->window().postMouseButton(at, 0, true);
  engine.frame();
  platform->window().postMouseButton(at, 0, false);
  engine.frame();
  EXPECT_TRUE(platform->pointerCaptured()) << "a click in the window takes it again";

  engine.world().find("/Canvas/Play")->setActive(true);  // a menu opens
  engine.frames(2);
  EXPECT_FALSE(platform->pointerCaptured());
}

}  // namespace
}  // namespace prowl
