// Scatter placement from a seed, field ranges and model loading.
#include "engine/model/ModelScatter.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/model/ModelRenderer.h"  // the optional colour field
#include "engine/model/ModelSystem.h"

namespace prowl {

namespace {

// A small generator of its own, so a scene's copies never depend on who else draws random numbers.
struct SplitMix {
  std::uint64_t state;
  float next01() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The top 24 bits fit a float exactly, so the largest result is just under 1 and 1 itself
    // never comes out.
    return float((z ^ (z >> 31)) >> 40) / float(1 << 24);
  }
};

}  // namespace

void ModelScatter::describe(TypeBuilder<ModelScatter>& t) {
  t.name("ModelScatter");
  t.field("model", &ModelScatter::model);
  t.field("color", &ModelScatter::color);
  t.field("count", &ModelScatter::count);
  t.field("area", &ModelScatter::area);
  t.field("clearRadius", &ModelScatter::clearRadius);
  t.field("minScale", &ModelScatter::minScale);
  t.field("maxScale", &ModelScatter::maxScale);
  t.field("seed", &ModelScatter::seed);
  t.check([](ModelScatter& s, const ReadContext& where) {
    if (s.count < 0 || s.count > 20000) where.at("count").fail("a count from 0 to 20000");
    // Written as a negated condition so that NaN, which fails every comparison, is refused too.
    if (!(s.area.x > 0 && s.area.y > 0 && s.area.x <= 10000 && s.area.y <= 10000))
      where.at("area").fail("an area above 0 and at most 10000 metres each way");
    if (!(s.clearRadius >= 0 && s.clearRadius <= 10000))
      where.at("clearRadius").fail("a radius from 0 to 10000 metres");
    if (!(s.minScale > 0 && s.minScale <= 100)) where.at("minScale").fail("a scale above 0 and at most 100");
    if (!(s.maxScale >= s.minScale && s.maxScale <= 100)) where.at("maxScale").fail("a scale from minScale to 100");
    if (s.model.empty()) where.at("model").fail("the name of a model of assets/models");
    if (!where.engine) return;
    auto* models = where.engine->system<ModelSystem>();
    std::string error;
    if (models && !models->library().find(s.model, &error))
      where.at("model").fail("a model of assets/models (" + error + ")");
  });
}

const std::vector<ScatterCopy>& ModelScatter::copies() {
  // The key holds just the fields that place copies. Changing model or color keeps the list and
  // its generation.
  const Key key{count, seed, area, clearRadius, minScale, maxScale};
  if (made_ && *made_ == key) return copies_;
  made_ = key;
  ++generation_;
  copies_.clear();
  // The cast to 32 unsigned bits gives negative seeds a fixed meaning: -1 becomes 4294967295. Seed
  // 0 starts from state 1.
  SplitMix random{std::uint64_t(std::uint32_t(seed)) * 0x2545F4914F6CDD1Dull + 1};
  const int wanted = std::max(0, count);
  copies_.reserve(std::size_t(wanted));
  for (int i = 0; i < wanted; ++i) {
    // A few tries to land outside the clear circle; a copy that never does is left out.
    for (int attempt = 0; attempt < 8; ++attempt) {
      // Braces evaluate left to right, so x always takes the first number and z the second. An
      // area of 40 gives offsets from -20 up to, but not including, 20.
      const glm::vec2 p{(random.next01() - 0.5f) * area.x, (random.next01() - 0.5f) * area.y};
      const float yaw = random.next01() * 360.0f;
      const float scale = minScale + (maxScale - minScale) * random.next01();
      // A rejected try has already used its four numbers, so the next one lands elsewhere. With a
      // 40 by 40 area and clearRadius 30 even the corners, about 28.3 away, are inside the circle,
      // and the list ends up empty.
      if (clearRadius > 0 && glm::dot(p, p) < clearRadius * clearRadius) continue;
      copies_.push_back({p, yaw, scale});
      break;
    }
  }
  return copies_;
}

std::shared_ptr<const Model> ModelScatter::modelData() {
  // Both names start empty, so an unset model returns null here without a log line. A failed name
  // also returns null from here until it changes.
  if (model == loaded_) return model_;
  loaded_ = model;
  model_.reset();
  auto* s = engine().system<ModelSystem>();
  std::string error;
  if (s) model_ = s->library().find(model, &error);
  if (!model_)
    engine().log().error("ModelScatter on " + gameObject().path() + ": model '" + model +
                         "' cannot be loaded: " + (s ? error : std::string("the model module is not installed")));
  return model_;
}

}  // namespace prowl
