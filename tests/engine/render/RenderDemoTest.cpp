// Opens a real window (skipped without a display; the scripts run it under xvfb-run), draws terrain,
// models, particles, widgets and text, saves a screenshot and checks its pixels.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/math/Rotation.h"
#include "engine/model/ModelLibrary.h"
#include "engine/physics/Heightfield.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace prowl {
namespace {

std::filesystem::path outputFolder() {
  const char* build = std::getenv("PROWL_BUILD_DIR");
  return std::filesystem::path(build ? build : std::filesystem::temp_directory_path().string()) / "render";
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  glm::ivec3 at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  static Image load(const std::filesystem::path& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &img.width, &img.height, &channels, 4);
    if (data) {
      img.rgba.assign(data, data + std::size_t(img.width) * std::size_t(img.height) * 4);
      stbi_image_free(data);
    }
    return img;
  }
};

class RenderDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      WindowOptions options;
      options.title = "Prowl render demo";
      options.size = {960, 540};
      options.vsync = false;
      window_ = std::make_unique<Window>(options);
      RendererOptions ro;
      ro.settings.samples = 0;
      renderer_ = std::make_unique<Renderer>(*window_, ro);
    } catch (const WindowError& e) {
      skipReason_ = e.what();
    }
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no window: " << skipReason_;
  }

  static std::unique_ptr<Window> window_;
  static std::unique_ptr<Renderer> renderer_;
  static std::string skipReason_;
};

std::unique_ptr<Window> RenderDemo::window_;
std::unique_ptr<Renderer> RenderDemo::renderer_;
std::string RenderDemo::skipReason_;

struct NoEvents : WindowListener {};

