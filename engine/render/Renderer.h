// Draws a frame into the window: sky, terrain, primitive models and particles lit by one sun with
// fog, then widgets and text through the GUI draw lists, the frame-time overlay (F3) and
// screenshots. Only this library talks to OpenGL and Dear ImGui.
#pragma once

#include <array>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/input/Rect.h"
#include "engine/model/Model.h"
#include "engine/render/ImageFill.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TerrainMesh.h"

namespace prowl {

class Window;

struct RenderCamera {
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};  // looks along its +z, up its +y
  float fieldOfView = 60;          // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000;
};

struct RenderEnvironment {
  glm::vec3 sunDirection{0.35f, -0.8f, 0.45f};  // the way the light travels
  Color sunColor{1.0f, 0.95f, 0.85f, 1};
  Color skyAmbient{0.42f, 0.47f, 0.55f, 1};     // light from above
  Color groundAmbient{0.25f, 0.22f, 0.18f, 1};  // light bounced from below
  Color skyTop{0.3f, 0.5f, 0.82f, 1};
  Color skyHorizon{0.74f, 0.82f, 0.9f, 1};
  Color fogColor{0.74f, 0.82f, 0.9f, 1};
  float fogStart = 60;
  float fogEnd = 320;
  float shadowDistance = 45;  // metres around the view that the sun's shadow map covers
  // Point lights (camp fires, lamps), the nearest to the camera first; colours carry the intensity.
  static constexpr int kMaxPointLights = 4;
  struct PointLight {
    glm::vec3 position{0};
    Color color{1, 1, 1, 1};
    float range = 10;
  };
  std::array<PointLight, kMaxPointLights> pointLights{};
  int pointLightCount = 0;
};

enum class BlendMode { Alpha, Additive };

struct WaterSurface {
  glm::mat4 world{1};                          // the surface's centre and heading; it lies in the local xz plane
  glm::vec2 size{10, 10};                      // metres along local x and z
  Color deepColor{0.05f, 0.2f, 0.26f, 0.85f};  // alpha: opacity looking straight down
  Color shallowColor{0.16f, 0.38f, 0.36f, 1};
  float waveHeight = 0.06f;       // metres, crest to rest
  float waveLength = 3.5f;        // metres of the longest wave
  glm::vec2 textureOffset{0, 0};  // in texture repeats
  float textureScale = 4;         // metres per texture repeat
};

struct Billboard {
  glm::vec3 position{0};
  float size = 0.2f;  // metres across
  Color color;
  float rotation = 0;  // degrees in the view plane
};

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;  // pixels
  Color color;
  TextAlignX alignX = TextAlignX::Left;
  TextAlignY alignY = TextAlignY::Top;
  bool wrap = true;
  bool richText = false;
  bool bold = false;
  bool italic = false;
  float lineSpacing = 1;
  float markupScale = 1;  // pixels per unit of a <size=N> tag
};

struct RendererOptions {
  std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";       // optional
  std::filesystem::path italicFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";  // optional
  RenderSettings settings;
};

struct FrameStats {
  float frameMs = 0;    // the last frame, begin to begin
  float averageMs = 0;  // over the last second or so
  float medianMs = 0;   // over the last medianFrames frames (up to 600)
  int medianFrames = 0;
  // The frame's work: the last frame without the wait for the frame cap, its average over the last
  // second or so and its median over the last 600 frames. What a frame costs, whatever the cap.
  float workMs = 0;
  float averageWorkMs = 0;
  float medianWorkMs = 0;
  int drawCalls = 0;
  long triangles = 0;
};

class Renderer {
 public:
  // Needs the window's context current. Throws std::runtime_error when the font is missing or the
  // GPU objects cannot be made.
  explicit Renderer(Window& window, const RendererOptions& options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Opens a frame. 3D calls are gathered and drawn at endFrame: the sun's shadow map, the sky,
  // terrain and models, water, then billboards. 2D calls (window pixels, y down) draw over the 3D
  // scene in call order. `time` (seconds) moves the water.
  void beginFrame(const RenderCamera& camera, const RenderEnvironment& environment, float time = 0);
  bool inFrame() const;

  int createTerrain(const TerrainMesh& mesh);  // an id for drawTerrain
  void destroyTerrain(int id);
  void drawTerrain(int id, const glm::mat4& world);

  // partPose: each part's frame in model space (the rest pose when empty; models at rest are drawn
  // instanced, so hundreds of trees cost a few calls). Models outside the view are skipped.
  void drawModel(const std::shared_ptr<const Model>& model, const glm::mat4& world,
                 std::span<const glm::mat4> partPose = {}, const std::optional<Color>& coat = std::nullopt,
                 float opacity = 1);
  // Whether a world sphere is in view or may cast a shadow into it this frame: what is not need
  // not be posed.
  bool mayShow(glm::vec3 centre, float radius) const;
  void drawBillboards(std::span<const Billboard> billboards, BlendMode blend = BlendMode::Alpha);
  // Drawn after the opaque geometry, moving with the frame time given to beginFrame.
  void drawWater(const WaterSurface& surface);

  void fillRect(const Rect& rect, const Color& color, float rounding = 0);
  void drawImage(const Rect& rect, const Color& color, const ImageFill& fill, ImageShape shape = ImageShape::Rect);
  void drawText(const Rect& rect, std::string_view text, const TextStyle& style);
  // Size of the laid-out text; wrapWidth <= 0 lays it out on unbroken lines.
  glm::vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth);
  void pushClip(const Rect& rect);  // 2D drawing is cut to the rectangle until popClip
  void popClip();

  // Draws the billboards, the widgets and the overlay, and shows the frame (call swapBuffers next).
  void endFrame();

  // Writes the last finished frame to a PNG file (folders made as needed). Returns an error text, or
  // nothing on success.
  std::optional<std::string> screenshot(const std::filesystem::path& path);

  // Takes effect from the next frame (targets are remade when multisampling changes).
  void setSettings(const RenderSettings& settings);
  const RenderSettings& settings() const;

  bool overlayVisible() const;
  void setOverlayVisible(bool on);
  void toggleOverlay() { setOverlayVisible(!overlayVisible()); }
  FrameStats stats() const;
  // The last frame's work in milliseconds, from its start to the end of its drawing and
  // presentation (the caller leaves out its wait for the frame cap).
  void recordWork(float ms);
  glm::vec2 viewSize() const;  // window pixels of this frame

  // Projects a world point to window pixels (y down); nothing when it is behind the camera.
  std::optional<glm::vec2> worldToScreen(glm::vec3 world) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace prowl
