// Object lifecycle: activation, the per-frame behaviour steps, instantiation and deferred destroy.
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

// Owns the game objects and takes them through their life. An object is built as a template, on
// which no hooks run; goLive then tracks its behaviours, sets its active state and wakes its
// components. Behaviours stand in one list per frame hook, and leaving a list only blanks an
// entry, so lists can be walked while hooks create and destroy things; compact closes the gaps
// later. Destroy requests queue up until flushDestroyed, which runs the last hooks and ends the
// lives. Memory moves to the graveyards first and is freed only when no hook walk is running.
template <class F>
void World::walkSubtree(GameObject& root, F&& visit) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Returning false from visit leaves out everything below this object, but not its siblings.
    if (!visit(*o)) continue;
    const auto& kids = o->transform_->children_;
    // Pushed in reverse so the first child is popped first: a root with children A and B is
    // visited as root, A, A's subtree, B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

// An unnamed active scene exists from the start, so createObject has a scene to use before the
// first beginScene.
World::World(Engine& engine) : engine_(engine), activeHolder_(std::make_unique<Scene>()), active_(activeHolder_.get()) {
  persistent_.name = "DontDestroyOnLoad";
  persistent_.persistent = true;
  for (auto& list : hooks_) list.reserve(1024);
}

World::~World() {
  // Tear down without callbacks into half-destroyed systems: end every life first, then free.
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->isBehaviour()) static_cast<Behaviour*>(c.get())->stopAllSequences();
  objects_.clear();
  graveyard_.clear();
  componentGraveyard_.clear();
}

GameObject& World::newObject(std::string name, Transform* parent, bool asTemplate) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), asTemplate)));
  GameObject& o = *objects_.back();
  // The index into objects_ lets destroyNow take the object out without a search; it must be
  // updated whenever the entry moves.
  o.worldSlot_ = objects_.size() - 1;
  auto t = engine_.types().get<Transform>().create();
  o.transform_ = static_cast<Transform*>(o.attach(std::move(t), engine_.types().get<Transform>()));
  if (parent) {
    // Linked by hand rather than through setParent: the object is new, so there is no world
    // placement to keep and nothing to report as reparented.
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
    o.scene_ = parent->gameObject().scene_;
  }
  return o;
}

GameObject& World::createObject(std::string name, Transform* parent) {
  GameObject& o = newObject(std::move(name), parent, true);
  // A child joins its parent's scene; without a parent, or under one that has no scene, the object
  // goes to the active scene.
  goLive(o, parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *active_);
  return o;
}

GameObject& World::createTemplate(std::string name, Transform* parent) {
  return newObject(std::move(name), parent, true);
}

void World::goLive(GameObject& root, Scene& scene) {
  // The whole subtree is marked and tracked before the first hook runs. Active flags, however, are
  // set object by object as propagateActive descends, so a parent's awake runs before its children
  // are active; the overload for several roots sets all flags first.
  markLive(root, scene);
  activateLive(root);
}

void World::goLive(const std::vector<GameObject*>& roots, Scene& scene) {
  // Every object is live and active before the first awake runs, so a lookup in awake finds
  // objects wherever they stand in the file.
  std::vector<GameObject*> order;
  for (GameObject* r : roots) {
    markLive(*r, scene);
    walkSubtree(*r, [&](GameObject& o) {
      // The given roots count as having an active parent. For the others the parent's flag is
      // already final, because the walk reaches parents before children.
      const bool parentActive = &o == r || o.transform_->parent_->gameObject().activeInHierarchy_;
      o.activeInHierarchy_ = parentActive && o.activeSelf_;
      order.push_back(&o);
      return true;
    });
  }
  for (GameObject* o : order) {
    if (!o->alive() || !o->activeInHierarchy_) continue;  // a hook may have switched it off meanwhile
    // Walked by index, because awake may add components and so move the vector's storage.
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (Component* c = o->components_[i].get(); c->alive()) wake(*c);
  }
}

