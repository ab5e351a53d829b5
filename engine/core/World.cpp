// Object lifecycle: activation, the per-frame behaviour steps, instantiation and deferred destroy.
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

World::World(Engine& engine) : engine_(engine), activeHolder_(std::make_unique<Scene>()), active_(activeHolder_.get()) {
  persistent_.name = "DontDestroyOnLoad";
  persistent_.persistent = true;
  behaviours_.reserve(1024);
}

World::~World() {
  // Tear down without callbacks into half-destroyed systems: end every life first, then free.
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->stopAllSequences();
  objects_.clear();
}

GameObject& World::newObject(std::string name, Transform* parent, bool asTemplate) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), asTemplate)));
  GameObject& o = *objects_.back();
  auto t = engine_.types().get<Transform>().create();
  o.transform_ = static_cast<Transform*>(o.attach(std::move(t), engine_.types().get<Transform>()));
  if (parent) {
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
    o.scene_ = parent->gameObject().scene_;
  }
  return o;
}

GameObject& World::createObject(std::string name, Transform* parent) {
  GameObject& o = newObject(std::move(name), parent, true);
  goLive(o, parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *active_);
  return o;
}

GameObject& World::createTemplate(std::string name, Transform* parent) {
  return newObject(std::move(name), parent, true);
}

void World::goLive(GameObject& root, Scene& scene) {
  markLive(root, scene);
  activateLive(root);
}

void World::goLive(const std::vector<GameObject*>& roots, Scene& scene) {
  // Every object is live and active before the first awake runs, so a lookup in awake finds
  // objects wherever they stand in the file.
  std::vector<GameObject*> order;
  for (GameObject* r : roots) {
    markLive(*r, scene);
    std::vector<std::pair<GameObject*, bool>> stack{{r, true}};
    while (!stack.empty()) {
      auto [o, parentActive] = stack.back();
      stack.pop_back();
      o->activeInHierarchy_ = parentActive && o->activeSelf_;
      order.push_back(o);
      const auto& kids = o->transform_->children_;
      for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        stack.push_back({&(*it)->gameObject(), o->activeInHierarchy_});
    }
  }
  for (GameObject* o : order) {
    if (!o->alive() || !o->activeInHierarchy_) continue;  // a hook may have switched it off meanwhile
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->alive()) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        guarded(*c, "awake", [&] { c->awake(); });
      }
      if (c->isEnabled() && o->activeInHierarchy_) enableComponent(*c);
    }
  }
}

void World::activateLive(GameObject& root) {
  Transform* parent = root.transform_->parent_;
  propagateActive(root, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void World::markLive(GameObject& root, Scene& scene) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->template_ = false;
    o->scene_ = &scene;
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        behaviours_.push_back(b);
        pendingStart_.push_back(b);
      }
    for (auto it = o->transform_->children_.rbegin(); it != o->transform_->children_.rend(); ++it)
      stack.push_back(&(*it)->gameObject());
  }
  if (!root.transform_->parent_) scene.roots.push_back(&root);
}

void World::componentAdded(GameObject& o, Component& c) {
  if (o.template_) return;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    behaviours_.push_back(b);
    pendingStart_.push_back(b);
  }
  if (o.activeInHierarchy_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      guarded(c, "awake", [&] { c.awake(); });
    }
    if (c.isEnabled() && o.activeInHierarchy_) enableComponent(c);
  }
}

void World::enableComponent(Component& c) {
  if (c.enabledCalled_) return;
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
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    // Hooks may add components (appended, so the index walk reaches them) but never remove them
    // before the end of the frame; walking by index keeps a steady frame free of allocations.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      if (!c->alive()) continue;
      if (now) {
        if (!c->awoken_) {
          c->awoken_ = true;
          guarded(*c, "awake", [&] { c->awake(); });
        }
        if (c->isEnabled() && o.activeInHierarchy_) enableComponent(*c);
      } else {
        disableComponent(*c);
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->stopAllSequences();
      }
    }
  }
  const auto& kids = o.transform_->children_;
  for (std::size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->alive()) propagateActive(kids[i]->gameObject(), o.activeInHierarchy_);
}

