// Shared fixtures for tests.
#include "tests/support/TestSupport.h"

#include <nlohmann/json.hpp>

#include "engine/scene/SceneManager.h"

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

}  // namespace prowl::test

#include <sstream>

#include "engine/core/Transform.h"
#include "engine/scene/TypeInfo.h"

namespace prowl::test {

std::string worldDigest(Engine& engine) {
  std::ostringstream out;
  out << engine.time().frameCount << ' ' << engine.time().time << '\n';
  for (GameObject* o : engine.world().allObjects(true)) {
    const glm::vec3 p = o->transform().position();
    const glm::quat q = o->transform().rotation();
    out << o->path() << ' ' << o->activeInHierarchy() << ' ' << p.x << ',' << p.y << ',' << p.z << ' ' << q.x << ','
        << q.y << ',' << q.z << ',' << q.w << '\n';
    for (const auto& c : o->components())
      for (const FieldInfo* f : c->type().fields()) {
        if (!f->get) continue;
        out << "  " << c->type().name() << '.' << f->name << '=' << f->get(*c).dump() << '\n';
      }
  }
  return out.str();
}

}  // namespace prowl::test