void World::activateLive(GameObject& root) {
  Transform* parent = root.transform_->parent_;
  // A root has no parent to switch it off, so only its own activeSelf_ decides.
  propagateActive(root, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void World::markLive(GameObject& root, Scene& scene) {
  walkSubtree(root, [&](GameObject& o) {
    o.template_ = false;
    o.scene_ = &scene;
    for (auto& c : o.components_)
      if (c->isBehaviour()) track(static_cast<Behaviour&>(*c));
    return true;
  });
  // Only an object without a parent belongs in a scene's root list; a child is reached through its
  // parent.
  if (!root.transform_->parent_) addRoot(root, scene);
}

void World::componentAdded(GameObject& o, Component& c) {
  // Components of a template are tracked later, by markLive. On a live but inactive object the
  // component is tracked now and woken when the object becomes active.
  if (o.template_) return;
  if (c.isBehaviour()) track(static_cast<Behaviour&>(c));
  if (o.activeInHierarchy_) wake(c);
}

void World::wake(Component& c) {
  if (!c.awoken_) {
    // Set before the call, so a hook that leads back here can't run awake twice. Awake also runs
    // on a disabled component; only onEnable depends on the enabled state.
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
  }
  // Checked after awake, which may have disabled the component or deactivated its object.
  if (c.isEnabled() && c.gameObject().activeInHierarchy_) enableComponent(c);
}

void World::track(Behaviour& b) {
  for (int h = 0; h < kHookCount; ++h) {
    // The behaviour remembers its index in each list, so untrack and refreshRunnable reach its
    // entries without a search.
    b.hookSlots_[h] = static_cast<uint32_t>(hooks_[h].size());
    hooks_[h].push_back({&b, false});
  }
  b.startSlot_ = static_cast<uint32_t>(pendingStart_.size());
  pendingStart_.push_back(&b);
  refreshRunnable(b);
}

void World::untrack(Behaviour& b) {
  for (int h = 0; h < kHookCount; ++h)
    if (b.hookSlots_[h] != Behaviour::kNoSlot) {
      // Blanked rather than erased: erasing would shift the entries behind it, making their stored
      // slots wrong and upsetting a walk in progress.
      hooks_[h][b.hookSlots_[h]] = {nullptr, false};
      b.hookSlots_[h] = Behaviour::kNoSlot;
    }
  if (b.startSlot_ != Behaviour::kNoSlot) {
    pendingStart_[b.startSlot_] = nullptr;
    b.startSlot_ = Behaviour::kNoSlot;
  }
  b.runnable_ = false;
  needsCompact_ = true;
}

void World::refreshRunnable(Behaviour& b) {
  // Folds four conditions into one flag that is copied into the hook entries, so runHook can skip
  // a behaviour without reading its memory. Whoever changes one of the four must call this, or the
  // hooks act on the old state.
  const bool runnable = b.started_ && b.enabled_ && b.gameObject().activeInHierarchy_ && b.alive();
  b.runnable_ = runnable;
  for (int h = 0; h < kHookCount; ++h)
    if (b.hookSlots_[h] != Behaviour::kNoSlot) hooks_[h][b.hookSlots_[h]].runnable = runnable;
}

void World::enableComponent(Component& c) {
  if (c.enabledCalled_) return;
  // The flag pairs onEnable with onDisable. It changes before the call, so a nested request can't
  // run the hook a second time, and a component that never got onEnable gets no onDisable.
  c.enabledCalled_ = true;
  guarded(c, "onEnable", [&] { c.onEnable(); });
}

void World::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

void World::propagateActive(GameObject& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_ && !o.template_;
  // Components are touched only on a real change, so setting the same state twice runs no hooks.
  // The children are visited either way, since their own state may still differ from what the
  // parent asks for.
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    // Hooks may add components (appended, so the index walk reaches them) but never remove them
    // before the end of the frame; walking by index keeps a steady frame free of allocations.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      if (!c->alive()) continue;
      // Brought up to date before the hooks, so the frame lists already match the new state while
      // they run.
      if (c->isBehaviour()) refreshRunnable(static_cast<Behaviour&>(*c));
      if (now) {
        wake(*c);
      } else {
        disableComponent(*c);
        if (c->isBehaviour()) static_cast<Behaviour*>(c)->stopAllSequences();
      }
    }
  }
  const auto& kids = o.transform_->children_;
  // Reads the object's flag again instead of using now, because a hook above may have switched the
  // object on or off in the meantime.
  for (std::size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->alive()) propagateActive(kids[i]->gameObject(), o.activeInHierarchy_);
}