void World::activeChanged(GameObject& o) {
  if (o.template_) return;
  Transform* p = o.transform_->parent_;
  propagateActive(o, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::enabledChanged(Behaviour& b) {
  GameObject& o = b.gameObject();
  if (!o.activeInHierarchy_) return;
  if (b.enabled()) {
    if (!b.awoken_) {
      b.awoken_ = true;
      guarded(b, "awake", [&] { b.awake(); });
    }
    enableComponent(b);
  } else {
    disableComponent(b);
  }
}

void World::reparented(GameObject& o, bool wasRoot) {
  if (o.template_) return;
  Transform* p = o.transform_->parent_;
  if (wasRoot && p) removeRoot(o);
  if (!p && !wasRoot && o.scene_) o.scene_->roots.push_back(&o);
  if (p && p->gameObject().scene_ != o.scene_) {
    Scene* s = p->gameObject().scene_;
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
      GameObject* x = stack.back();
      stack.pop_back();
      x->scene_ = s;
      for (auto* k : x->transform_->children_) stack.push_back(&k->gameObject());
    }
  }
  propagateActive(o, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::removeRoot(GameObject& o) {
  for (Scene* s : {active_, &persistent_}) std::erase(s->roots, &o);
}

void World::runFixedUpdate() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject().activeInHierarchy_)
      guarded(*b, "fixedUpdate", [b] { b->fixedUpdate(); });
  }
}

void World::runStart() {
  std::size_t w = 0;
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b || !b->alive() || b->started_) continue;
    if (b->enabled_ && b->gameObject().activeInHierarchy_) {
      b->started_ = true;
      guarded(*b, "onStart", [b] { b->onStart(); });
    } else {
      pendingStart_[w++] = b;
    }
  }
  pendingStart_.resize(w);
}

void World::runUpdate() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject().activeInHierarchy_)
      guarded(*b, "update", [b] { b->update(); });
  }
}

void World::runLateUpdate() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enabled_ && b->gameObject().activeInHierarchy_)
      guarded(*b, "lateUpdate", [b] { b->lateUpdate(); });
  }
}

void World::destroy(GameObject& o, float delay) {
  if (delay > 0) {
    delayedDestroy_.push_back({o.lifetime(), &o, engine_.time().time + delay});
    return;
  }
  if (o.destroying_) return;
  o.destroying_ = true;
  pendingDestroy_.push_back(&o);
}

void World::destroy(Component& c) {
  if (&c == &c.gameObject().transform()) {
    destroy(c.gameObject());
    return;
  }
  pendingComponentDestroy_.push_back(&c);
}

void World::destroyImmediate(GameObject& o) { destroyNow(o); }

void World::tickDelayedDestroy() {
  const double now = engine_.time().time;
  std::erase_if(delayedDestroy_, [&](DelayedDestroy& d) {
    if (d.life.expired()) return true;
    if (now + 1e-6 < d.at) return false;
    destroy(*d.object);
    return true;
  });
}

void World::destroyComponentNow(Component& c) {
  if (!c.alive()) return;
  GameObject& o = c.gameObject();
  disableComponent(c);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    b->stopAllSequences();
    std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
    std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
    compactBehaviours_ = true;
  }
  if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  c.endLife();
  std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::destroyNow(GameObject& root) {
  if (!root.alive()) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    subtree.push_back(x);
    for (auto* k : x->transform_->children_) stack.push_back(&k->gameObject());
  }
  std::unordered_set<Behaviour*> gone;
  for (GameObject* x : subtree) {
    for (auto& c : x->components_) {
      disableComponent(*c);
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        b->stopAllSequences();
        gone.insert(b);
      }
    }
    x->activeInHierarchy_ = false;
  }
  for (GameObject* x : subtree)
    for (auto& c : x->components_)
      if (c->awoken_ && c->alive()) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
  if (!gone.empty()) {
    for (auto& b : behaviours_)
      if (b && gone.count(b)) b = nullptr;
    for (auto& b : pendingStart_)
      if (b && gone.count(b)) b = nullptr;
    compactBehaviours_ = true;
  }
  if (root.transform_->parent_)
    root.transform_->detachFromParent();
  else
    removeRoot(root);
  std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
  for (GameObject* x : subtree) {
    for (auto& c : x->components_) c->endLife();
    x->endLife();
  }
  std::erase_if(pendingDestroy_, [&](GameObject* g) { return doomed.count(g) > 0; });
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) { return doomed.count(p.get()) > 0; });
}