TEST_F(RenderDemo, DrawsTheWorldAndWidgetsIntoAScreenshot) {
  Renderer& r = *renderer_;
  const Heightfield field = Heightfield::hills(65, {120, 14, 120}, 0.6f, 0.035f, 7);
  const int terrain = r.createTerrain(TerrainMesh::build(field.resolution(), field.size(), field.heights()));
  const glm::mat4 terrainWorld = glm::translate(glm::mat4(1.0f), {-60, 0, -30});
  const auto groundAt = [&](float x, float z) { return field.heightAt(x + 60, z + 30); };

  ModelLibrary library;
  const auto cat = library.get("cat");
  const auto tree = library.get("tree");
  const auto rock = library.get("rock");
  const auto bush = library.get("bush");
  const auto deer = library.get("deer");
  const auto boar = library.get("boar");

  RenderCamera camera;
  const glm::vec3 target{0, groundAt(0, 6) + 0.8f, 6};
  camera.position = {-3.5f, target.y + 2.2f, 0.5f};
  camera.rotation = rotation::lookRotation(target - camera.position);
  RenderEnvironment env;

  const Rect panel{24, 24, 220, 90};
  const Color panelColor{0.85f, 0.15f, 0.1f, 1};
  const Rect title{0, 380, 960, 80};
  NoEvents events;
  for (int frame = 0; frame < 3; ++frame) {
    window_->pumpEvents(events);
    r.beginFrame(camera, env);
    r.drawTerrain(terrain, terrainWorld);
    const auto place = [&](const std::shared_ptr<const Model>& m, float x, float z, float yaw, float scale = 1,
                           std::optional<Color> coat = std::nullopt) {
      const glm::mat4 world = glm::translate(glm::mat4(1.0f), {x, groundAt(x, z), z}) *
                              glm::mat4_cast(rotation::fromEuler({0, yaw, 0})) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(scale));
      r.drawModel(m, world, {}, coat);
    };
    place(cat, 0, 6, 60, 1.2f);
    place(cat, 2.6f, 9, -30, 1.0f, Color{0.95f, 0.95f, 0.92f, 1});  // a white roster colour
    place(deer, -4, 14, 120);
    place(boar, 4, 13, 200);
    for (int i = 0; i < 14; ++i) {
      const float x = -30 + float(i * 37 % 60), z = 18 + float(i * 23 % 40);
      place(i % 3 == 0 ? rock : i % 3 == 1 ? tree : bush, x, z, float(i * 47), i % 3 == 1 ? 1.4f : 1.0f);
    }
    std::vector<Billboard> dust;
    for (int i = 0; i < 24; ++i) {
      dust.push_back(
          {{-1.5f + 0.12f * float(i), groundAt(0, 6) + 0.3f + 0.05f * float(i % 5), 5.0f + 0.1f * float(i % 7)},
           0.35f,
           Color{0.8f, 0.7f, 0.5f, 0.5f}});
    }
    r.drawBillboards(dust);
    r.fillRect(panel, panelColor, 0);
    r.drawImage({260, 24, 90, 90}, {0.1f, 0.1f, 0.1f, 0.6f}, {});
    r.drawImage({260, 24, 90, 90}, {1.0f, 0.85f, 0.2f, 1}, {ImageFillMethod::Radial360, 0.7f, 2, true});
    r.drawImage({370, 60, 260, 24}, {0.1f, 0.1f, 0.1f, 0.6f}, {});
    r.drawImage({370, 60, 260, 24}, {0.2f, 0.8f, 0.3f, 1}, {ImageFillMethod::Horizontal, 0.45f, 0, true});
    TextStyle style;
    style.size = 64;
    style.color = {1, 1, 1, 1};
    style.alignX = TextAlignX::Center;
    style.alignY = TextAlignY::Middle;
    style.bold = true;
    r.drawText(title, "PROWL", style);
    TextStyle small;
    small.size = 22;
    small.richText = true;
    r.drawText({32, 36, 200, 70}, "Hunt <color=#ffd040>every</color> animal of the <b>open area</b>", small);
    r.endFrame();
    window_->swapBuffers();
  }
  r.destroyTerrain(terrain);

  const auto path = outputFolder() / "demo.png";
  std::filesystem::remove(path);
  const auto error = r.screenshot(path);
  ASSERT_FALSE(error.has_value()) << *error;
  const Image img = Image::load(path);
  ASSERT_EQ(img.width, window_->drawableSize().x);
  ASSERT_EQ(img.height, window_->drawableSize().y);
  const float sx = float(img.width) / float(window_->size().x), sy = float(img.height) / float(window_->size().y);

  // The panel shows its exact colour between the lines of text drawn on it.
  const glm::ivec3 panelPixel = img.at(int((panel.x + 6) * sx), int((panel.y + 4) * sy));
  EXPECT_NEAR(panelPixel.r, 217, 2);
  EXPECT_NEAR(panelPixel.g, 38, 2);
  EXPECT_NEAR(panelPixel.b, 26, 2);
  // Sky in the top corner opposite the widgets: blue above the horizon.
  const glm::ivec3 sky = img.at(img.width - 10, 10);
  EXPECT_GT(sky.b, sky.r + 20);
  // Ground at the bottom: lit grass, greener than it is blue and nowhere near the sky colour.
  const glm::ivec3 ground = img.at(img.width / 2, img.height - 8);
  EXPECT_GT(ground.g, ground.b + 20);
  // The title is white on a coloured scene.
  int white = 0;
  for (int y = int(title.y * sy); y < int((title.y + title.height) * sy); ++y) {
    for (int x = int(380 * sx); x < int(580 * sx); ++x) {
      const auto p = img.at(x, y);
      if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
    }
  }
  EXPECT_GT(white, 500);
  std::cout << "screenshot: " << path << "\n";
}

// Draws one frame of flat ground and the given models, and reads it back.
Image drawAndShoot(Renderer& r, Window& w, const RenderCamera& camera, const RenderEnvironment& env,
                   const std::function<void()>& models, const char* name) {
  const int ground = r.createTerrain(TerrainMesh::build(2, {40, 1, 40}, {0, 0, 0, 0}));
  NoEvents events;
  w.pumpEvents(events);
  r.beginFrame(camera, env);
  r.drawTerrain(ground, glm::translate(glm::mat4(1.0f), {-20, 0, -20}));
  models();
  r.endFrame();
  w.swapBuffers();
  r.destroyTerrain(ground);
  const auto path = outputFolder() / name;
  const auto error = r.screenshot(path);
  EXPECT_FALSE(error.has_value()) << *error;
  return Image::load(path);
}