void World::activeChanged(GameObject& o) {
  // A template keeps its activeSelf_ setting without any hooks; goLive applies it.
  if (o.template_) return;
  Transform* p = o.transform_->parent_;
  propagateActive(o, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::enabledChanged(Behaviour& b) {
  // Done even under an inactive object, so the flag is right in each case; the hooks below run
  // only while the object is active.
  refreshRunnable(b);
  if (!b.gameObject().activeInHierarchy_) return;
  if (b.enabled())
    wake(b);
  else
    disableComponent(b);
}

void World::reparented(GameObject& o, bool wasRoot) {
  if (o.template_) return;
  Transform* p = o.transform_->parent_;
  // The parent link has already changed when this runs, so wasRoot is the only trace of the old
  // place. An object moving from one parent to another touches no root list.
  if (wasRoot && p) removeRoot(o);
  if (!p && !wasRoot && o.scene_) addRoot(o, *o.scene_);
  // A child takes on the scene of its new parent, together with its whole subtree. An object that
  // becomes a root stays in the scene it was in.
  if (p && p->gameObject().scene_ != o.scene_) setScene(o, *p->gameObject().scene_);
  // The new parent may be inactive where the old one was active, or the reverse, so the hooks for
  // that change run here.
  propagateActive(o, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::addRoot(GameObject& o, Scene& scene) {
  o.rootOf_ = &scene;
  o.rootSlot_ = scene.roots.size();
  scene.roots.push_back(&o);
}

// A null entry stays behind until the next compaction, so removing a root costs no list walk.
void World::removeRoot(GameObject& o) {
  // Templates and children stand in no root list, so callers may pass them without checking.
  if (!o.rootOf_) return;
  o.rootOf_->roots[o.rootSlot_] = nullptr;
  o.rootOf_ = nullptr;
  rootHoles_ = true;
}

void World::setScene(GameObject& root, Scene& scene) {
  // Changes only the scene pointer of the subtree; moving the root between root lists is the
  // caller's task.
  walkSubtree(root, [&](GameObject& x) {
    x.scene_ = &scene;
    return true;
  });
}

void World::runStart() {
  // While this is above zero, compact leaves the hook lists alone and flushDestroyed frees no
  // memory, so a behaviour destroyed by a hook still exists when that hook returns.
  ++walking_;
  // The size is read on each pass, so behaviours created by an onStart are started in the same
  // walk if they are active and enabled.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    // A disabled or inactive behaviour keeps its place and is looked at again in the next run, so
    // its onStart comes once it is switched on.
    if (!b || b->started_ || !b->enabled_ || !b->gameObject().activeInHierarchy_) continue;
    pendingStart_[i] = nullptr;
    b->startSlot_ = Behaviour::kNoSlot;
    // Set before the refresh, because a behaviour counts as runnable only once started; it can
    // then take part in the frame hooks.
    b->started_ = true;
    refreshRunnable(*b);
    guarded(*b, "onStart", [b] { b->onStart(); });
  }
  --walking_;
  // Only the outermost walk may shift the entries; an inner one would move them under the index of
  // the walk around it.
  if (walking_ == 0) {
    compactPendingStart();
  }
}

template <World::Hook H>
void World::runHook(const char* name) {
  constexpr uint8_t bit = 1u << H;
  constexpr std::size_t kPrefetch = 16;
  ++walking_;
  auto& list = hooks_[H];
  const std::size_t n = list.size();  // behaviours added meanwhile wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    // Behaviours lie all over the heap: fetch a few ahead so their misses overlap.
    if (i + kPrefetch < n) __builtin_prefetch(list[i + kPrefetch].behaviour);
    // The flag is read from the list for each entry as the walk gets there, so a behaviour
    // disabled or destroyed earlier in this walk is skipped.
    if (!list[i].runnable) continue;
    Behaviour* b = list[i].behaviour;
    guarded(*b, name, [b] {
      if constexpr (H == kFixedUpdate)
        b->fixedUpdate();
      else if constexpr (H == kUpdate)
        b->update();
      else
        b->lateUpdate();
    });
    // Still in its place (not destroyed by the hook) and found running the empty base version.
    if (list[i].behaviour == b && (b->baseHooks_ & bit)) {
      // Drops the behaviour from this hook's list only, so an empty hook costs one call and then
      // nothing; its entries for the other hooks stay.
      list[i] = {nullptr, false};
      b->hookSlots_[H] = Behaviour::kNoSlot;
      needsCompact_ = true;
    }
  }
  --walking_;
}

void World::runFixedUpdate() { runHook<kFixedUpdate>("fixedUpdate"); }
void World::runUpdate() { runHook<kUpdate>("update"); }
void World::runLateUpdate() { runHook<kLateUpdate>("lateUpdate"); }

void World::compact() {
  for (Scene* s : {active_, &persistent_}) {
    if (!rootHoles_) break;
    std::size_t r = 0;
    for (GameObject* o : s->roots)
      if (o) {
        // With roots [A, null, B], A keeps slot 0, B moves to slot 1 and the list shrinks to 2.
        // The stored slot must follow, or removeRoot would blank the wrong entry.
        o->rootSlot_ = r;
        s->roots[r++] = o;
      }
    s->roots.resize(r);
  }
  rootHoles_ = false;
  // Returns with needsCompact_ still set while a walk is running, so the gaps are closed by a
  // later call.
  if (!needsCompact_ || walking_ > 0) return;
  needsCompact_ = false;
  for (int h = 0; h < kHookCount; ++h) {
    auto& list = hooks_[h];
    std::size_t w = 0;
    for (const HookEntry& e : list)
      if (e.behaviour) {
        // Entries only move towards the front, so behaviours keep the order in which their hooks
        // run.
        e.behaviour->hookSlots_[h] = static_cast<uint32_t>(w);
        list[w++] = e;
      }
    list.resize(w);
  }
  compactPendingStart();
}

void World::compactPendingStart() {
  std::size_t w = 0;
  for (Behaviour* b : pendingStart_)
    if (b) {
      b->startSlot_ = static_cast<uint32_t>(w);
      pendingStart_[w++] = b;
    }
  pendingStart_.resize(w);
}

void World::destroy(GameObject& o, float delay) {
  if (delay > 0) {
    // Due on the scaled clock: a delay of 2 asked for at time 10 falls due at 12, and time does
    // not count while the time scale is 0. The Ref turns empty if the object ends earlier by
    // another route.
    delayedDestroy_.push_back({Ref<GameObject>(&o), engine_.time().time + delay});
    return;
  }
  // Keeps the object from being queued twice. The lookups also read this flag, so the object can't
  // be found any more although it lives on until the flush.
  if (o.destroying_) return;
  o.destroying_ = true;
  pendingDestroy_.push_back(&o);
}

void World::destroy(Component& c) {
  // An object can't do without its transform, so destroying that means destroying the whole
  // object.
  if (&c == &c.gameObject().transform()) {
    destroy(c.gameObject());
    return;
  }
  // May hold the same component twice; flushDestroyed asks alive() before acting, so the second
  // entry does nothing.
  pendingComponentDestroy_.push_back(&c);
}

// Runs the hooks and ends the lives right away, but the memory still stays in the graveyard until
// a flush.
void World::destroyImmediate(GameObject& o) { destroyNow(o); }

void World::tickDelayedDestroy() {
  const double now = engine_.time().time;
  std::erase_if(delayedDestroy_, [&](DelayedDestroy& d) {
    if (!d.object) return true;
    // The tolerance keeps rounding in the summed time from putting the destruction off by a frame.
    if (now + 1e-6 < d.at) return false;
    destroy(*d.object);
    return true;
  });
}

void World::destroyComponentNow(Component& c) {
  if (!c.alive()) return;
  GameObject& o = c.gameObject();
  // The order matters: onDisable comes before onDestroy, sequences stop and the frame lists let go
  // before onDestroy, and endLife follows last so that the hooks still see a living component.
  disableComponent(c);
  if (c.isBehaviour()) {
    auto& b = static_cast<Behaviour&>(c);
    b.stopAllSequences();
    untrack(b);
  }
  if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  c.endLife();
  // Searched only now, because the hooks above may have added components and moved this one's
  // place in memory.
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == o.components_.end()) return;
  o.forget(c);
  // Kept rather than freed, since the call may come from one of this component's own methods or
  // from a walk that still holds the pointer.
  componentGraveyard_.push_back(std::move(*it));
  o.components_.erase(it);
}

void World::destroyNow(GameObject& root) {
  if (!root.alive()) return;
  std::vector<GameObject*> subtree;
  // The subtree is listed once up front, so the passes below cover the same objects in the same
  // order, parents before children.
  walkSubtree(root, [&](GameObject& x) {
    subtree.push_back(&x);
    return true;
  });
  for (GameObject* x : subtree) {
    // First pass: everything in the subtree is disabled and out of the frame lists before the
    // first onDestroy runs, so that hook still finds the other objects of the subtree alive.
    for (auto& c : x->components_) {
      disableComponent(*c);
      if (c->isBehaviour()) {
        auto& b = static_cast<Behaviour&>(*c);
        b.stopAllSequences();
        untrack(b);
      }
    }
    x->activeInHierarchy_ = false;
  }
  for (GameObject* x : subtree)
    for (auto& c : x->components_)
      if (c->awoken_ && c->alive()) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
  // Only the top is unlinked. The links inside the subtree stay as they are, since all of it ends
  // together.
  if (root.transform_->parent_)
    root.transform_->detachFromParent();
  else
    removeRoot(root);
  for (GameObject* x : subtree) {
    for (auto& c : x->components_) c->endLife();
    x->endLife();
    // Out of the object list at once (the last one takes its place); freed after the flush.
    const std::size_t slot = x->worldSlot_;
    graveyard_.push_back(std::move(objects_[slot]));
    // If the object is itself the last entry there is nothing to move. Otherwise, with five
    // objects and slot 1 leaving, the one from slot 4 moves to slot 1 and its worldSlot_ becomes
    // 1.
    if (slot + 1 != objects_.size()) {
      objects_[slot] = std::move(objects_.back());
      objects_[slot]->worldSlot_ = slot;
    }
    objects_.pop_back();
  }
}

void World::flushDestroyed() {
  // Destroyed things stay in memory until the end, so every pending pointer can be asked alive().
  while (!pendingComponentDestroy_.empty()) {
    // The list is taken over before the hooks run, so components they destroy go into a fresh list
    // that the outer loop handles next.
    auto list = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : list)
      if (c->alive()) destroyComponentNow(*c);
  }
  for (std::size_t i = 0; i < pendingDestroy_.size(); ++i)  // onDestroy hooks may append
    if (pendingDestroy_[i]->alive()) destroyNow(*pendingDestroy_[i]);
  pendingDestroy_.clear();
  compact();
  // A flush from inside a hook must not free the behaviour whose code is still running; the
  // graveyards then wait for a flush outside the walks.
  if (walking_ == 0) {
    graveyard_.clear();
    componentGraveyard_.clear();
  }
}

