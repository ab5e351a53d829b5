// Builds objects from scene and prefab files. All or nothing: bad data leaves nothing behind.
//
// A scene file: { "objects": [ OBJECT, ... ] }; a prefab file: { "object": OBJECT }.
// OBJECT: { "name": "Player", "tag": "Player", "layer": 9 | "Player", "active": true,
//           "position": [x, y, z], "rotation": [pitch, yaw, roll] | [x, y, z, w], "scale": [x, y, z],
//           "components": [ { "type": "CheetahController", "enabled": true, "MoveSpeed": 2, ... } ],
//           "children": [ OBJECT, ... ] }
// or an instance of a template: { "prefab": "Deer", "name": "Deer1", "position": ..., "active": ... }.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/ReadContext.h"

namespace prowl {

class Engine;
class Component;
class GameObject;
class Transform;
struct Scene;

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine);

  // Builds a scene document into `scene` and brings it to life.
  void build(const Json& doc, const std::string& file, Scene& scene);
  // Builds objects given inline (tests, automation) into the active scene.
  void buildObjects(const Json& doc, const std::string& file);

  // The template of assets/prefabs/<name>.json, loaded once.
  GameObject& prefab(std::string_view name);

 private:
  struct Pending;
  GameObject& stageObject(const Json& j, const ReadContext& c, Transform* parent, Pending& pending, int depth);
  // Counts staged objects against the limit of one file.
  void count(Pending& pending, std::size_t added, const ReadContext& c) const;
  // prefab(name), with a missing template refused at `field`, the place that names it.
  GameObject& templateFor(const std::string& name, const ReadContext& field);
  void applyFields(Pending& pending, const std::vector<GameObject*>& roots);
  void applyComponentFields(Component& component, const Json& json, const ReadContext& c);
  // `indexed`: the places of the objects are c/0, c/1...; otherwise the one object stands at c.
  // `totals`, when given, receives the file's totals (a template's, added for each copy placed).
  std::vector<GameObject*> stageAll(const Json& objects, const ReadContext& c, bool indexed = true,
                                    LoadTotals* totals = nullptr);

  Engine& engine_;
  std::map<std::string, Ref<GameObject>, std::less<>> prefabs_;
  std::map<std::string, LoadTotals, std::less<>> prefabTotals_;
  std::set<std::string, std::less<>> loading_;  // templates being built, to refuse one inside itself
};

}  // namespace prowl
