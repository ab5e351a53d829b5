// The window platform: event backend, world and widget drawing, screenshots and pacing.
#include "engine/render/WindowPlatform.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/DisplaySettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/fx/Light.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Water.h"
#include "engine/input/InputSystem.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelScatter.h"
#include "engine/model/ModelSystem.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/ImageFillShape.h"
#include "engine/render/ProcessMemory.h"
#include "engine/setup/Automation.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

namespace {

// Window events into engine input; the platform's own keys are seen here too.
class WindowBackend : public InputBackend, public WindowListener {
 public:
  explicit WindowBackend(WindowPlatform& platform) : platform_(platform) {}

  // The listener methods below use input_ without a check. That holds because they are called only
  // from pumpEvents, inside this call, while input_ is set. The result of pumpEvents can be
  // ignored since a close request arrives through onQuit.
  void poll(Input& input) override {
    input_ = &input;
    // Set before pumping, so the input knows the current size when the first pointer event comes
    // in.
    input.setWindowSize(glm::vec2(platform_.window().size()));
    platform_.window().pumpEvents(*this);
    input_ = nullptr;
  }

  void onQuit() override { platform_.onWindowClosed(); }
  void onResize(glm::ivec2 size) override { input_->setWindowSize(glm::vec2(size)); }
  void onFocusLost() override {
    input_->focusLost();
    platform_.onFocusLost();
  }
  void onKey(Key key, bool down) override {
    // Only presses count here, not releases. The platform hears of the press before the input
    // does; mouse, touch and gamepad presses follow the same order.
    if (down) platform_.onUserPress();
    input_->keyEvent(key, down);
  }
  void onMouseButton(int button, bool down, glm::vec2 position) override {
    if (down) platform_.onUserPress();
    input_->mouseButtonEvent(button, down, position);
  }
  void onMouseMove(glm::vec2 position, glm::vec2 delta) override { input_->mouseMoveEvent(position, delta); }
  void onMouseWheel(glm::vec2 steps) override { input_->mouseWheelEvent(steps); }
  void onTouch(std::int64_t finger, TouchAction action, glm::vec2 position) override {
    if (action == TouchAction::Down) platform_.onUserPress();
    input_->touchEvent(finger, action, position);
  }
  void onGamepadButton(GamepadButton button, bool down) override {
    if (down) platform_.onUserPress();
    input_->gamepadButtonEvent(button, down);
  }
  void onGamepadAxis(GamepadAxis axis, float value) override { input_->gamepadAxisEvent(axis, value); }
  void onGamepadRemoved() override { input_->gamepadDisconnected(); }

 private:
  WindowPlatform& platform_;
  // Borrowed from poll, and null outside it.
  Input* input_ = nullptr;
};

TextAlignX alignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return TextAlignX::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return TextAlignX::Right;
    // The centre column: UpperCenter, MiddleCenter and LowerCenter.
    default:
      return TextAlignX::Center;
  }
}

TextAlignY alignY(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return TextAlignY::Top;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return TextAlignY::Bottom;
    // The middle row, whichever column the anchor is in.
    default:
      return TextAlignY::Middle;
  }
}

// Translates a widget's fill into the painter's terms. A radial fill of 0.25 starts at twelve
// o'clock and runs clockwise to three o'clock.
ImageFill fillOf(const UiDrawItem& item) {
  ImageFill f;
  f.amount = item.fillAmount;
  switch (item.fillMethod) {
    case FillMethod::Horizontal:
      f.method = ImageFillMethod::Horizontal;
      break;
    case FillMethod::Vertical:
      f.method = ImageFillMethod::Vertical;
      break;
    case FillMethod::Radial360:
      f.method = ImageFillMethod::Radial360;
      f.origin = 2;  // twelve o'clock
      f.clockwise = true;
      break;
  }
  // A full image needs no cutting, so bars and dials alike are drawn whole from 1 upwards.
  if (f.amount >= 1) f.method = ImageFillMethod::Whole;
  return f;
}

