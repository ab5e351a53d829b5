// The frame's order: 3D draws are gathered, then the sun's shadow map is drawn, then the scene into
// an offscreen framebuffer (sky, terrain and models, water, billboards), the GUI draw lists over
// it, the result resolved into the target that keeps the last finished frame for screenshots, and
// copied to the window.
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/render/BillboardPass.h"
#include "engine/render/FontSet.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/FrameOverlay.h"
#include "engine/render/ModelPass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderView.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/SkyPass.h"
#include "engine/render/TerrainPass.h"
#include "engine/render/UiPainter.h"
#include "engine/render/WaterPass.h"
#include "engine/render/Window.h"

namespace prowl {

// Collects one frame's draw calls and turns them into a picture on the window. Between beginFrame
// and endFrame, 3D calls are handed to the passes and 2D calls to the painter; nothing reaches the
// scene target until endFrame runs drawScene, lays the GUI over it and calls showFrame. Drawing
// calls made while inFrame is false are dropped. The passes share the view set in beginFrame and
// add to one set of counters. The GUI must be started before the passes are made and stopped after
// they are gone.
struct Renderer::Impl {
  Window& window;
  RendererOptions options;
  ImGuiContext* gui = nullptr;
  bool guiSdl = false, guiGl = false;
  GLuint fontTexture = 0;
  FontSet fonts;
  UiPainter painter{fonts};
  FrameOverlay overlay;

  // Made once the GL context and the GUI are up.
  std::unique_ptr<SkyPass> sky;
  std::unique_ptr<TerrainPass> terrains;
  std::unique_ptr<ModelPass> models;
  std::unique_ptr<BillboardPass> billboards;
  std::unique_ptr<WaterPass> water;
  std::unique_ptr<ShadowPass> shadows;

  // scene has buffers only while multisampling is on. Otherwise its fbo is 0 and present, then
  // made with a depth buffer, is drawn into directly.
  RenderTarget scene, present;
  RenderView view;
  bool haveFrame = false;
  bool inFrame = false;
  bool overlayOn = false;
  // Holds the count asked for, before the GPU's limit is applied. Were the limited count kept,
  // asking for 16 where the GPU offers 8 would rebuild the targets every frame. The initial -1
  // matches no clamped count, so the first call builds them.
  int wantedSamples = -1;  // what the targets were made for
  FrameStats stats;
  // Filled by the passes while the scene is drawn; endFrame copies the two totals into stats,
  // whose timings belong to the overlay and must survive from frame to frame.
  FrameStats counting;

  Impl(Window& w, const RendererOptions& o) : window(w), options(o) {}