void World::dontDestroyOnLoad(GameObject& object) {
  // Takes the whole hierarchy up to its root, because a child always shares the scene of its
  // parent.
  GameObject& root = object.transform().root()->gameObject();
  if (root.scene_ == &persistent_) return;
  // Must come before addRoot, which overwrites the list and slot that removeRoot needs.
  removeRoot(root);
  addRoot(root, persistent_);
  setScene(root, persistent_);
}

Scene& World::beginScene(std::string name, int buildIndex) {
  // onDestroy hooks may make new objects in the scene going away (debris); they go with it.
  for (int pass = 0; !active_->roots.empty(); ++pass) {
    if (pass == 16) {
      engine_.log().error("Objects kept being created while scene '" + active_->name + "' unloaded; they are kept");
      break;
    }
    // A copy is walked, because destroyNow blanks entries in the scene's own list and hooks may
    // append to it.
    std::vector<GameObject*> roots = active_->roots;
    // A hook may already have destroyed a later one, or made it another's child.
    for (GameObject* r : roots)
      if (r && r->alive() && r->rootOf_ == active_) destroyNow(*r);
    // Closes the gaps left by the destroyed roots; without it the list would never become empty
    // and the loop would run into its limit.
    compact();
  }
  flushDestroyed();
  // Taken out before the old Scene is freed by the next line; the objects in it are then moved to
  // the new scene, so none keeps a pointer to the old one.
  std::vector<GameObject*> leftovers = std::move(active_->roots);
  activeHolder_ = std::make_unique<Scene>();
  active_ = activeHolder_.get();
  active_->name = std::move(name);
  active_->buildIndex = buildIndex;
  for (GameObject* r : leftovers) {
    if (!r) continue;
    setScene(*r, *active_);
    addRoot(*r, *active_);
  }
  return *active_;
}