// Used for light intensity: the result may exceed 1, and alpha is left as it was.
Color scaled(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped.
Color mixed(const Color& a, const Color& b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// GPU terrains by collider, rebuilt when the collider's grid is replaced.
struct WindowPlatform::Scenery {
  struct Terrain {
    std::shared_ptr<const Heightfield> grid;  // held, so a replaced grid never shares an address
    // Zero until the renderer has made a terrain; drawWorld skips the destroy call for it.
    int id = 0;
    long seen = 0;
  };
  // The collider's address serves only as an identity and is never followed, since the collider
  // may already be destroyed when its entry is cleaned up.
  std::unordered_map<const TerrainCollider*, Terrain> terrains;
  // World matrices of scattered copies, standing on the terrain; remade when the scatter, its
  // object or the terrains change.
  struct Scatter {
    std::vector<glm::mat4> worlds;
    int generation = -1;
    std::uint64_t placed = 0;  // the object's world version
    std::size_t terrainKey = 0;
    long seen = 0;
  };
  std::unordered_map<const ModelScatter*, Scatter> scatters;
  std::size_t terrainKey = 0;  // changes when a terrain grid is replaced, added or removed
  // Kept between frames so that its memory is reused; the content is rebuilt in each drawWorld.
  std::vector<Billboard> billboards;
};

namespace {

// Height of the ground under world (x, z): the highest terrain covering it, or the object's own
// height when none does.
float groundUnder(const std::vector<TerrainCollider*>& terrains, float x, float z, float fallback) {
  float best = fallback;
  bool found = false;
  for (TerrainCollider* t : terrains) {
    const glm::vec3 origin = t->transform().position(), size = t->size();
    // A terrain covers the area from its origin corner to origin + size, edges included; its
    // height range plays no part.
    if (x < origin.x || z < origin.z || x > origin.x + size.x || z > origin.z + size.z) continue;
    const float h = t->heightAt(x, z);
    // The first terrain found replaces the fallback even when it is lower; only later ones compete
    // by height. With a fallback of 5 and terrains at 2 and 3, the result is 3.
    best = found ? std::max(best, h) : h;
    found = true;
  }
  return best;
}

// A model's bounding sphere in the world: centre and radius, with room for the pose's swing.
std::pair<glm::vec3, float> worldBounds(const Model& model, const glm::mat4& world) {
  const glm::vec3 centre = glm::vec3(world * glm::vec4((model.boundsMin() + model.boundsMax()) * 0.5f, 1.0f));
  // The longest axis of the matrix, so an uneven scale still gives a sphere that is large enough.
  const float scale =
      std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  // Half the box's diagonal, widened by 1.4 and a small margin. A diagonal of 2 at scale 3 gives
  // (1 * 1.4 + 0.05) * 3 = 4.35.
  return {centre, (glm::length(model.boundsMax() - model.boundsMin()) * 0.5f * 1.4f + 0.05f) * scale};
}

}  // namespace

// The renderer is built on the window, so window_ has to be initialised first. If the window
// cannot be made, its WindowError leaves this constructor.
WindowPlatform::WindowPlatform(const WindowPlatformOptions& options)
    : options_(options),
      window_(std::make_unique<Window>(options.window)),
      renderer_(std::make_unique<Renderer>(*window_, options.renderer)),
      scenery_(std::make_unique<Scenery>()) {}

// The terrains need the renderer to free them, and the renderer was built on the window that owns
// the OpenGL context. Hence the order: terrains, renderer, window.
WindowPlatform::~WindowPlatform() {
  if (renderer_) {
    for (auto& [key, t] : scenery_->terrains) renderer_->destroyTerrain(t.id);
  }
  renderer_.reset();
  window_.reset();
}

void WindowPlatform::attach(Engine& engine) {
  engine_ = &engine;
  if (auto* input = engine.system<InputSystem>()) {
    input->setBackend(std::make_unique<WindowBackend>(*this));
    // Gives the input a real size now instead of leaving it without one until the first poll.
    input->input().setWindowSize(glm::vec2(window_->size()));
  } else {
    engine.log().error("The window has no input to feed: the input module is not installed");
  }
  // Only an empty option is filled in; a folder chosen by the caller stays.
  if (options_.screenshotFolder.empty()) options_.screenshotFolder = engine.dataDir() / "screenshots";
}

// Takes away the backend only if it is a WindowBackend; one of another kind installed since attach
// is left in place.
void WindowPlatform::shutdown(Engine& engine) {
  // The backend points at this platform; nothing may poll it once the platform is gone.
  if (auto* input = engine.system<InputSystem>(); input && dynamic_cast<WindowBackend*>(input->backend()))
    input->setBackend(nullptr);
}

void WindowPlatform::sceneUnloading(Engine&, Scene&) {
  // Terrains of the old scene go on the next draw, when their colliders are not seen again.
  framesToHeapRelease_ = kHeapReleaseDelay;
}

// Called once per drawn frame. With the counter at 2, two calls only count down and the third
// releases the heap, leaving the counter at -1, where it rests until the next unload.
void WindowPlatform::releaseHeapAfterLoads() {
  // A load leaves the allocator holding what the old scene, the scene file and the new shaders'
  // compiles freed; a few frames in, once the new scene's draws are set up, it goes back to the
  // system rather than staying in the window's memory for good.
  if (framesToHeapRelease_ < 0 || framesToHeapRelease_-- > 0) return;
  ProcessMemory::releaseFreeHeap();
}

void WindowPlatform::updateWindowControls(Engine& engine) {
  auto* inputSystem = engine.system<InputSystem>();
  if (!inputSystem) return;
  Input& input = inputSystem->input();
  if (input.getKeyDown(Key::F3)) renderer_->toggleOverlay();
  if (input.getKeyDown(Key::F11)) {
    // Through the settings when they are there, so the settings panel shows what F11 did.
    if (auto* display = engine.system<DisplaySettings>())
      display->setFullscreen(!display->fullscreen());
    else
      window_->toggleFullscreen();
  }
  if (input.getKeyDown(Key::F12)) screenshotRequested_ = true;

  if (input.getKeyDown(Key::Escape)) capture_.released();
  if (input.getMouseButtonDown(0)) capture_.clicked();
  auto* ui = engine.system<UiSystem>();
  // A phone has no pointer to capture: its on-screen controls need the presses. Elsewhere only play
  // takes it: a play display on screen with nothing else to press.
  const bool free = engine.isAndroid() || !ui || !ui->viewTakesPointer();
  const bool captured = capture_.update(free);
  window_->setPointerCaptured(captured);
  input.setPointerCaptured(captured);
}

void WindowPlatform::applyDisplaySettings(Engine& engine) {
  auto* display = engine.system<DisplaySettings>();
  // Does nothing until the settings' revision moves. A fullscreen change made directly on the
  // window therefore stays until the next change of any setting.
  if (!display || displayRevision_ == display->revision()) return;
  displayRevision_ = display->revision();
  const QualityLevel& q = display->quality();
  // Starts from the current settings so that the fields not set by the quality level keep their
  // values.
  RenderSettings r = renderer_->settings();
  r.samples = q.samples;
  r.shadows = q.shadows;
  r.shadowMapSize = q.shadowMapSize;
  // Unrelated changes, such as keeping the screen awake, do not make the renderer take its
  // settings again.
  if (!(r == renderer_->settings())) renderer_->setSettings(r);
  setMaxFps(q.maxFps);
  if (window_->fullscreen() != display->fullscreen()) window_->setFullscreen(display->fullscreen());
  window_->setScreenSaverAllowed(!display->keepScreenAwake());
}

// Runs one frame's drawing in a fixed order. Controls and settings come first so they already
// apply to this frame, then the camera and environment are worked out, the world is drawn with the
// widgets after it, and the finished frame is shown.
void WindowPlatform::draw(Engine& engine) {
  updateWindowControls(engine);
  applyDisplaySettings(engine);
  const DisplaySettings* display = engine.system<DisplaySettings>();
  Camera* camera = Camera::main(engine.world());
  RenderCamera view;
  RenderEnvironment env;
  if (camera) {
    view.position = camera->transform().position();
    view.rotation = camera->transform().rotation();
    view.fieldOfView = camera->fieldOfView;
    view.nearClip = camera->nearClipPlane;
    view.farClip = camera->farClipPlane;
    // The camera's background colour tints the sky: it is the zenith, the horizon is paler.
    env.skyTop = camera->backgroundColor;
    // Moves 45 percent of the way to a pale grey: a black background gives a horizon red of 0.95 *
    // 0.45 = 0.4275.
    env.skyHorizon = mixed(camera->backgroundColor, Color{0.95f, 0.95f, 0.93f, 1}, 0.45f);
    // Fog takes the horizon's colour, so distant geometry fades into the sky behind it.
    env.fogColor = env.skyHorizon;
    if (display) {
      // The quality level's draw distance, with the fog whole just before it so nothing pops out.
      const QualityLevel& q = display->quality();
      // The shorter of the camera's range and the quality level's wins, but never less than twice
      // the near plane, which keeps the projection valid. Ranges of 1000 and 300 give 300.
      view.farClip = std::max(std::min(view.farClip, q.drawDistance), view.nearClip * 2);
      // With a far plane of 300 the fog is complete at 270. The floor of 20 keeps very short
      // ranges from being fogged right at the camera.
      env.fogEnd = std::max(view.farClip * 0.9f, 20.0f);
      // The quality level's fogStart is a fraction of fogEnd, not a distance.
      env.fogStart = env.fogEnd * q.fogStart;
      env.shadowDistance = q.shadowDistance;
    } else {
      // Without display settings the camera's range decides: a far plane of 1000 gives fog from
      // 150 to 600.
      env.fogEnd = std::max(camera->farClipPlane * 0.6f, 40.0f);
      env.fogStart = env.fogEnd * 0.25f;
    }
  } else {
    // Without a camera only the widgets show, over a plain dark background.
    env.skyTop = env.skyHorizon = env.fogColor = Color{0.08f, 0.08f, 0.09f, 1};
  }
  // Has to follow the fog setup, because lights are dropped by env.fogEnd.
  gatherLights(engine, view.position, env);
  // The time wraps every hour, 3725.5 becoming 125.5, because a float loses fine steps as it grows
  // and shader animation would turn jerky. The remainder is taken in double before the cast.
  renderer_->beginFrame(view, env, float(std::fmod(engine.time().time, 3600.0)));
  // A fault while gathering what to draw costs that part of one frame, never the frame itself.
  try {
    if (camera) drawWorld(engine);
  } catch (const std::exception& e) {
    engine.log().error(std::string("Drawing the world failed: ") + e.what());
  }
  try {
    drawWidgets(engine);
  } catch (const std::exception& e) {
    engine.log().error(std::string("Drawing the widgets failed: ") + e.what());
  }
  // Outside both try blocks, so the frame begun above is ended even when gathering failed.
  renderer_->endFrame();
  // Comes after endFrame so that the picture holds both the world and the widgets of this frame.
  saveRequestedScreenshot(engine);
  window_->swapBuffers();
  releaseHeapAfterLoads();
}

// The first directional light is the sun; the point lights nearest the camera light the world.
void WindowPlatform::gatherLights(Engine& engine, glm::vec3 eye, RenderEnvironment& env) {
  bool sun = false;
  std::vector<std::pair<float, RenderEnvironment::PointLight>> points;
  for (Light* light : engine.world().findObjectsOfType<Light>()) {
    if (!light->isActiveAndEnabled()) continue;
    if (light->lightType == LightType::Directional) {
      // Further directional lights are ignored. If there is none at all, the environment keeps its
      // default sun.
      if (sun) continue;
      sun = true;
      env.sunDirection = light->transform().forward();
      env.sunColor = scaled(light->color, light->intensity);
      continue;
    }
    const glm::vec3 at = light->transform().position();
    // Past its range and the fog a light cannot show.
    const float reach = glm::distance(at, eye) - light->range;
    // A light 100 away with a range of 20 has a reach of 80: dropped when the fog ends at 60, kept
    // when it ends at 90.
    if (reach > env.fogEnd) continue;
    points.push_back({reach, {at, scaled(light->color, light->intensity), light->range}});
  }
  // Sorted by distance less range, not by distance alone: a light 30 away with range 25 (5) comes
  // before one 10 away with range 2 (8). Only the number is compared.
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The environment has a fixed number of slots; the lights with the largest reach are left out.
  env.pointLightCount = int(std::min<std::size_t>(points.size(), RenderEnvironment::kMaxPointLights));
  for (int i = 0; i < env.pointLightCount; ++i) env.pointLights[std::size_t(i)] = points[std::size_t(i)].second;
}

void WindowPlatform::drawWorld(Engine& engine) {
  World& world = engine.world();
  const long frame = engine.time().frameCount;

  for (TerrainCollider* t : world.findObjectsOfType<TerrainCollider>()) {
    if (!t->isActiveAndEnabled()) continue;
    auto grid = t->heightfield();
    auto& entry = scenery_->terrains[t];
    if (entry.grid != grid) {
      ++scenery_->terrainKey;
      if (entry.id) renderer_->destroyTerrain(entry.id);
      entry.grid = grid;
      // The skirt reaches past any far plane: beyond the map there is more ground, never a void.
      constexpr float kSkirt = 1000;
      entry.id = renderer_->createTerrain(
          TerrainMesh::build(grid->resolution(), grid->size(), grid->heights(), TerrainPalette{}, kSkirt));
    }
    entry.seen = frame;
    // Terrains are not rotated: the grid starts at the object's position.
    renderer_->drawTerrain(entry.id, glm::translate(glm::mat4(1.0f), t->transform().position()));
  }
  for (auto it = scenery_->terrains.begin(); it != scenery_->terrains.end();) {
    if (it->second.seen != frame) {
      ++scenery_->terrainKey;
      renderer_->destroyTerrain(it->second.id);
      it = scenery_->terrains.erase(it);
    } else {
      ++it;
    }
  }

  if (auto* models = engine.system<ModelSystem>()) {
    for (ModelRenderer* r : models->renderers()) {
      if (!r->shouldDraw()) continue;
      auto model = r->modelData();
      if (!model) continue;
      const glm::mat4 worldMatrix = r->transform().localToWorldMatrix();
      // Models at rest are drawn instanced; posed ones are composed only when they may show.
      if (!r->pose() || !r->pose()->animated()) {
        renderer_->drawModel(model, worldMatrix, {}, r->color, r->opacity);
        continue;
      }
      const auto [centre, radius] = worldBounds(*model, worldMatrix);
      if (renderer_->mayShow(centre, radius))
        renderer_->drawModel(model, worldMatrix, r->partMatrices(), r->color, r->opacity);
    }
  }
  drawScatters(engine);

  for (Water* w : world.findObjectsOfType<Water>()) {
    if (!w->isActiveAndEnabled()) continue;
    WaterSurface surface;
    const Transform& t = w->transform();
    // Water lies level: only its object's heading turns it.
    glm::vec3 forward = t.forward();
    forward.y = 0;
    const float yaw = glm::length(forward) > 1e-4f ? std::atan2(forward.x, forward.z) : 0.0f;
    surface.world = glm::rotate(glm::translate(glm::mat4(1.0f), t.position()), yaw, glm::vec3(0, 1, 0));
    surface.size = w->size * glm::vec2(std::abs(t.lossyScale().x), std::abs(t.lossyScale().z));
    surface.deepColor = w->deepColor;
    surface.shallowColor = w->shallowColor;
    surface.waveHeight = w->waveHeight;
    surface.waveLength = w->waveLength;
    surface.textureOffset = w->textureOffset;
    surface.textureScale = w->textureScale;
    renderer_->drawWater(surface);
  }

  auto& billboards = scenery_->billboards;
  billboards.clear();
  for (ParticleSystem* p : world.findObjectsOfType<ParticleSystem>()) {
    for (const Particle& q : p->particles()) {
      // Particles grow in over their first tenth and fade out over their last third.
      const float life = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.0f, 1.0f) : 1.0f;
      const float grow = std::min(1.0f, life * 10 + 0.3f);
      const float fade = std::clamp((1 - life) * 3, 0.0f, 1.0f);
      Color c = q.color;
      c.a *= fade;
      if (c.a <= 0.002f) continue;
      billboards.push_back({q.position, q.size * grow, c, 0});
    }
  }
  renderer_->drawBillboards(billboards);
}

void WindowPlatform::drawScatters(Engine& engine) {
  World& world = engine.world();
  const long frame = engine.time().frameCount;
  // Collected once and shared by all scatters, since every rebuilt copy looks up its ground in
  // this list.
  std::vector<TerrainCollider*> terrains;
  for (TerrainCollider* t : world.findObjectsOfType<TerrainCollider>()) {
    if (t->isActiveAndEnabled()) terrains.push_back(t);
  }
  for (ModelScatter* s : world.findObjectsOfType<ModelScatter>()) {
    if (!s->isActiveAndEnabled()) continue;
    auto model = s->modelData();
    if (!model) continue;
    auto& entry = scenery_->scatters[s];
    entry.seen = frame;
    const auto& copies = s->copies();
    const Transform& t = s->transform();
    // Placing copies means a terrain lookup for each, so the matrices are kept until the scatter,
    // its object's transform or the terrains change.
    if (entry.generation != s->generation() || entry.placed != t.worldVersion() ||
        entry.terrainKey != scenery_->terrainKey) {
      entry.generation = s->generation();
      entry.placed = t.worldVersion();
      entry.terrainKey = scenery_->terrainKey;
      entry.worlds.clear();
      const glm::mat4 base = t.localToWorldMatrix();
      for (const ScatterCopy& c : copies) {
        // A copy's position is flat: its second coordinate is the object's local Z.
        glm::vec3 p = glm::vec3(base * glm::vec4(c.position.x, 0, c.position.y, 1));
        // The object's own height is the fallback where no terrain lies below.
        p.y = groundUnder(terrains, p.x, p.z, p.y);
        // Applied from right to left: scale, turn, then move. The object's own rotation and scale
        // affect where a copy stands, but not its size or heading.
        entry.worlds.push_back(glm::translate(glm::mat4(1.0f), p) *
                               glm::rotate(glm::mat4(1.0f), glm::radians(c.yaw), glm::vec3(0, 1, 0)) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(c.scale)));
      }
    }
    for (const glm::mat4& w : entry.worlds) renderer_->drawModel(model, w, {}, s->color);
  }
  for (auto it = scenery_->scatters.begin(); it != scenery_->scatters.end();) {
    // Forgets scatters that were not drawn this frame; erase already returns the next entry.
    it = it->second.seen != frame ? scenery_->scatters.erase(it) : std::next(it);
  }
}