  // The two flags record which back ends came up, so that stopGui shuts down just those when a
  // later step throws.
  void startGui() {
    IMGUI_CHECKVERSION();
    gui = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the game owns the cursor
    fonts.load(options);
    guiSdl = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()), window.nativeContext());
    guiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!guiSdl || !guiGl) throw std::runtime_error("the GUI back ends cannot start");
    createGuiDeviceObjects();
    uploadFontAtlas();
  }

  // The back end makes its font texture along with its shaders, from an RGBA copy of the atlas: for
  // our atlas that is a transient 8 MB on the CPU and as much again in the driver. It gets a tiny
  // atlas of its own to do that with instead; ours is uploaded once, as one channel.
  void createGuiDeviceObjects() {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* ours = io.Fonts;
    ImFontAtlas placeholder;
    ImFontConfig tiny;
    tiny.SizePixels = 1;
    // Pairs of first and last character ended by a zero: here the space alone. It is static
    // because ImGui keeps the pointer and reads it when the atlas is baked.
    static const ImWchar kNone[] = {0x20, 0x20, 0};
    tiny.GlyphRanges = kNone;
    placeholder.AddFontDefault(&tiny);
    io.Fonts = &placeholder;
    const bool made = ImGui_ImplOpenGL3_CreateDeviceObjects();
    // Must run while io.Fonts still points at the placeholder, because the back end also clears
    // the texture id of the current atlas.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    // Put back before the throw below as well: the placeholder lives on this stack frame, and
    // ImGui must not be left pointing at it.
    io.Fonts = ours;
    if (!made) throw std::runtime_error("the GUI shaders cannot be made");
  }

  // The atlas goes to the GPU as one channel of coverage, and every CPU copy of it and of the font
  // files it was baked from is freed.
  void uploadFontAtlas() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The back end's shader expects white text with coverage in alpha. With this swizzle a texel
    // of 128 reads as (1, 1, 1, 0.5), though only one byte is stored.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // The atlas rows are w bytes with no padding. At the default alignment of 4, a width that is
    // not a multiple of 4 would be read skewed; the default is restored afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture)));
    // From here on pixels dangles, so the upload has to come first.
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
  }

  // Copes with a start that failed halfway, since each step checks what exists, and a second call
  // does nothing. The back ends go before the context because their state hangs on it.
  void stopGui() {
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    fontTexture = 0;
    if (guiGl) ImGui_ImplOpenGL3_Shutdown();
    if (guiSdl) ImGui_ImplSDL2_Shutdown();
    if (gui) ImGui::DestroyContext(gui);
    guiGl = guiSdl = false;
    gui = nullptr;
  }

  // Called by the constructor and at each beginFrame, so a resized window or a new sample count is
  // picked up between frames. A window of zero size still gets 1x1 targets. Rebuilding loses the
  // kept picture, so haveFrame is cleared and screenshot refuses until another frame is shown.
  void resizeTargets() {
    const glm::ivec2 want = glm::max(window.drawableSize(), glm::ivec2(1));
    int samples = std::max(0, options.settings.samples);
    if (want == present.size() && samples == wantedSamples) return;
    wantedSamples = samples;
    if (samples > 0) {
      GLint maxSamples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      samples = std::min(samples, int(maxSamples));
    }
    // Without multisampling the scene is drawn straight into the target that keeps the frame.
    if (samples > 0) {
      scene.create(want, samples, true);
    } else {
      scene.release();
    }
    present.create(want, 0, samples == 0);
    haveFrame = false;
  }

  void drawShadowMap() {
    // beginFrame sets the strength to 0 and then fits the shadow map only if shadows are wanted,
    // so with shadows off no map is drawn here.
    if (view.shadowStrength <= 0) return;
    shadows->begin(options.settings.shadowMapSize);
    terrains->drawShadows(view, shadows->terrainProgram(), counting);
    models->drawShadows(view, shadows->modelProgram(), counting);
    shadows->end();
  }

  // The shadow map comes first because the lit passes sample it. Opaque things follow, then the
  // sky, and last what blends over them: translucent models, water and billboards.
  void drawScene() {
    drawShadowMap();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo());
    glViewport(0, 0, view.drawable.x, view.drawable.y);
    glDisable(GL_SCISSOR_TEST);
    // The depth mask also governs glClear: were it still off from an earlier pass, the old depths
    // would survive the clear.
    glDepthMask(GL_TRUE);
    const Color& clear = view.environment.skyHorizon;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    shadows->bindMap();
    models->drawOpaque(view, counting);
    terrains->drawLit(view, counting);
    // Drawn after the opaque geometry so that the depth test rejects the sky's covered pixels, and
    // before the blended things, which need it behind them.
    sky->draw(view, counting);
    models->drawTranslucent(view, counting);
    water->draw(view, counting);
    billboards->draw(view, counting);
  }

  GLuint sceneFbo() const { return scene.fbo() ? scene.fbo() : present.fbo(); }

  void showFrame() {
    const glm::ivec2 s = present.size();
    glDisable(GL_SCISSOR_TEST);
    if (scene.fbo()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, present.fbo());
      // This blit resolves the samples. OpenGL requires equal rectangles for that, which is why
      // resizeTargets gives both targets the same size.
      glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, s.x, s.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    haveFrame = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, present.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const glm::ivec2 win = glm::max(window.drawableSize(), glm::ivec2(1));
    glViewport(0, 0, win.x, win.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The window can have changed size since beginFrame, so only the shared area is copied,
    // unscaled. A 1280x720 frame in a 1920x1080 window fills the lower left corner, and the rest
    // stays black from the clear.
    glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, std::min(s.x, win.x), std::min(s.y, win.y), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

// The settings are clamped before resizeTargets reads them. A constructor that throws never runs
// its destructor, so the catch block frees the passes and then the GUI itself. The event hook is
// set only once everything it could reach exists.
Renderer::Renderer(Window& window, const RendererOptions& options) : impl_(std::make_unique<Impl>(window, options)) {
  auto& d = *impl_;
  setSettings(options.settings);
  try {
    d.startGui();
    d.sky = std::make_unique<SkyPass>();
    d.terrains = std::make_unique<TerrainPass>();
    d.models = std::make_unique<ModelPass>();
    d.billboards = std::make_unique<BillboardPass>();
    d.water = std::make_unique<WaterPass>();
    d.shadows = std::make_unique<ShadowPass>();
  } catch (...) {
    d.water.reset();
    d.shadows.reset();
    d.sky.reset();
    d.terrains.reset();
    d.models.reset();
    d.billboards.reset();
    d.stopGui();
    throw;
  }
  window.setRawEventHook([](const void* e) { ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e)); });
  d.resizeTargets();
}

