// Scene and prefab files to objects.
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

// Turns parsed JSON into objects in two passes over one file. build and prefab both go through
// stageAll: stageObject creates the object tree and notes each component with its JSON in a
// Pending, then applyFields writes the fields, so a reference can name an object that stands later
// in the file. A scene's roots go live only after that; a template's root is kept in prefabs_ and
// copied wherever a file places it. Pending points into the JSON document, which must outlive
// stageAll, and lists the roots to destroy when reading fails.
struct SceneLoader::Pending {
  struct Fields {
    Component* component;
    const Json* json;
    ReadContext where;
  };
  std::vector<Fields> fields;
  std::vector<GameObject*> staged;  // roots staged so far, for cleanup
  std::size_t objects = 0;          // staged so far, template copies included
};

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}

namespace {

const char* kObjectKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                             "rotation", "scale", "components", "children", "prefab"};

void checkKeys(const Json& j, const ReadContext& c) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kObjectKeys) known = known || it.key() == k;
    if (!known)
      c.at(it.key()).fail(
          "an object key (name, tag, layer, active, position, rotation, scale, components, children, prefab)");
  }
}

// A key left out changes nothing, so a template copy keeps what copyTemplate gave it unless the
// instance overrides it.
void applyObjectHeader(GameObject& o, const Json& j, const ReadContext& c) {
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) c.at("tag").fail("a text");
    o.setTag(it->get<std::string>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    int layer = -1;
    // The range is tested in 64 bits before narrowing to int: 4294967297 would narrow to 1 and
    // pass for a layer. A number out of range or an unknown name leaves -1 and meets the refusal
    // below.
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 31)
      layer = it->get<int>();
    if (it->is_string())
      if (auto l = layers::byName(it->get<std::string>())) layer = *l;
    if (layer < 0 || layer > 31) c.at("layer").fail("a layer number 0-31 or a layer name");
    o.setLayer(layer);
  }
  if (auto it = j.find("active"); it != j.end()) {
    bool a = true;
    FieldCodec<bool>::read(*it, a, c.at("active"));
    o.setActive(a);
  }
  Transform& t = o.transform();
  if (auto it = j.find("position"); it != j.end()) {
    glm::vec3 p;
    FieldCodec<glm::vec3>::read(*it, p, c.at("position"));
    t.setLocalPosition(p);
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    glm::quat q;
    FieldCodec<glm::quat>::read(*it, q, c.at("rotation"));
    t.setLocalRotation(q);
  }
  if (auto it = j.find("scale"); it != j.end()) {
    glm::vec3 s;
    FieldCodec<glm::vec3>::read(*it, s, c.at("scale"));
    t.setLocalScale(s);
  }
}

}  // namespace

namespace {

std::size_t subtreeSize(const Transform& t) {
  std::size_t n = 1;
  for (const Transform* k : t.children()) n += subtreeSize(*k);
  return n;
}

void checkName(const Json& name, const ReadContext& c) {
  if (!name.is_string()) c.fail("an object name");
  // Paths ("/Canvas/Menu") and references ("#/A:Type") could not reach an object named so.
  if (name.get_ref<const std::string&>().find('/') != std::string::npos) c.fail("an object name without '/'");
}

}  // namespace

// Callers count before they create, so the objects that would pass the limit are not made. Each
// file has its own Pending: a template of 3 objects placed 4 times adds 12 to the file that places
// it.
void SceneLoader::count(Pending& pending, std::size_t added, const ReadContext& c) const {
  pending.objects += added;
  if (pending.objects > limits::kMaxObjectsPerScene)
    c.fail("at most " + std::to_string(limits::kMaxObjectsPerScene) + " objects in one file");
}