int brightness(glm::ivec3 p) { return p.r + p.g + p.b; }

// The pixels of a shot that differ from a shot of the same scene without one model: how many, and
// their mean colour (-1 when none).
struct Change {
  int count = 0;
  glm::vec3 mean{-1};
};
Change changeAgainst(const Image& img, const Image& bare) {
  Change change;
  glm::vec3 sum{0};
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const glm::ivec3 d = img.at(x, y) - bare.at(x, y);
      if (std::abs(d.r) + std::abs(d.g) + std::abs(d.b) <= 24) continue;
      sum += glm::vec3(img.at(x, y));
      ++change.count;
    }
  }
  if (change.count) change.mean = sum / float(change.count);
  return change;
}

// 12 m above the origin, looking straight down.
RenderCamera overhead() {
  RenderCamera camera;
  camera.position = {0, 12, -0.01f};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0, 0) - camera.position);
  return camera;
}

// A block held above flat ground throws its shadow down-sun: that ground is darker than open
// ground, and as bright as it once shadows are switched off.
TEST_F(RenderDemo, TheSunCastsShadows) {
  Renderer& r = *renderer_;
  ModelLibrary library;
  const auto block = library.get("block");
  RenderEnvironment env;
  env.sunDirection = glm::normalize(glm::vec3(1, -0.7f, 0));
  RenderCamera camera;
  camera.position = {0, 10, -10};
  camera.rotation = rotation::lookRotation(glm::vec3(3, 0, 0) - camera.position);
  const auto models = [&] { r.drawModel(block, glm::translate(glm::mat4(1.0f), {0, 2.5f, 0})); };
  const float sx = float(window_->drawableSize().x) / float(window_->size().x);
  const auto sample = [&](const Image& img, glm::vec3 world) {
    const auto at = r.worldToScreen(world);
    EXPECT_TRUE(at.has_value());
    return img.at(int(at->x * sx), int(at->y * sx));
  };
  const glm::vec3 shaded{3.5f, 0, 0}, open{3.5f, 0, 3.5f};
  const Image on = drawAndShoot(r, *window_, camera, env, models, "shadow-on.png");
  ASSERT_GT(on.width, 0);
  EXPECT_LT(brightness(sample(on, shaded)), brightness(sample(on, open)) * 3 / 4);

  RenderSettings settings = r.settings();
  const RenderSettings before = settings;
  settings.shadows = false;
  r.setSettings(settings);
  const Image off = drawAndShoot(r, *window_, camera, env, models, "shadow-off.png");
  r.setSettings(before);
  EXPECT_NEAR(brightness(sample(off, shaded)), brightness(sample(off, open)), 20);
}

// What goes into the shadow map, told by the triangles drawn with shadows on and off: trees cast
// wherever their shadow reaches the view; a bush only near the camera; a grass tuft never.
TEST_F(RenderDemo, OnlyCastersWhoseShadowReadsGoIntoTheShadowMap) {
  Renderer& r = *renderer_;
  ModelLibrary library;
  RenderCamera camera;
  camera.position = {0, 2, -5};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0, 10) - camera.position);
  const RenderEnvironment env;
  const auto trianglesOf = [&](const char* model, float distance, bool shadows) {
    RenderSettings settings = r.settings();
    const RenderSettings before = settings;
    settings.shadows = shadows;
    r.setSettings(settings);
    NoEvents events;
    window_->pumpEvents(events);
    r.beginFrame(camera, env);
    r.drawModel(library.get(model), glm::translate(glm::mat4(1.0f), {0, 0, camera.position.z + distance}));
    r.endFrame();
    window_->swapBuffers();
    r.setSettings(before);
    return r.stats().triangles;
  };
  struct Case {
    const char* model;
    float distance;
    bool casts;
  };
  for (const Case& c : {Case{"tree", 12, true}, Case{"tree", 35, true}, Case{"bush", 8, true}, Case{"bush", 30, false},
                        Case{"grass", 4, false}}) {
    const long lit = trianglesOf(c.model, c.distance, false);
    ASSERT_GT(lit, 0) << c.model << " at " << c.distance << " m is in view";
    EXPECT_EQ(trianglesOf(c.model, c.distance, true) > lit, c.casts) << c.model << " at " << c.distance << " m";
  }
}