GameObject* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // A path that is empty or made only of slashes names no root.
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const Scene* s : {static_cast<const Scene*>(active_), static_cast<const Scene*>(&persistent_)})
    for (GameObject* r : s->roots) {
      if (!r || !r->alive() || r->destroying_ || r->name() != head) continue;
      // If the rest of the path is missing under this root, the search goes on with the next root
      // of the same name. The active scene is tried before the persistent one, and inactive
      // objects are found too.
      if (Transform* t = r->transform().find(rest)) return &t->gameObject();
    }
  return nullptr;
}

std::vector<GameObject*> World::allObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (const Scene* s : {static_cast<const Scene*>(active_), static_cast<const Scene*>(&persistent_)})
    for (GameObject* r : s->roots) {
      if (!r) continue;
      walkSubtree(*r, [&](GameObject& x) {
        if (!x.alive() || x.destroying_) return false;
        // Leaving out the whole subtree loses nothing, since nothing below an inactive object is
        // active in the hierarchy.
        if (!includeInactive && !x.activeInHierarchy_) return false;
        out.push_back(&x);
        return true;
      });
    }
  return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
  // Builds the full list of active objects on each call, so the cost grows with the world; the
  // first match in hierarchy order wins.
  for (GameObject* o : allObjects(false))
    if (o->tag() == tag) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : allObjects(false))
    if (o->tag() == tag) out.push_back(o);
  return out;
}