GameObject& SceneLoader::stageObject(const Json& j, const ReadContext& c, Transform* parent, Pending& pending,
                                     int depth) {
  // Stops the recursion before deeply nested data can use up the stack. Roots start at depth 1,
  // and a template's own file starts at 1 again.
  if (depth > limits::kMaxNesting) c.fail("children nested at most " + std::to_string(limits::kMaxNesting) + " deep");
  if (!j.is_object()) c.fail("an object { \"name\": ... }");
  checkKeys(j, c);
  World& world = engine_.world();
  GameObject* o = nullptr;
  if (auto pf = j.find("prefab"); pf != j.end()) {
    if (!pf->is_string()) c.at("prefab").fail("a template name");
    // An instance thus adds nothing to pending.fields: the template's components had their fields
    // set and checked when its own file was loaded.
    if (j.contains("components") || j.contains("children"))
      c.fail("no components or children on a template instance (change the template instead)");
    // prefab() refuses this too, but with the template's file and no place; testing here points at
    // the key that closes the circle.
    if (loading_.count(pf->get<std::string>()))
      c.at("prefab").fail("a template that does not contain itself (" + pf->get<std::string>() + " does)");
    GameObject& tmpl = templateFor(pf->get<std::string>(), c.at("prefab"));
    count(pending, subtreeSize(tmpl.transform()), c);
    o = &world.copyTemplate(tmpl, parent);
    // Recorded at once, since the steps below can still throw. Only roots are listed; children
    // hang under them.
    if (!parent) pending.staged.push_back(o);
  } else {
    auto name = j.find("name");
    if (name == j.end()) c.at("name").fail("an object name");
    checkName(*name, c.at("name"));
    count(pending, 1, c);
    o = &world.createTemplate(name->get<std::string>(), parent);
    if (!parent) pending.staged.push_back(o);
  }
  if (auto name = j.find("name"); name != j.end()) {
    checkName(*name, c.at("name"));
    o->setName(name->get<std::string>());
  }
  applyObjectHeader(*o, j, c);

  if (auto comps = j.find("components"); comps != j.end()) {
    if (!comps->is_array()) c.at("components").fail("a list of components");
    for (std::size_t i = 0; i < comps->size(); ++i) {
      const Json& cj = (*comps)[i];
      ReadContext cc = c.at("components").at(i);
      if (!cj.is_object()) cc.fail("a component { \"type\": ... }");
      auto type = cj.find("type");
      if (type == cj.end() || !type->is_string()) cc.at("type").fail("a component type name");
      const TypeInfo* info = engine_.types().find(type->get<std::string>());
      if (!info) cc.at("type").fail("a known component type (" + type->get<std::string>() + " is not one)");
      if (info->isAbstract()) cc.at("type").fail("a concrete component type (" + info->name() + " is abstract)");
      // The object already has its Transform, so an entry for it sets fields on that one instead
      // of adding a component.
      Component* comp = info->name() == "Transform" ? &o->transform() : o->addComponent(*info);
      pending.fields.push_back({comp, &cj, cc});
    }
  }
  if (auto kids = j.find("children"); kids != j.end()) {
    if (!kids->is_array()) c.at("children").fail("a list of objects");
    for (std::size_t i = 0; i < kids->size(); ++i)
      stageObject((*kids)[i], c.at("children").at(i), &o->transform(), pending, depth + 1);
  }
  return *o;
}

void SceneLoader::applyFields(Pending& pending, const std::vector<GameObject*>& roots) {
  // Completes the place noted while staging with the engine and the resolvers. The resolver holds
  // roots by reference, so these contexts must not be kept beyond this call.
  auto contextOf = [&roots, this](const Pending::Fields& f) {
    ReadContext c = f.where;
    c.types = &engine_.types();
    c.engine = &engine_;
    c.resolveObject = [&roots, this](std::string_view path) -> GameObject* {
      std::string_view p = path;
      while (!p.empty() && p.front() == '/') p.remove_prefix(1);
      const auto slash = p.find('/');
      const std::string_view head = p.substr(0, slash);
      const std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
      // The file's own roots are tried before the world, as they are not live yet. "/Deer/Head"
      // gives head "Deer" and rest "Head"; a root named Deer without a Head is passed over and the
      // search goes on.
      for (GameObject* r : roots)
        if (r->name() == head)
          if (Transform* t = r->transform().find(rest)) return &t->gameObject();
      return engine_.world().find(path);
    };
    // This can load another file in the middle of applyFields. loading_ still holds the templates
    // being built, so a field that names one of them is refused.
    c.loadPrefab = [this](std::string_view name) { return &prefab(name); };
    return c;
  };
  for (auto& f : pending.fields) {
    const TypeInfo& type = f.component->type();
    const ReadContext c = contextOf(f);
    for (auto it = f.json->begin(); it != f.json->end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        auto* b = dynamic_cast<Behaviour*>(f.component);
        if (!b) c.at("enabled").fail("no enabled flag: " + type.name() + " has none");
        bool e = true;
        FieldCodec<bool>::read(it.value(), e, c.at("enabled"));
        b->setEnabled(e);
        continue;
      }
      const FieldInfo* field = type.findField(it.key());
      if (!field) c.at(it.key()).fail("a field of " + type.name() + " (" + it.key() + " is not one)");
      // The kind is tested as well as the setter, because a property may have a setter and is
      // still closed to data files.
      if (field->kind != FieldKind::Serialized || !field->set)
        c.at(it.key()).fail("a serialised field of " + type.name() + " (" + it.key() + " cannot be set by data)");
      field->set(*f.component, it.value(), c.at(it.key()));
    }
  }
  // Checks run once every field is in, so a check may read the object's other components.
  for (auto& f : pending.fields) f.component->type().check(*f.component, contextOf(f));
}