// The sky deepens from a pale horizon to the zenith, and the sun shows as a bright disc.
TEST_F(RenderDemo, TheSkyHasAGradientAndASun) {
  Renderer& r = *renderer_;
  RenderEnvironment env;
  const glm::vec3 toSun = glm::normalize(glm::vec3(0.2f, 0.35f, 1));
  env.sunDirection = -toSun;
  RenderCamera camera;
  camera.position = {0, 1, -30};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0.45f, 1));
  camera.fieldOfView = 70;
  const Image img = drawAndShoot(
      r, *window_, camera, env, [] {}, "sky.png");
  ASSERT_GT(img.width, 0);
  const float sx = float(img.width) / float(window_->size().x);
  const auto sun = r.worldToScreen(camera.position + toSun * 500.0f);
  ASSERT_TRUE(sun.has_value());
  const glm::ivec3 disc = img.at(int(sun->x * sx), int(sun->y * sx));
  EXPECT_GT(disc.r, 235);
  EXPECT_GT(disc.g, 235);
  const auto horizonAt = r.worldToScreen(camera.position + glm::vec3(-0.6f, 0.02f, 1) * 500.0f);
  ASSERT_TRUE(horizonAt.has_value());
  const glm::ivec3 zenith = img.at(8, 8), horizon = img.at(int(horizonAt->x * sx), int(horizonAt->y * sx));
  EXPECT_GT(zenith.b - zenith.r, horizon.b - horizon.r + 15) << "deeper blue overhead";
  EXPECT_GT(brightness(horizon), brightness(zenith)) << "paler at the horizon";
}

// Side by side from a few metres, the tiger's flank is banded with near-black stripes and the
// leopard's is marked too, while the lion's is plain.
TEST_F(RenderDemo, EachCatWearsItsCoat) {
  Renderer& r = *renderer_;
  ModelLibrary library;
  RenderCamera camera;
  camera.position = {0, 1.1f, -1};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0.75f, 5) - camera.position);
  const RenderEnvironment env;
  const std::pair<const char*, float> cats[] = {{"tiger", -1.9f}, {"lion", 0.0f}, {"leopard", 1.9f}};
  const auto models = [&] {
    for (const auto& [name, x] : cats) {
      r.drawModel(library.get(name),
                  glm::translate(glm::mat4(1.0f), {x, 0, 5}) * glm::mat4_cast(rotation::fromEuler({0, 90, 0})));
    }
  };
  const Image img = drawAndShoot(r, *window_, camera, env, models, "coats.png");
  ASSERT_GT(img.width, 0);
  const float sx = float(img.width) / float(window_->size().x);
  const auto darkShare = [&](float x) {
    // The flank: a square of the body's side around its middle.
    const auto a = r.worldToScreen({x - 0.3f, 0.9f, 4.8f}), b = r.worldToScreen({x + 0.3f, 0.62f, 4.8f});
    EXPECT_TRUE(a && b);
    int dark = 0, all = 0;
    for (int y = int(a->y * sx); y < int(b->y * sx); ++y) {
      for (int px = int(a->x * sx); px < int(b->x * sx); ++px) {
        dark += brightness(img.at(px, y)) < 150;
        ++all;
      }
    }
    return all ? float(dark) / float(all) : 0.0f;
  };
  EXPECT_GT(darkShare(-1.9f), 0.08f) << "tiger stripes";
  EXPECT_LT(darkShare(0.0f), 0.02f) << "a plain lion";
  EXPECT_GT(darkShare(1.9f), 0.04f) << "leopard marks";
}