// The hook goes first, so no event reaches a destroyed GUI. An open ImGui frame is closed without
// being drawn. The OpenGL context must still be current, as the objects made in it are deleted
// here.
Renderer::~Renderer() {
  auto& d = *impl_;
  d.window.setRawEventHook(nullptr);
  ImGui::SetCurrentContext(d.gui);
  if (d.inFrame) ImGui::EndFrame();
  d.sky.reset();
  d.terrains.reset();
  d.models.reset();
  d.billboards.reset();
  d.water.reset();
  d.shadows.reset();
  d.scene.release();
  d.present.release();
  d.stopGui();
}

void Renderer::beginFrame(const RenderCamera& camera, const RenderEnvironment& environment, float time) {
  auto& d = *impl_;
  ImGui::SetCurrentContext(d.gui);
  if (d.inFrame) endFrame();  // a frame left open is finished rather than mixed into the next
  d.overlay.frameStarted(d.stats);
  d.counting = FrameStats{};

  // Must precede view.set, which takes the size of the target as this call leaves it.
  d.resizeTargets();
  d.view.set(camera, environment, d.present.size(), glm::max(glm::vec2(d.window.size()), glm::vec2(1)));
  d.view.time = time;
  d.view.shadowStrength = 0;
  const RenderSettings& s = d.options.settings;
  // Needs the camera already set in the view, since the light's box is fitted to it.
  if (s.shadows && environment.shadowDistance > 0) d.shadows->fit(d.view, s.shadowMapSize, environment.shadowDistance);

  // The back ends' calls come before ImGui::NewFrame, which relies on the display size and time
  // step they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  d.inFrame = true;
}

bool Renderer::inFrame() const { return impl_->inFrame; }

int Renderer::createTerrain(const TerrainMesh& mesh) { return impl_->terrains->create(mesh); }

void Renderer::destroyTerrain(int id) { impl_->terrains->destroy(id); }

void Renderer::drawTerrain(int id, const glm::mat4& world) {
  auto& d = *impl_;
  if (d.inFrame) d.terrains->add(id, world);
}

void Renderer::drawModel(const std::shared_ptr<const Model>& model, const glm::mat4& world,
                         std::span<const glm::mat4> partPose, const std::optional<Color>& coat, float opacity) {
  auto& d = *impl_;
  if (d.inFrame) d.models->add(model, world, partPose, coat, opacity);
}