std::vector<GameObject*> SceneLoader::stageAll(const Json& objects, const ReadContext& c, bool indexed) {
  Pending pending;
  try {
    if (!objects.is_array()) c.fail("a list of objects");
    std::vector<GameObject*> roots;
    for (std::size_t i = 0; i < objects.size(); ++i)
      roots.push_back(&stageObject(objects[i], indexed ? c.at(i) : c, nullptr, pending, 1));
    applyFields(pending, roots);
    return roots;
  } catch (...) {
    // Destroys this file's roots only; templates that finished loading on the way stay in
    // prefabs_.
    for (GameObject* o : pending.staged) engine_.world().destroyImmediate(*o);
    throw;
  }
}

void SceneLoader::build(const Json& doc, const std::string& file, Scene& scene) {
  ReadContext c;
  c.file = file;
  c.types = &engine_.types();
  if (!doc.is_object()) c.fail("a scene { \"objects\": [...] }");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") c.at(it.key()).fail("only \"objects\" at the top of a scene");
  auto objects = doc.find("objects");
  if (objects == doc.end()) c.at("objects").fail("a list of objects");
  auto roots = stageAll(*objects, c.at("objects"));
  engine_.world().goLive(roots, scene);
}

void SceneLoader::buildObjects(const Json& doc, const std::string& file) {
  build(doc, file, engine_.world().activeScene());
}

// Say a scene places A, and A places a missing B. The inner call sees no place and no file, and
// refuses at A's prefab key; the outer call then gets an error with a place and passes it on, so
// the message names A's file and not the scene.
GameObject& SceneLoader::templateFor(const std::string& name, const ReadContext& field) {
  try {
    return prefab(name);
  } catch (const DataError& e) {
    // A missing template is the fault of the field that names it; a broken one names its own file.
    if (e.place().empty() && !std::filesystem::exists(engine_.assetPath("prefabs/" + name + ".json")))
      field.fail(e.expected());
    throw;
  }
}

GameObject& SceneLoader::prefab(std::string_view name) {
  // An entry whose Ref is empty does not count as loaded; the template is then read again.
  if (auto it = prefabs_.find(name); it != prefabs_.end() && it->second) return *it->second;
  const std::string file = "prefabs/" + std::string(name) + ".json";
  const auto path = engine_.assetPath(file);
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
      !std::filesystem::exists(path))
    throw DataError(file, "", "an existing template (" + std::string(name) + " was not found)");
  Json doc = JsonReader::readFile(path, file);
  ReadContext c;
  c.file = file;
  c.types = &engine_.types();
  if (!doc.is_object() || !doc.contains("object")) c.fail("a template { \"object\": {...} }");
  if (loading_.count(name))
    throw DataError(file, "", "a template that does not contain itself (" + std::string(name) + " does)");
  // The set's size is the number of templates under construction, one within another, so this
  // bounds the recursion through stageAll and back into prefab.
  if (loading_.size() >= static_cast<std::size_t>(limits::kMaxTemplateDepth))
    throw DataError(file, "", "templates placed at most " + std::to_string(limits::kMaxTemplateDepth) + " deep");
  loading_.insert(std::string(name));
  std::vector<GameObject*> roots;
  try {
    // stageAll takes a list, so the one object is wrapped in an array; indexed is false so that
    // messages say /object and not /object/0. The temporary array lives until the call returns,
    // which covers the pointers Pending keeps into it.
    roots = stageAll(Json::array({doc["object"]}), c.at("object"), false);
  } catch (...) {
    // Left in the set, the name would make a later attempt fail as a template that contains
    // itself.
    loading_.erase(std::string(name));
    throw;
  }
  loading_.erase(std::string(name));
  prefabs_[std::string(name)] = Ref<GameObject>(roots.front());
  return *roots.front();
}

}  // namespace prowl