// The roster's cats seen side on through the play camera's lens, one at a time.
class CatsAfar : public RenderDemo {
 protected:
  static constexpr const char* kRoster[] = {"cheetah",     "leopard", "puma",  "jaguar",
                                            "snowleopard", "panther", "tiger", "lion"};
  static bool marked(const char* name) { return std::string(name) != "puma" && std::string(name) != "lion"; }

  RenderCamera cameraFor(float distance) const {
    RenderCamera camera;
    camera.position = {0, 1.0f, -distance};
    camera.rotation = rotation::lookRotation(glm::vec3(0, 0.75f, 0) - camera.position);
    camera.fieldOfView = 40;
    return camera;
  }

  // Triangles of one frame with the cat `distance` metres ahead (no ground): lit, and cast too
  // with `shadows`.
  long trianglesAt(const std::shared_ptr<const Model>& cat, float distance, bool shadows = false) {
    Renderer& r = *renderer_;
    RenderSettings settings = r.settings();
    const RenderSettings before = settings;
    settings.shadows = shadows;
    r.setSettings(settings);
    NoEvents events;
    window_->pumpEvents(events);
    r.beginFrame(cameraFor(distance), {});
    r.drawModel(cat, sideOn(), cat->restPose());
    r.endFrame();
    window_->swapBuffers();
    r.setSettings(before);
    return r.stats().triangles;
  }

  static glm::mat4 sideOn() { return glm::mat4_cast(rotation::fromEuler({0, 90, 0})); }

  // Of the flank's pixels, the share clearly darker than the brightest coat a few pixels along the
  // same row: the marks. Shading changes little along the body, marks come and go.
  float markShare(const char* name, float distance, const char* shot) {
    Renderer& r = *renderer_;
    ModelLibrary library;
    const auto cat = library.get(name);
    const Image img = drawAndShoot(
        r, *window_, cameraFor(distance), {}, [&] { r.drawModel(cat, sideOn(), cat->restPose()); }, shot);
    EXPECT_GT(img.width, 0);
    if (img.width == 0) return 0;
    const float sx = float(img.width) / float(window_->size().x);
    const auto a = r.worldToScreen({-0.32f, 0.9f, -0.2f}), b = r.worldToScreen({0.32f, 0.64f, -0.2f});
    EXPECT_TRUE(a && b);
    if (!a || !b) return 0;
    constexpr int kReach = 4;  // pixels either side
    int dark = 0, all = 0;
    for (int y = int(a->y * sx); y < int(b->y * sx); ++y) {
      for (int x = int(a->x * sx); x < int(b->x * sx); ++x) {
        int around = 0;
        for (int k = std::max(int(a->x * sx), x - kReach); k <= std::min(int(b->x * sx) - 1, x + kReach); ++k)
          around = std::max(around, brightness(img.at(k, y)));
        dark += brightness(img.at(x, y)) * 10 < around * 7;
        ++all;
      }
    }
    EXPECT_GT(all, 20) << name << " at " << distance << " m covers a few pixels";
    return all ? float(dark) / float(all) : 0.0f;
  }
};

// Close up a cat is drawn fine; once small on screen, coarse, at a fraction of the triangles,
// and it stays coarse farther out. Its shadow is cast from the coarsest form.
TEST_F(CatsAfar, SmallOnScreenTheCoarseFormIsDrawn) {
  ModelLibrary library;
  for (const char* name : {"leopard", "tiger", "lion"}) {
    SCOPED_TRACE(name);
    const auto cat = library.get(name);
    const long nearby = trianglesAt(cat, 6);
    ASSERT_GT(nearby, 0);
    const long far = trianglesAt(cat, 40);
    EXPECT_LT(far * 5, nearby * 3);
    EXPECT_EQ(trianglesAt(cat, 60), far);
    EXPECT_EQ(trianglesAt(cat, 10), nearby);
    // Its shadow costs no more than the coarse form, near or far.
    EXPECT_LE(trianglesAt(cat, 6, true) - nearby, far);
    EXPECT_EQ(trianglesAt(cat, 40, true) - far, trianglesAt(cat, 6, true) - nearby);
  }
}

