// The world digest.
#include "engine/core/WorldDigest.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeInfo.h"

namespace prowl {

// Writes the frame count and time, then each object's path, activity, position and rotation
// followed by its components' field values, as text that worldDigest folds into one 64-bit number.
std::string worldDigestText(Engine& engine) {
  std::ostringstream out;
  out << engine.time().frameCount << ' ' << engine.time().time << '\n';
  for (GameObject* o : engine.world().allObjects(true)) {
    const glm::vec3 p = o->transform().position();
    const glm::quat q = o->transform().rotation();
    out << o->path() << ' ' << o->activeInHierarchy() << ' ' << p.x << ',' << p.y << ',' << p.z << ' ' << q.x << ','
        << q.y << ',' << q.z << ',' << q.w << '\n';
    for (const auto& c : o->components())
      for (const FieldInfo* f : c->type().fields()) {
        // A field without a getter is left out, as there is nothing to call for its value.
        if (!f->get) continue;
        out << "  " << c->type().name() << '.' << f->name << '=' << f->get(*c).dump() << '\n';
      }
  }
  return out.str();
}

std::uint64_t worldDigest(Engine& engine) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // FNV-1a, wrapping modulo 2^64; unsigned char keeps bytes above 127 from sign-extending into the
  // upper bits of h.
  for (const unsigned char c : worldDigestText(engine)) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace prowl