void World::flushDestroyed() {
  while (!pendingComponentDestroy_.empty()) {
    auto list = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : list) {
      // Pointers may be stale if the object went first; look them up among the living.
      for (auto& o : objects_)
        for (auto& oc : o->components_)
          if (oc.get() == c) {
            destroyComponentNow(*c);
            goto next;
          }
    next:;
    }
  }
  while (!pendingDestroy_.empty()) {
    GameObject* o = pendingDestroy_.front();
    destroyNow(*o);
    std::erase(pendingDestroy_, o);
  }
  if (compactBehaviours_) {
    std::erase(behaviours_, nullptr);
    std::erase(pendingStart_, nullptr);
    compactBehaviours_ = false;
  }
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root()->gameObject();
  if (root.scene_ == &persistent_) return;
  removeRoot(root);
  persistent_.roots.push_back(&root);
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->scene_ = &persistent_;
    for (auto* k : x->transform_->children_) stack.push_back(&k->gameObject());
  }
}

Scene& World::beginScene(std::string name, int buildIndex) {
  // onDestroy hooks may make new objects in the scene going away (debris); they go with it.
  for (int pass = 0; !active_->roots.empty(); ++pass) {
    if (pass == 16) {
      engine_.log().error("Objects kept being created while scene '" + active_->name + "' unloaded; they are kept");
      break;
    }
    std::vector<GameObject*> roots = active_->roots;
    for (GameObject* r : roots)  // a hook may already have destroyed a later one
      if (std::find(active_->roots.begin(), active_->roots.end(), r) != active_->roots.end()) destroyNow(*r);
  }
  flushDestroyed();
  std::vector<GameObject*> leftovers = std::move(active_->roots);
  activeHolder_ = std::make_unique<Scene>();
  active_ = activeHolder_.get();
  active_->name = std::move(name);
  active_->buildIndex = buildIndex;
  for (GameObject* r : leftovers) {
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
      GameObject* x = stack.back();
      stack.pop_back();
      x->scene_ = active_;
      for (auto* k : x->transform_->children_) stack.push_back(&k->gameObject());
    }
    active_->roots.push_back(r);
  }
  return *active_;
}

GameObject* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const Scene* s : {static_cast<const Scene*>(active_), static_cast<const Scene*>(&persistent_)})
    for (GameObject* r : s->roots) {
      if (!r->alive() || r->destroying_ || r->name() != head) continue;
      if (Transform* t = r->transform().find(rest)) return &t->gameObject();
    }
  return nullptr;
}

std::vector<GameObject*> World::allObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (const Scene* s : {static_cast<const Scene*>(active_), static_cast<const Scene*>(&persistent_)})
    for (GameObject* r : s->roots) {
      std::vector<GameObject*> stack{r};
      while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        if (!x->alive() || x->destroying_) continue;
        if (!includeInactive && !x->activeInHierarchy_) continue;
        out.push_back(x);
        const auto& kids = x->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
      }
    }
  return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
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
  for (GameObject* o : allObjects(true))
    if (o->name() == name) out.push_back(o);
  return out;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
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
      if (c.get() == src.transform_ || !c->alive()) continue;
      Component* copy = dst.attach(c->type().create(), c->type());
      remap[c.get()] = copy;
    }
    pairs.emplace_back(&src, &dst);
    for (Transform* k : src.transform_->children_) build(k->gameObject(), dst.transform_);
    return dst;
  };
  GameObject& root = build(original, nullptr);
  CopyContext cc{&remap};
  for (auto& [src, dst] : pairs) {
    for (const auto& c : src->components_) {
      if (c.get() == src->transform_ || !c->alive()) continue;
      auto* copy = static_cast<Component*>(remap[c.get()]);
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) static_cast<Behaviour*>(copy)->enabled_ = b->enabled();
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
  o.transform().setPositionAndRotation(position, rotation);
  return o;
}

void World::reportException(Component& c, const char* hook, const char* what) {
  engine_.log().error("Exception in " + c.type().name() + "." + hook + " on '" + c.gameObject().path() + "': " + what);
}

}  // namespace prowl