// At 20 m, and on both sides of the switch to the coarse form, every marked cat of the roster
// shows its marks, the plain ones none; and the switch hardly changes how marked a coat looks.
TEST_F(CatsAfar, MarksShowAt20MetresAndAcrossTheSwitch) {
  ModelLibrary library;
  for (const char* name : kRoster) {
    SCOPED_TRACE(name);
    const auto cat = library.get(name);
    const long nearby = trianglesAt(cat, 6);
    float switchAt = 0;  // the first distance drawn coarse, to the half metre
    for (float d = 6; d < 60 && switchAt == 0; d += 0.5f) {
      if (trianglesAt(cat, d) < nearby) switchAt = d;
    }
    ASSERT_GT(switchAt, 12.0f) << "the fine coat shows at play distances";
    const std::string base = std::string("coat-") + name;
    const float at20 = markShare(name, 20, (base + "-20m.png").c_str());
    const float fine = markShare(name, switchAt - 0.5f, (base + "-fine.png").c_str());
    const float coarse = markShare(name, switchAt, (base + "-coarse.png").c_str());
    if (marked(name)) {
      EXPECT_GT(at20, 0.04f) << "marks at 20 m";
      EXPECT_GT(coarse, 0.04f) << "marks in the coarse form";
    } else {
      EXPECT_LT(at20, 0.025f) << "plain at 20 m";
      EXPECT_LT(coarse, 0.025f) << "plain in the coarse form";
    }
    EXPECT_NEAR(coarse, fine, std::max(0.04f, fine * 0.5f)) << "switch at " << switchAt << " m";
  }
}

// Grass, of any size, is drawn only near the camera, and rather than pop out at the end of its
// range it shrinks toward its foot over the last metres: counted as the pixels a tuft changes
// against bare ground.
TEST_F(RenderDemo, GrassShrinksAwayAtTheEndOfItsRange) {
  Renderer& r = *renderer_;
  ModelLibrary library;
  const auto grass = library.get("grass");
  RenderEnvironment env;
  env.shadowDistance = 0;
  RenderCamera camera;
  camera.position = {0, 0.25f, -18};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0, 1));
  camera.fieldOfView = 5;
  const Image bare = drawAndShoot(
      r, *window_, camera, env, [] {}, "grass-none.png");
  ASSERT_GT(bare.width, 0);
  const auto pixelsAt = [&](float distance, float scale = 1) {
    const glm::mat4 at =
        glm::scale(glm::translate(glm::mat4(1.0f), camera.position + glm::vec3(0, -0.25f, distance)), glm::vec3(scale));
    const Image img = drawAndShoot(
        r, *window_, camera, env, [&] { r.drawModel(grass, at); }, "grass.png");
    return changeAgainst(img, bare).count;
  };
  const int near = pixelsAt(20);
  ASSERT_GT(near, 500);
  // Seen whole, a tuft's pixels fall with the square of the distance: 0.69 of them at 24 m.
  EXPECT_GT(pixelsAt(24), near / 2) << "whole up to the last metres";
  const int fading = pixelsAt(29);
  EXPECT_GT(fading, 0);
  EXPECT_LT(fading, near / 4) << "whole it would keep 0.48 of them";
  EXPECT_EQ(pixelsAt(33), 0) << "beyond its range";
  EXPECT_GT(pixelsAt(20, 1.4f), near) << "a big tuft";
  EXPECT_EQ(pixelsAt(33, 1.4f), 0) << "a big tuft is grass too";
}