std::vector<GameObject*> World::findAllNamed(std::string_view name) const {
  std::vector<GameObject*> out;
  // Inactive objects count here, unlike in the searches by tag.
  for (GameObject* o : allObjects(true))
    if (o->name() == name) out.push_back(o);
  return out;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
  // The copy stays a template until goLive, so awake first runs when all fields are copied and the
  // references inside the copy point to the copy.
  GameObject& root = copyTemplate(original, parent);
  root.name_ = original.name() + "(Clone)";
  Scene* scene = parent && parent->gameObject().scene_ ? parent->gameObject().scene_ : active_;
  goLive(root, *scene);
  return root;
}

GameObject& World::copyTemplate(const GameObject& original, Transform* parent) {
  std::unordered_map<const Object*, Object*> remap;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // Structure first, so references anywhere inside the copy can be remapped.
  std::function<GameObject&(const GameObject&, Transform*)> build = [&](const GameObject& src,
                                                                        Transform* into) -> GameObject& {
    GameObject& dst = newObject(src.name(), into, true);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    dst.transform_->localPosition_ = src.transform_->localPosition_;
    dst.transform_->localRotation_ = src.transform_->localRotation_;
    dst.transform_->localScale_ = src.transform_->localScale_;
    remap[&src] = &dst;
    remap[src.transform_] = dst.transform_;
    for (const auto& c : src.components_) {
      // newObject has already made the transform, so it is not created a second time; its values
      // were copied above.
      if (c.get() == src.transform_ || !c->alive()) continue;
      Component* copy = dst.attach(c->type().create(), c->type());
      remap[c.get()] = copy;
    }
    pairs.emplace_back(&src, &dst);
    for (Transform* k : src.transform_->children_) build(k->gameObject(), dst.transform_);
    return dst;
  };
  // Built without a parent and linked at the end. If parent lies inside the original, linking it
  // early would make the walk over the children meet its own copy.
  GameObject& root = build(original, nullptr);
  CopyContext cc{&remap};
  for (auto& [src, dst] : pairs) {
    for (const auto& c : src->components_) {
      if (c.get() == src->transform_ || !c->alive()) continue;
      auto* copy = static_cast<Component*>(remap[c.get()]);
      // Written straight to the field, because the setter's hooks have no place on a copy that is
      // not live yet.
      if (c->isBehaviour()) static_cast<Behaviour*>(copy)->enabled_ = static_cast<const Behaviour&>(*c).enabled();
      // By now remap knows each object and component of the copy, so a field may refer to one that
      // comes later in the hierarchy.
      for (const FieldInfo* f : c->type().fields())
        if (f->copy) f->copy(*c, *copy, cc);
    }
  }
  if (parent) {
    root.transform_->parent_ = parent;
    parent->children_.push_back(root.transform_);
  }
  return root;
}

GameObject& World::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
  GameObject& o = instantiate(original, parent);
  // World-space values, set after the copy went live: awake and onEnable have already run with the
  // original's local placement under the parent.
  o.transform().setPositionAndRotation(position, rotation);
  return o;
}

void World::reportException(Component& c, const char* hook, const char* what) {
  // Names the type, the hook and the object's path, so a log line leads to the one instance that
  // failed.
  engine_.log().error("Exception in " + c.type().name() + "." + hook + " on '" + c.gameObject().path() + "': " + what);
}

}  // namespace prowl
