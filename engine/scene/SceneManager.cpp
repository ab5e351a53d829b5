// Scene switching.
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/AssetsFolder.h"
#include "engine/core/Engine.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

namespace {
// Turns scene names and build indexes into files under scenes/ and replaces the active scene. load
// and loadAsync only fill pending_, where a newer request replaces an older one, and endOfFrame
// carries it out; loadNow and loadInline go straight to switchTo, the one place where scenes
// change. Indexes are positions in buildOrder_, so readBuildOrder or setBuildOrder must come
// before any use of them. A name counts as a scene only if it is not empty and holds neither '/'
// nor "..".
bool plainSceneName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}
std::string sceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }
}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine), loader_(engine) {}

void SceneManager::readBuildOrder() {
  const auto path = engine_.assetPath("build.json");
  // Engines built on a bare folder (tools, tests) run without one; checkBuildOrder refuses that.
  if (assetFileState(path).isMissing()) return;
  Json doc = JsonReader::readFile(path, "build.json");
  ReadContext c;
  c.file = "build.json";
  if (!doc.is_object() || !doc.contains("scenes")) c.fail("{ \"scenes\": [names] }");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scenes") c.at(it.key()).fail("only \"scenes\" at the top of the build order");
  // Read into a local first, so a refused list leaves the earlier build order and buildOrderRead_
  // as they were.
  std::vector<std::string> names;
  FieldCodec<std::vector<std::string>>::read(doc["scenes"], names, c.at("scenes"));
  buildOrder_ = std::move(names);
  buildOrderRead_ = true;
}

void SceneManager::checkBuildOrder() const {
  if (!buildOrderRead_) throw DataError("build.json", "", "the build order { \"scenes\": [names] } (there is no file)");
  if (buildOrder_.empty()) throw DataError("build.json", "/scenes", "at least one scene name");
  for (std::size_t i = 0; i < buildOrder_.size(); ++i) {
    const std::string& name = buildOrder_[i];
    // A name that is not plain is not looked up on disk; a default state takes its place.
    const AssetFileState state =
        plainSceneName(name) ? assetFileState(engine_.assetPath(sceneFile(name))) : AssetFileState{};
    if (!state.isFile())
      throw DataError("build.json", "/scenes/" + std::to_string(i),
                      "the name of a scene in scenes/ (" + name + " is not one" +
                          (state.reason.empty() ? "" : ": at " + sceneFile(name) + " " + state.reason) + ")");
  }
}

// With duplicates the first position wins: in [A, B, A] the name A gives 0.
std::optional<int> SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

bool SceneManager::exists(std::string_view name) const {
  // Something in the way of a scene file counts: reading it says what is wrong with it.
  return plainSceneName(name) && !assetFileState(engine_.assetPath(sceneFile(name))).isMissing();
}

std::string SceneManager::nameOf(int buildIndex) const {
  // The size is cast to int so that the comparison stays signed. With two scenes 0 and 1 pass and
  // 2 is refused; an empty order refuses every index.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size()))
    throw DataError("build.json", "/scenes", "a scene at build index " + std::to_string(buildIndex));
  const std::string& name = buildOrder_[static_cast<std::size_t>(buildIndex)];
  // A wrong entry is the fault of build.json, not of a scene file that was never there.
  if (!exists(name))
    throw DataError("build.json", "/scenes/" + std::to_string(buildIndex),
                    "the name of a scene in scenes/ (" + name + " is not one)");
  return name;
}

void SceneManager::load(std::string_view name) { pending_ = Request{std::string(name), nullptr, nullptr}; }
// The index is resolved now, so a bad one throws at the caller; a bad name given as text shows
// only when endOfFrame reads the scene.
void SceneManager::load(int buildIndex) { load(nameOf(buildIndex)); }

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  pending_ = Request{std::string(name), op, nullptr};
  return op;
}
std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int buildIndex) { return loadAsync(nameOf(buildIndex)); }

namespace {
Json readScene(Engine& e, const std::string& name) {
  const std::string file = sceneFile(name);
  const std::string expected = "an existing scene (" + name + " was not found)";
  if (!plainSceneName(name)) throw DataError::atReferrer(file, expected);
  return JsonReader::readFile(e.assetPath(file), file, expected);
}
}  // namespace

void SceneManager::loadNow(std::string_view name) {
  const std::string n(name);
  // The file is read before switchTo is entered, so an unreadable scene leaves the current one
  // active.
  switchTo(n, readScene(engine_, n));
}

void SceneManager::loadNow(int buildIndex) { loadNow(nameOf(buildIndex)); }

void SceneManager::loadInline(const Json& doc, std::string name) { switchTo(name, doc); }

void SceneManager::switchTo(const std::string& name, const Json& doc) {
  Scene& old = engine_.world().activeScene();
  // Sent before beginScene, while the old scene is still the active one; the loaded notice waits
  // until build has brought the new objects to life.
  engine_.notifySceneUnloading(old);
  // A scene outside the build order, such as one given inline, gets index -1.
  const int index = buildIndexOf(name).value_or(-1);
  Scene& scene = engine_.world().beginScene(name, index);
  loader_.build(doc, "scenes/" + name + ".json", scene);
  engine_.notifySceneLoaded(scene);
}

void SceneManager::endOfFrame() {
  if (!pending_) return;
  // An async request takes two calls: the first finds no doc, reads it and returns at 0.9; the
  // second finds the doc and goes on to the switch. A plain request is read and switched in one
  // call.
  if (pending_->async && !pending_->doc) {
    // First frame: the data is read and checked; the switch follows next frame. A scene that
    // cannot be read fails this request once rather than every frame from now on.
    try {
      pending_->doc = std::make_shared<Json>(readScene(engine_, pending_->name));
    } catch (...) {
      pending_.reset();
      throw;
    }
    pending_->async->progress = 0.9f;
    return;
  }
  // Taken out of pending_ before the switch, so a load requested during the switch is kept for the
  // next call, and a failed switch is not tried again.
  Request r = std::move(*pending_);
  pending_.reset();
  Json doc = r.doc ? std::move(*r.doc) : readScene(engine_, r.name);
  switchTo(r.name, doc);
  // Set after switchTo returns, so isDone is not reported for a scene whose build was refused.
  if (r.async) {
    r.async->progress = 1.0f;
    r.async->isDone = true;
  }
}

const std::string& SceneManager::activeName() const { return engine_.world().activeScene().name; }
int SceneManager::activeBuildIndex() const { return engine_.world().activeScene().buildIndex; }

}  // namespace prowl