// A sphere behind the camera still counts while it lies in the light's frustum, because its shadow
// may fall into view. The answer rests on the view of the latest beginFrame, so ask after opening
// the frame.
bool Renderer::mayShow(glm::vec3 centre, float radius) const {
  const auto& v = impl_->view;
  return v.visible(centre, radius) || (v.shadowStrength > 0 && v.lightFrustum.contains(centre, radius));
}

void Renderer::drawBillboards(std::span<const Billboard> billboards, BlendMode blend) {
  auto& d = *impl_;
  if (d.inFrame) d.billboards->add(billboards, blend);
}

void Renderer::drawWater(const WaterSurface& surface) {
  auto& d = *impl_;
  if (d.inFrame) d.water->add(surface);
}

void Renderer::fillRect(const Rect& rect, const Color& color, float rounding) {
  if (impl_->inFrame) impl_->painter.fillRect(rect, color, rounding);
}

void Renderer::drawImage(const Rect& rect, const Color& color, const ImageFill& fill, ImageShape shape) {
  if (impl_->inFrame) impl_->painter.drawImage(rect, color, fill, shape);
}

void Renderer::drawText(const Rect& rect, std::string_view text, const TextStyle& style) {
  if (impl_->inFrame) impl_->painter.drawText(rect, text, style);
}

// Unlike the drawing calls, this one does not depend on an open frame.
glm::vec2 Renderer::measureText(std::string_view text, const TextStyle& style, float wrapWidth) {
  return impl_->painter.measureText(text, style, wrapWidth);
}

void Renderer::pushClip(const Rect& rect) {
  if (impl_->inFrame) impl_->painter.pushClip(rect);
}

void Renderer::popClip() {
  if (impl_->inFrame) impl_->painter.popClip();
}

void Renderer::endFrame() {
  auto& d = *impl_;
  if (!d.inFrame) return;
  ImGui::SetCurrentContext(d.gui);
  d.drawScene();
  // Clips the caller left open are closed first, or they would cut the overlay as well.
  d.painter.popAllClips();
  d.stats.drawCalls = d.counting.drawCalls;
  d.stats.triangles = d.counting.triangles;
  if (d.overlayOn) d.overlay.draw(d.stats, d.fonts);
  ImGui::Render();
  // The GUI is drawn onto the scene before showFrame resolves it, so it lands in the kept frame
  // and shows in screenshots.
  glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo());
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  d.inFrame = false;
  d.showFrame();
}

std::optional<std::string> Renderer::screenshot(const std::filesystem::path& path) {
  auto& d = *impl_;
  if (!d.haveFrame) return std::string("no frame has been drawn yet");
  return FrameCapture::save(d.present, path);
}

// Only stores the clamped values: 20 samples become 16, and a 100 texel shadow map becomes 256.
// The targets follow at the next beginFrame through resizeTargets.
void Renderer::setSettings(const RenderSettings& settings) {
  RenderSettings s = settings;
  s.samples = std::clamp(s.samples, 0, 16);
  s.shadowMapSize = std::clamp(s.shadowMapSize, 256, 4096);
  impl_->options.settings = s;
}

const RenderSettings& Renderer::settings() const { return impl_->options.settings; }

bool Renderer::overlayVisible() const { return impl_->overlayOn; }
void Renderer::setOverlayVisible(bool on) { impl_->overlayOn = on; }
FrameStats Renderer::stats() const { return impl_->stats; }
void Renderer::recordWork(float ms) { impl_->overlay.workFinished(impl_->stats, ms); }
glm::vec2 Renderer::viewSize() const { return impl_->view.windowSize; }

std::optional<glm::vec2> Renderer::worldToScreen(glm::vec3 world) const { return impl_->view.worldToScreen(world); }

}  // namespace prowl
