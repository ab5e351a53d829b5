// Every object of the running game: creation, activation, lookup, instantiation and destruction.
#pragma once

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace prowl {

class Behaviour;
class Component;
class Engine;
class GameObject;
class Object;
class Transform;
class TypeInfo;

class World {
 public:
  explicit World(Engine& engine);
  ~World();

  Engine& engine() const { return engine_; }

  // A new live object in the active scene (or under parent), active at once.
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // A template: exists, holds components and values, never runs (prefabs, objects being loaded).
  GameObject& createTemplate(std::string name, Transform* parent = nullptr);
  // Turns a template hierarchy into live objects of `scene` and delivers awake/enable.
  void goLive(GameObject& root, Scene& scene);
  void goLive(const std::vector<GameObject*>& roots, Scene& scene);

  // Deep copy with field values; references inside the copy point into the copy.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                          Transform* parent = nullptr);

  // The same copy as a template, not yet live (for loaders that set more before it runs).
  GameObject& copyTemplate(const GameObject& original, Transform* parent = nullptr);

  // At the end of the frame (or after `delay` seconds of scaled time).
  void destroy(GameObject& object, float delay = 0);
  void destroy(Component& component);
  void destroyImmediate(GameObject& object);
  void dontDestroyOnLoad(GameObject& object);

  // "/Root/Child" (a leading '/' optional) in every loaded scene.
  GameObject* find(std::string_view path) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllNamed(std::string_view name) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  // Live objects in scene order, depth first.
  std::vector<GameObject*> allObjects(bool includeInactive = true) const;

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return persistent_; }
  std::size_t objectCount() const { return objects_.size(); }

  // Frame steps, in the engine's order.
  void runFixedUpdate();
  void runStart();
  void runUpdate();
  void runLateUpdate();
  void flushDestroyed();
  void tickDelayedDestroy();

  // Replaces the active scene: destroys its objects (not the persistent ones).
  Scene& beginScene(std::string name, int buildIndex);

  // Internal notifications from objects and behaviours.
  void activeChanged(GameObject& object);
  void enabledChanged(Behaviour& b);
  void componentAdded(GameObject& object, Component& c);
  void reparented(GameObject& object, bool wasRoot);

  // Calls a lifecycle hook and keeps its exception inside the frame, written to the log.
  template <class F>
  void guarded(Component& c, const char* hook, F&& f);

 private:
  // The per-frame hooks of behaviours, each walked from its own list.
  enum Hook { kFixedUpdate, kUpdate, kLateUpdate, kHookCount };
  struct HookEntry {
    Behaviour* behaviour;
    bool runnable;  // a copy of the behaviour's flag, so a walk skips without touching it
  };

  GameObject& newObject(std::string name, Transform* parent, bool asTemplate);
  void markLive(GameObject& root, Scene& scene);
  void activateLive(GameObject& root);
  void propagateActive(GameObject& o, bool parentActive);
  // Awake once, then onEnable when enabled on an active object.
  void wake(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void destroyNow(GameObject& o);
  void destroyComponentNow(Component& c);
  void addRoot(GameObject& o, Scene& scene);
  void removeRoot(GameObject& o);
  void setScene(GameObject& root, Scene& scene);
  void reportException(Component& c, const char* hook, const char* what);

  void track(Behaviour& b);
  void untrack(Behaviour& b);
  void refreshRunnable(Behaviour& b);
  template <Hook H>
  void runHook(const char* name);
  void compactPendingStart();
  void compact();

  // Depth first, parents before children, children in order; visit(o) returns false to skip o's children.
  template <class F>
  static void walkSubtree(GameObject& root, F&& visit);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;      // unordered; each knows its place
  std::array<std::vector<HookEntry>, kHookCount> hooks_;  // creation order; null once removed
  std::vector<Behaviour*> pendingStart_;                  // creation order; null once removed
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  // Destroyed objects and components stay in memory until the end of the frame's flush, so lists
  // that still name them can ask whether they are alive.
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::unique_ptr<Scene> activeHolder_;
  Scene* active_ = nullptr;
  Scene persistent_;
  int walking_ = 0;            // hook walks in progress: lists are compacted only outside them
  bool needsCompact_ = false;  // removed entries (null) wait in the hook and start lists
  bool rootHoles_ = false;     // removed roots (null) wait in the scenes' root lists
};

}  // namespace prowl

#include "engine/core/GameObject.h"

namespace prowl {

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
  for (auto* o : allObjects(includeInactive))
    if (auto* c = o->getComponent<T>()) return c;
  return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto* o : allObjects(includeInactive))
    for (auto* c : o->getComponents<T>()) out.push_back(c);
  return out;
}

template <class F>
void World::guarded(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportException(c, hook, e.what());
  } catch (...) {
    reportException(c, hook, "unknown error");
  }
}

}  // namespace prowl
