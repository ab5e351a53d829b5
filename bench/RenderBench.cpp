// Cost of a window frame at 1280x720: terrain and a player-sized animal, with and without the
// yard's scattered trees, bushes and grass tufts (drawn instanced), with and without shadows; and
// the roster's big cats posed at mixed distances, as a hunt shows them. Needs a display (run
// under xvfb-run); without one the benchmark reports an error and is skipped.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "engine/math/Rotation.h"
#include "engine/model/ModelLibrary.h"
#include "engine/physics/Heightfield.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace prowl {
namespace {

struct NoEvents : WindowListener {};

// A 1280x720 window, or null with the benchmark skipped when there is no display.
std::unique_ptr<Window> openWindow(benchmark::State& state) {
  try {
    WindowOptions options;
    options.size = {1280, 720};
    options.vsync = false;
    return std::make_unique<Window>(options);
  } catch (const WindowError& e) {
    state.SkipWithError(e.what());
    for (auto _ : state) {
    }
    return nullptr;
  }
}

void BM_RenderVegetation(benchmark::State& state) {
  const std::unique_ptr<Window> window = openWindow(state);
  if (!window) return;
  Renderer renderer(*window);
  RenderSettings settings = renderer.settings();
  settings.shadows = state.range(1) != 0;
  renderer.setSettings(settings);
  const Heightfield field = Heightfield::hills(33, {80, 6, 80}, 0.3f, 0.03f, 3);
  const int terrain = renderer.createTerrain(TerrainMesh::build(field.resolution(), field.size(), field.heights()));
  ModelLibrary library;
  const auto cat = library.get("cat");
  const std::shared_ptr<const Model> kinds[3] = {library.get("tree"), library.get("bush"), library.get("grass")};
  // As in the yard: 60 trees, 90 bushes and 900 tufts over 64-78 m squares around the view.
  std::vector<std::pair<int, glm::mat4>> copies;
  if (state.range(0)) {
    std::uint32_t seed = 7;
    const auto next = [&] {
      seed = seed * 1664525u + 1013904223u;
      return float(seed >> 8) / float(1 << 24);
    };
    const int counts[3] = {60, 90, 900};
    const float areas[3] = {78, 74, 64};
    const float clear[3] = {18, 9, 1.5f};  // the yard keeps the play area free
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < counts[k]; ++i) {
        const float x = (next() - 0.5f) * areas[k], z = (next() - 0.5f) * areas[k];
        if (x * x + z * z < clear[k] * clear[k]) continue;
        const glm::mat4 w = glm::translate(glm::mat4(1.0f), {x, field.heightAt(x + 40, z + 40), z}) *
                            glm::rotate(glm::mat4(1.0f), next() * 6.28f, glm::vec3(0, 1, 0));
        copies.emplace_back(k, w);
      }
    }
  }
  RenderCamera camera;
  const glm::vec3 target{0, field.heightAt(40, 46) + 0.8f, 6};
  camera.position = {0, target.y + 1.5f, 1};
  camera.rotation = rotation::lookRotation(target - camera.position);
  camera.fieldOfView = 40;
  const RenderEnvironment env;
  NoEvents events;
  const glm::mat4 terrainWorld = glm::translate(glm::mat4(1.0f), {-40, 0, -40});
  const glm::mat4 catWorld = glm::translate(glm::mat4(1.0f), {0, field.heightAt(40, 46), 6});
  for (auto _ : state) {
    window->pumpEvents(events);
    renderer.beginFrame(camera, env);
    renderer.drawTerrain(terrain, terrainWorld);
    renderer.drawModel(cat, catWorld);
    for (const auto& [k, w] : copies) renderer.drawModel(kinds[k], w);
    renderer.endFrame();
    window->swapBuffers();
  }
  state.counters["triangles"] = double(renderer.stats().triangles);
  renderer.destroyTerrain(terrain);
}
BENCHMARK(BM_RenderVegetation)
    ->ArgNames({"vegetation", "shadows"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The eight roster cats posed one by one (as animators pose them) from 5 to 60 m ahead of a
// play camera, spread across the view.
void BM_RenderCats(benchmark::State& state) {
  const std::unique_ptr<Window> window = openWindow(state);
  if (!window) return;
  Renderer renderer(*window);
  RenderSettings settings = renderer.settings();
  settings.shadows = state.range(0) != 0;
  renderer.setSettings(settings);
  const int terrain = renderer.createTerrain(TerrainMesh::build(2, {160, 1, 160}, {0, 0, 0, 0}));
  ModelLibrary library;
  struct Placed {
    std::shared_ptr<const Model> model;
    glm::mat4 world;
    std::vector<glm::mat4> pose;
  };
  std::vector<Placed> cats;
  const char* names[] = {"cheetah", "leopard", "puma", "jaguar", "snowleopard", "panther", "tiger", "lion"};
  const float distances[] = {5, 9, 14, 20, 27, 35, 45, 60};
  for (int i = 0; i < 8; ++i) {
    const auto model = library.get(names[i]);
    const float z = distances[i], x = (i % 2 ? 0.3f : -0.3f) * z;
    cats.push_back(
        {model, glm::translate(glm::mat4(1.0f), {x, 0, z}) * glm::rotate(glm::mat4(1.0f), float(i), glm::vec3(0, 1, 0)),
         model->restPose()});
  }
  RenderCamera camera;
  camera.position = {0, 2.2f, -4};
  camera.rotation = rotation::lookRotation(glm::vec3(0, 0.5f, 20) - camera.position);
  camera.fieldOfView = 40;
  const RenderEnvironment env;
  NoEvents events;
  for (auto _ : state) {
    window->pumpEvents(events);
    renderer.beginFrame(camera, env);
    renderer.drawTerrain(terrain, glm::translate(glm::mat4(1.0f), {-80, 0, -80}));
    for (const auto& c : cats) renderer.drawModel(c.model, c.world, c.pose);
    renderer.endFrame();
    window->swapBuffers();
  }
  state.counters["triangles"] = double(renderer.stats().triangles);
  renderer.destroyTerrain(terrain);
}
BENCHMARK(BM_RenderCats)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace prowl
