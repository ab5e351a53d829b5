// Scenes by name or build index, loaded at once or over frames with a progress value; the switch
// happens at the end of the frame, keeping the objects marked to survive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneLoader.h"

namespace prowl {

class Engine;

// Progress reaches 0.9 when the data is ready; the switch follows at the end of that frame.
struct AsyncLoad {
  float progress = 0;
  bool isDone = false;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);

  // assets/build.json: { "scenes": ["Start", "Splash", ...] }; read at engine start when present.
  void readBuildOrder();
  // A game starts only with a build order whose every entry is a readable scene file: a bad entry
  // found later would leave the player on a screen that never moves on.
  void checkBuildOrder() const;
  void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  std::optional<int> buildIndexOf(std::string_view name) const;
  bool exists(std::string_view name) const;

  // Requests: the switch happens at the end of this frame.
  void load(std::string_view name);
  void load(int buildIndex);
  std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
  std::shared_ptr<AsyncLoad> loadAsync(int buildIndex);
  // Immediately (start-up and tests).
  void loadNow(std::string_view name);
  void loadNow(int buildIndex);
  // A scene document given inline (tests); it becomes the active scene at once.
  void loadInline(const Json& doc, std::string name = "Inline");

  const std::string& activeName() const;
  int activeBuildIndex() const;

  SceneLoader& loader() { return loader_; }

  // Frame step 11.
  void endOfFrame();

 private:
  std::string nameOf(int buildIndex) const;
  void switchTo(const std::string& name, const Json& doc);

  Engine& engine_;
  SceneLoader loader_;
  std::vector<std::string> buildOrder_;
  bool buildOrderRead_ = false;
  struct Request {
    std::string name;
    std::shared_ptr<AsyncLoad> async;
    std::shared_ptr<Json> doc;  // read ahead by an async load
  };
  std::optional<Request> pending_;
};

}  // namespace prowl
