// Shared fixtures for tests.
#include "tests/support/TestSupport.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/DataError.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/WorldDigest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl::test {

EngineConfig testConfig(uint64_t seed) {
  EngineConfig c;
  c.headless = true;
  c.seed = seed;
  return c;
}

void loadScene(Engine& engine, const std::string& json, const std::string& name) {
  engine.scenes().loadInline(nlohmann::json::parse(json), name);
}

std::string worldDigest(Engine& engine) { return worldDigestText(engine); }

namespace {

// The component of exactly this type on the only object of a scene holding one bare entry of it,
// on an inactive object so that nothing awakes and changes a value.
Component* loadBare(Engine& engine, const TypeInfo& type) {
  const nlohmann::json entry = {{"type", type.name()}};
  const nlohmann::json object = {{"name", "Bare"}, {"active", false}, {"components", nlohmann::json::array({entry})}};
  engine.scenes().loadInline({{"objects", nlohmann::json::array({object})}}, "Bare" + type.name());
  GameObject* o = engine.world().find("/Bare");
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (&c->type() == &type) return c.get();
  return nullptr;
}

}  // namespace

std::vector<std::string> defaultsThatDiffer(Engine& engine) {
  std::vector<std::string> out;
  for (const TypeInfo* type : engine.types().all()) {
    if (type->isAbstract()) continue;
    Component* loaded = nullptr;
    try {
      loaded = loadBare(engine, *type);
    } catch (const DataError&) {
      continue;  // the type needs data (a model, a roster): it has no state of its own to compare
    }
    if (!loaded) {
      out.push_back(type->name() + ": a bare entry makes no component of the type");
      continue;
    }
    const std::unique_ptr<Component> made = type->create();
    for (const FieldInfo* f : type->fields()) {
      if (f->kind == FieldKind::Property) continue;
      const nlohmann::json a = f->get(*loaded), b = f->get(*made);
      if (a != b) out.push_back(type->name() + "." + f->name + ": " + a.dump() + " vs " + b.dump());
    }
  }
  return out;
}

}  // namespace prowl::test