void WindowPlatform::drawWidgets(Engine& engine) {
  auto* ui = engine.system<UiSystem>();
  if (!ui) return;
  const glm::vec2 size = renderer_->viewSize();
  const Rect whole{0, 0, size.x, size.y};
  auto* input = engine.system<InputSystem>();
  // Without an input system rich text markup keeps its plain scale of 1.
  const float markupScale = input ? input->input().frame().scale() : 1.0f;
  // List order is paint order, so later items cover earlier ones.
  for (const UiDrawItem& item : ui->drawList()) {
    // A clip that covers the whole view changes nothing and is not pushed. On a 1280x720 view, (0,
    // 0, 1280, 720) counts as unclipped.
    const bool clipped = !(item.clip.x <= 0 && item.clip.y <= 0 && item.clip.x + item.clip.width >= whole.width &&
                           item.clip.y + item.clip.height >= whole.height);
    if (clipped) renderer_->pushClip(item.clip);
    if (item.kind == UiDrawKind::Image) {
      renderer_->drawImage(item.rect, item.color, fillOf(item), ImageFillShape::shapeForSprite(item.sprite));
    } else {
      TextStyle style;
      style.size = item.fontSize;
      style.color = item.color;
      style.alignX = alignX(item.alignment);
      style.alignY = alignY(item.alignment);
      style.bold = item.fontStyle == FontStyle::Bold || item.fontStyle == FontStyle::BoldAndItalic;
      style.italic = item.fontStyle == FontStyle::Italic;
      style.richText = item.richText;
      style.markupScale = markupScale;
      renderer_->drawText(item.rect, item.text, style);
    }
    // Has to test the same flag as the push above, or the clip stack would go out of balance.
    if (clipped) renderer_->popClip();
  }
}

