// Scene and prefab files to objects.
#include "engine/scene/SceneLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

struct SceneLoader::Pending {
  struct Fields {
    Component* component;
    const Json* json;
    ReadContext where;
  };
  std::vector<Fields> fields;
  std::vector<GameObject*> staged;  // roots staged so far, for cleanup
};

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}

Json SceneLoader::readJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(file.string(), "", "a readable file");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    // nlohmann reports the byte offset; turn it into line and column.
    const std::string text = ss.str();
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < std::min<std::size_t>(e.byte ? e.byte - 1 : 0, text.size()); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw DataError(file.string(), "line " + std::to_string(line) + " column " + std::to_string(col),
                    "well-formed JSON");
  }
}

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

void applyObjectHeader(GameObject& o, const Json& j, const ReadContext& c) {
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) c.at("tag").fail("a text");
    o.setTag(it->get<std::string>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    int layer = -1;
    if (it->is_number_integer()) layer = it->get<int>();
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

GameObject& SceneLoader::stageObject(const Json& j, const ReadContext& c, Transform* parent, Pending& pending) {
  if (!j.is_object()) c.fail("an object { \"name\": ... }");
  checkKeys(j, c);
  World& world = engine_.world();
  GameObject* o = nullptr;
  if (auto pf = j.find("prefab"); pf != j.end()) {
    if (!pf->is_string()) c.at("prefab").fail("a template name");
    if (j.contains("components") || j.contains("children"))
      c.fail("no components or children on a template instance (change the template instead)");
    if (loading_.count(pf->get<std::string>()))
      c.at("prefab").fail("a template that does not contain itself (" + pf->get<std::string>() + " does)");
    GameObject& tmpl = prefab(pf->get<std::string>());
    o = &world.copyTemplate(tmpl, parent);
    if (!parent) pending.staged.push_back(o);
  } else {
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) c.at("name").fail("an object name");
    o = &world.createTemplate(name->get<std::string>(), parent);
    if (!parent) pending.staged.push_back(o);
  }
  if (auto name = j.find("name"); name != j.end()) {
    if (!name->is_string()) c.at("name").fail("an object name");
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
      Component* comp = info->name() == "Transform" ? &o->transform() : o->addComponent(*info);
      pending.fields.push_back({comp, &cj, cc});
    }
  }
  if (auto kids = j.find("children"); kids != j.end()) {
    if (!kids->is_array()) c.at("children").fail("a list of objects");
    for (std::size_t i = 0; i < kids->size(); ++i)
      stageObject((*kids)[i], c.at("children").at(i), &o->transform(), pending);
  }
  return *o;
}

void SceneLoader::applyFields(Pending& pending, const std::vector<GameObject*>& roots) {
  for (auto& f : pending.fields) {
    const TypeInfo& type = f.component->type();
    ReadContext c = f.where;
    c.types = &engine_.types();
    c.engine = &engine_;
    c.resolveObject = [&roots, this](std::string_view path) -> GameObject* {
      std::string_view p = path;
      while (!p.empty() && p.front() == '/') p.remove_prefix(1);
      const auto slash = p.find('/');
      const std::string_view head = p.substr(0, slash);
      const std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
      for (GameObject* r : roots)
        if (r->name() == head)
          if (Transform* t = r->transform().find(rest)) return &t->gameObject();
      return engine_.world().find(path);
    };
    c.loadPrefab = [this](std::string_view name) { return &prefab(name); };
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
      if (field->kind != FieldKind::Serialized || !field->set)
        c.at(it.key()).fail("a serialised field of " + type.name() + " (" + it.key() + " cannot be set by data)");
      field->set(*f.component, it.value(), c.at(it.key()));
    }
    type.check(*f.component, c);
  }
}

std::vector<GameObject*> SceneLoader::stageAll(const Json& objects, const ReadContext& c, bool indexed) {
  Pending pending;
  try {
    if (!objects.is_array()) c.fail("a list of objects");
    std::vector<GameObject*> roots;
    for (std::size_t i = 0; i < objects.size(); ++i)
      roots.push_back(&stageObject(objects[i], indexed ? c.at(i) : c, nullptr, pending));
    applyFields(pending, roots);
    return roots;
  } catch (...) {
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

GameObject& SceneLoader::prefab(std::string_view name) {
  if (auto it = prefabs_.find(name); it != prefabs_.end() && it->second) return *it->second;
  const std::string file = "prefabs/" + std::string(name) + ".json";
  const auto path = engine_.assetPath(file);
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
      !std::filesystem::exists(path))
    throw DataError(file, "", "an existing template (" + std::string(name) + " was not found)");
  Json doc = readJson(path);
  ReadContext c;
  c.file = file;
  c.types = &engine_.types();
  if (!doc.is_object() || !doc.contains("object")) c.fail("a template { \"object\": {...} }");
  if (loading_.count(name))
    throw DataError(file, "", "a template that does not contain itself (" + std::string(name) + " does)");
  loading_.insert(std::string(name));
  std::vector<GameObject*> roots;
  try {
    roots = stageAll(Json::array({doc["object"]}), c.at("object"), false);
  } catch (...) {
    loading_.erase(std::string(name));
    throw;
  }
  loading_.erase(std::string(name));
  prefabs_[std::string(name)] = Ref<GameObject>(roots.front());
  return *roots.front();
}

}  // namespace prowl