// Grass is lit at its blades' corners rather than at every pixel, and still by all the scene's
// light: a tuft under a block is darker than in the sun, a red lamp beside it reddens it, fog pales
// it toward the fog's colour.
TEST_F(RenderDemo, GrassTakesTheSceneLightAtItsVertices) {
  Renderer& r = *renderer_;
  ModelLibrary library;
  const auto grass = library.get("grass");
  const auto block = library.get("block");
  RenderCamera camera;
  camera.position = {0, 0.5f, -3};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0.2f, 0) - camera.position);
  camera.fieldOfView = 16;
  RenderEnvironment sunny;
  sunny.sunDirection = glm::normalize(glm::vec3(0.2f, -1, 0.3f));
  // The mean colour of the pixels the tuft changes against the same scene without it.
  const auto tuftColour = [&](const RenderEnvironment& env, bool shaded) {
    const auto blocks = [&] {
      if (shaded) r.drawModel(block, glm::scale(glm::translate(glm::mat4(1.0f), {0, 3, 0}), glm::vec3(3, 0.2f, 3)));
    };
    const Image bare = drawAndShoot(r, *window_, camera, env, blocks, "grass-light-bare.png");
    const Image img = drawAndShoot(
        r, *window_, camera, env,
        [&] {
          blocks();
          r.drawModel(grass, glm::mat4(1.0f));
        },
        "grass-light.png");
    const Change change = changeAgainst(img, bare);
    EXPECT_GT(change.count, 300) << "the tuft shows";
    return change.mean;
  };
  const glm::vec3 open = tuftColour(sunny, false);
  ASSERT_GT(open.g, 0.0f);

  const glm::vec3 shaded = tuftColour(sunny, true);
  EXPECT_LT(shaded.g, open.g * 0.8f) << "in the block's shadow";

  RenderEnvironment lamp = sunny;
  lamp.pointLightCount = 1;
  lamp.pointLights[0] = {{0, 0.4f, -0.5f}, {1.5f, 0, 0, 1}, 4};
  const glm::vec3 red = tuftColour(lamp, false);
  EXPECT_GT(red.r, open.r + 30) << "by the red lamp";
  EXPECT_NEAR(red.g, open.g, 12);

  RenderEnvironment foggy = sunny;
  foggy.fogColor = {0.2f, 0.2f, 1, 1};
  foggy.fogStart = 0;
  foggy.fogEnd = 6;
  const glm::vec3 fogged = tuftColour(foggy, false);
  EXPECT_GT(fogged.b, open.b + 40) << "in fog";
}