void WindowPlatform::saveRequestedScreenshot(Engine& engine) {
  if (!screenshotRequested_) return;
  // Cleared before the attempt, so a failed save is logged once and not repeated every frame.
  screenshotRequested_ = false;
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const auto path = options_.screenshotFolder /
                    ("prowl-" + std::string(stamp) + "-" + std::to_string(engine.time().frameCount) + ".png");
  // The renderer returns an error text on failure and nothing on success.
  if (auto error = renderer_->screenshot(path))
    engine.log().error("Screenshot not saved: " + *error);
  else
    engine.log().info("Screenshot saved to " + path.string());
}

std::optional<std::string> WindowPlatform::screenshot(const std::filesystem::path& path) {
  // The comparison is exact: a path ending in .PNG is refused, as is an empty one. The text
  // returned is the error.
  if (path.empty() || path.extension() != ".png") return "a screenshot path ends in .png";
  return renderer_->screenshot(path);
}

void WindowPlatform::pace() {
  using Clock = std::chrono::steady_clock;
  // Without a cap, or before the first frame has set the schedule, there is nothing to wait for.
  if (options_.maxFps <= 0 || !haveLastFrame_) return;
  // Frames are due on a schedule rather than a minimum gap, so oversleeping one frame is made up
  // by the next instead of dragging the rate below the cap.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.maxFps));
  // Counts from when the frame was due, not from when it ran. At 50 frames a second, a frame due
  // at 100 ms that wakes at 103 ms leaves the next one due at 120 ms, not 123.
  nextFrame_ += period;
  const auto now = Clock::now();
  // A delay of up to one period is caught up; without this reset a long stall would be followed by
  // a burst of frames with no wait.
  if (nextFrame_ < now - period) nextFrame_ = now;  // far behind (a stall): start the schedule again
  if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

// Runs one frame and tells whether to go on. A given frameTime replaces the measured step in the
// engine, while pacing still follows the real clock.
bool WindowPlatform::runFrame(Engine& engine, std::optional<float> frameTime) {
  if (closed_ || engine.quitRequested()) return false;
  pace();
  const auto now = std::chrono::steady_clock::now();
  // Measured from start to start, so the sleep in pace counts as part of the step. The first frame
  // has no predecessor and uses the configured fixed step.
  const float dt =
      haveLastFrame_ ? std::chrono::duration<float>(now - lastFrame_).count() : engine.config().fixedDeltaTime;
  // Anchors the schedule that pace advances from the second frame on.
  if (!haveLastFrame_) nextFrame_ = now;
  lastFrame_ = now;
  haveLastFrame_ = true;
  engine.frame(frameTime.value_or(dt));
  // now was taken after pace, so the recorded work leaves out the wait for the frame cap.
  renderer_->recordWork(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - now).count());
  // The window may be closed while the engine's frame runs; this passes it on, so the engine winds
  // down as for any other quit.
  if (closed_) engine.requestQuit();
  return !closed_ && !engine.quitRequested();
}