// Opaque models are drawn before the ground and translucent ones after it: a solid block keeps its
// colour over the ground, and a see-through one shows the ground, not the cleared sky, through it.
TEST_F(RenderDemo, SolidModelsHideTheGroundAndSeeThroughOnesShowIt) {
  Renderer& r = *renderer_;
  ModelLibrary library;
  const auto block = library.get("block");
  RenderEnvironment env;
  env.shadowDistance = 0;
  const RenderCamera camera = overhead();
  const glm::vec3 solid{-2, 0.5f, 0}, seeThrough{2, 0.5f, 0}, ground{0, 0, 3};
  const Image img = drawAndShoot(
      r, *window_, camera, env,
      [&] {
        r.drawModel(block, glm::translate(glm::mat4(1.0f), solid), {}, Color{1, 0, 0, 1});
        r.drawModel(block, glm::translate(glm::mat4(1.0f), seeThrough), {}, Color{0, 0, 1, 0.5f});
      },
      "solid-and-see-through.png");
  ASSERT_GT(img.width, 0);
  const float sx = float(window_->drawableSize().x) / float(window_->size().x);
  const auto sample = [&](glm::vec3 world) {
    const auto at = r.worldToScreen(world + glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(at.has_value());
    return at ? img.at(int(at->x * sx), int(at->y * sx)) : glm::ivec3(-1);
  };
  const glm::ivec3 red = sample(solid), blue = sample(seeThrough), grass = sample(ground - glm::vec3(0, 0.5f, 0));
  EXPECT_GT(red.r, 2 * red.g) << "the solid block is not overdrawn by the ground";
  EXPECT_GT(red.r, 2 * red.b);
  // Half the ground's red and green show through it; over the cleared sky they would be half the
  // sky's, and the sky is much redder than grass.
  const glm::ivec3 sky = glm::ivec3(glm::vec3(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b) * 255.0f);
  ASSERT_GT(sky.r - grass.r, 60);
  EXPECT_GT(blue.b, blue.r) << "the see-through block is drawn";
  EXPECT_NEAR(blue.r, grass.r / 2, 20) << "the ground shows through it";
  EXPECT_NEAR(blue.g, grass.g / 2, 20) << "the ground shows through it";
}

// See-through models blend farthest first whatever their kind: a near one over a far one of
// another model shows both, the near one strongest, in either arrangement (two libraries give two
// models of the same block, drawn in two groups).
TEST_F(RenderDemo, SeeThroughModelsOfDifferentKindsBlendFarthestFirst) {
  Renderer& r = *renderer_;
  ModelLibrary one, other;
  const std::shared_ptr<const Model> blocks[2] = {one.get("block"), other.get("block")};
  ASSERT_NE(blocks[0], blocks[1]);
  RenderEnvironment env;
  env.shadowDistance = 0;
  const RenderCamera camera = overhead();
  const Color red{1, 0, 0, 0.5f}, blue{0, 0, 1, 0.5f};
  for (int nearIs : {0, 1}) {
    const Image img = drawAndShoot(
        r, *window_, camera, env,
        [&] {
          r.drawModel(blocks[nearIs], glm::translate(glm::mat4(1.0f), {0, 4, 0}), {}, red);
          r.drawModel(blocks[1 - nearIs], glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.5f, 0}), glm::vec3(3)), {},
                      blue);
        },
        "see-through-kinds.png");
    ASSERT_GT(img.width, 0);
    const float sx = float(window_->drawableSize().x) / float(window_->size().x);
    const auto centre = r.worldToScreen({0, 4.5f, 0}), open = r.worldToScreen({4, 0, 4});
    ASSERT_TRUE(centre && open);
    const glm::ivec3 both = img.at(int(centre->x * sx), int(centre->y * sx));
    const glm::ivec3 ground = img.at(int(open->x * sx), int(open->y * sx));
    EXPECT_GT(both.r, both.b) << "the near one is strongest (" << nearIs << ")";
    // Drawn first, the near one would hide the far one (half the ground's blue would show) or be
    // blended under it.
    EXPECT_GT(both.b, ground.b / 2 + 15) << "the far one shows through the near one (" << nearIs << ")";
  }
}

TEST_F(RenderDemo, MultisamplingSwitchesWhileRunning) {
  Renderer& r = *renderer_;
  const RenderSettings before = r.settings();
  for (int samples : {4, 0, 2}) {
    RenderSettings s = before;
    s.samples = samples;
    r.setSettings(s);
    r.beginFrame({}, {});
    r.fillRect({10, 10, 40, 40}, {0.0f, 1.0f, 0.0f, 1}, 0);
    r.endFrame();
    const auto path = outputFolder() / ("samples-" + std::to_string(samples) + ".png");
    ASSERT_FALSE(r.screenshot(path).has_value()) << samples;
    const Image img = Image::load(path);
    const float sx = float(img.width) / float(window_->size().x);
    EXPECT_EQ(img.at(int(30 * sx), int(30 * sx)), glm::ivec3(0, 255, 0)) << samples;
  }
  r.setSettings(before);
}

TEST_F(RenderDemo, RefusesScreenshotsItCannotWrite) {
  renderer_->beginFrame({}, {});
  renderer_->endFrame();
  const auto error = renderer_->screenshot("/proc/prowl-no-such/shot.png");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("/proc/prowl-no-such"), std::string::npos) << *error;
}

TEST_F(RenderDemo, RefusesAMissingFont) {
  RendererOptions options;
  options.font = "/nonexistent/Prowl.ttf";
  try {
    Renderer second(*window_, options);
    FAIL() << "a renderer without its font";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Prowl.ttf"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos) << e.what();
  }
  // The first renderer is untouched.
  renderer_->beginFrame({}, {});
  renderer_->endFrame();
  EXPECT_FALSE(renderer_->screenshot(outputFolder() / "after-font.png").has_value());
}

}  // namespace
}  // namespace prowl