// The operations and the stepper keep this platform's pointer, and the stepper also a reference to
// the engine, so both must outlive their use by the automation.
void WindowPlatform::attachAutomation(Automation& automation, Engine& engine) {
  automation.addOp("screenshot", [this](const Automation::Json& r) {
    const std::filesystem::path path = Automation::screenshotPath(r);
    // The screenshot method reports errors by return value; automation expects an exception.
    if (auto error = screenshot(path)) throw AutomationError(*error);
    return Automation::Json{{"path", std::filesystem::absolute(path).string()}};
  });
  automation.addOp("frameStats", [this](const Automation::Json&) {
    const FrameStats s = renderer_->stats();
    return Automation::Json{
        {"frameMs", s.frameMs},           {"averageMs", s.averageMs}, {"medianMs", s.medianMs},
        {"medianFrames", s.medianFrames}, {"workMs", s.workMs},       {"averageWorkMs", s.averageWorkMs},
        {"medianWorkMs", s.medianWorkMs}, {"drawCalls", s.drawCalls}, {"triangles", s.triangles}};
  });
  automation.addOp("memory", [](const Automation::Json&) {
    const ProcessMemory m = ProcessMemory::read();
    return Automation::Json{{"peakKb", m.peakKb},        {"residentKb", m.residentKb}, {"anonymousKb", m.anonymousKb},
                            {"fileKb", m.fileKb},        {"sharedKb", m.sharedKb},     {"heapInUseKb", m.heapInUseKb},
                            {"heapFreeKb", m.heapFreeKb}};
  });
  // Steps up to the asked number of frames and stops early once runFrame reports a quit. No frame
  // time is passed, so the steps use measured time and keep to the frame cap.
  automation.setStepper([this, &engine](int frames) {
    for (int i = 0; i < frames && runFrame(engine); ++i) {
    }
  });
}

}  // namespace prowl
