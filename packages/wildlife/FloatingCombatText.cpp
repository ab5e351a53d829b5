// Floating combat numbers: a fixed pool of live numbers moved in update and drawn in late update.
#include "packages/wildlife/FloatingCombatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace prowl {

namespace {
// Keeps combat numbers as plain data and draws them with a pool of Text children. show() appends
// an entry, update() ages, raises and fades the entries and drops the expired ones, and
// lateUpdate() projects what is left onto the screen. Pool slot i draws entry i, so a label passes
// from one number to another as old ones go, and its text, size and colour are rewritten whenever
// it is shown. Without a main camera the entries still move, but no label shows.
constexpr int kMaxPool = 256;  // a sane bound on `maxNumbers`
const glm::vec2 kLabelSize{260, 90};
}  // namespace

void FloatingCombatText::describe(TypeBuilder<FloatingCombatText>& t) {
  t.name("FloatingCombatText");
  t.field("lifetime", &FloatingCombatText::lifetime);
  t.field("riseHeight", &FloatingCombatText::riseHeight);
  t.field("fadeStart", &FloatingCombatText::fadeStart);
  t.field("maxNumbers", &FloatingCombatText::maxNumbers);
  t.field("fontSize", &FloatingCombatText::fontSize);
  t.field("damageColor", &FloatingCombatText::damageColor);
  t.field("criticalColor", &FloatingCombatText::criticalColor);
  t.field("healingColor", &FloatingCombatText::healingColor);
  t.field("playerDamageColor", &FloatingCombatText::playerDamageColor);
  t.property("liveNumbers", [](FloatingCombatText& self) {
    Json out = Json::array();
    for (const Number& n : self.numbers())
      out.push_back({{"amount", n.amount},
                     {"position", {n.position.x, n.position.y, n.position.z}},
                     {"opacity", n.opacity},
                     {"critical", n.critical},
                     {"healing", n.healing},
                     {"playerTakesDamage", n.playerTakesDamage}});
    return out;
  });
  t.op("Show", [](FloatingCombatText& self, int amount, glm::vec3 at) { self.show(amount, at, false, false, false); });
  t.check([](FloatingCombatText& f, const ReadContext& where) {
    // update() divides by lifetime and by 1 - fadeStart, so these checks keep both above zero.
    if (f.lifetime <= 0) where.fail("a lifetime above 0");
    if (f.maxNumbers < 1 || f.maxNumbers > kMaxPool) where.fail("maxNumbers from 1 to 256");
    if (f.fadeStart < 0 || f.fadeStart >= 1) where.fail("a fadeStart from 0 to below 1");
  });
}

void FloatingCombatText::awake() {
  instance = this;
  // Code can set maxNumbers without passing the check, so it is clamped here too.
  numbers_.reserve(std::size_t(std::clamp(maxNumbers, 1, kMaxPool)));
}

void FloatingCombatText::onDestroy() {
  // An older component being destroyed must not clear the reference to one woken after it.
  if (instance.get() == this) instance = nullptr;
}

void FloatingCombatText::show(int amount, glm::vec3 worldPosition, bool critical, bool healing,
                              bool playerTakesDamage) {
  // The loop below makes room for one more: at a cap of 16 with 16 live, the oldest goes. Several
  // go at once if maxNumbers was lowered meanwhile.
  const std::size_t cap = std::size_t(std::clamp(maxNumbers, 1, kMaxPool));
  while (numbers_.size() >= cap) numbers_.erase(numbers_.begin());
  Number n;
  n.amount = amount;
  n.origin = n.position = worldPosition;
  n.critical = critical;
  n.healing = healing;
  n.playerTakesDamage = playerTakesDamage;
  numbers_.push_back(n);
}

void FloatingCombatText::update() {
  const float dt = engine().time().deltaTime;
  for (Number& n : numbers_) {
    n.age += dt;
    // Capped at 1 for the frame that runs past the end. At t = 0.5 the rise is 1 - 0.5 * 0.5 =
    // 0.75, or 1.125 m of the default 1.5.
    const float t = std::min(1.0f, n.age / lifetime);
    // Quick at first, settling as it fades.
    const float rise = 1 - (1 - t) * (1 - t);
    n.position = n.origin + glm::vec3(0, riseHeight * rise, 0);
    // Full up to fadeStart, then a straight line to 0: with fadeStart 0.4, t = 0.7 gives 1 - 0.3 /
    // 0.6 = 0.5.
    n.opacity = t <= fadeStart ? 1.0f : std::max(0.0f, 1 - (t - fadeStart) / (1 - fadeStart));
  }
  std::erase_if(numbers_, [this](const Number& n) { return n.age >= lifetime; });
}

Camera* FloatingCombatText::mainCamera() const {
  // Kept between frames: looking the camera up by tag builds a list.
  Camera* cam = camera_.get();
  // A cached camera that is gone, disabled or retagged is looked up again.
  if (!cam || !cam->isActiveAndEnabled() || !cam->gameObject().compareTag("MainCamera")) {
    cam = Camera::main(engine().world());
    camera_ = cam;
  }
  return cam;
}

bool FloatingCombatText::project(glm::vec3 world, glm::vec2& out) const {
  Camera* cam = mainCamera();
  if (!cam) return false;
  const Transform& ct = cam->transform();
  // The conjugate of a unit quaternion is its inverse, so this takes the point into the camera's
  // frame, where z is the depth ahead.
  const glm::vec3 local = glm::conjugate(ct.rotation()) * (world - ct.position());
  if (local.z <= cam->nearClipPlane) return false;
  glm::vec2 window = ReferenceFrame::kSize;
  if (auto* input = engine().system<InputSystem>()) window = input->input().frame().windowSize();
  const float aspect = window.y > 0 ? window.x / window.y : ReferenceFrame::kSize.x / ReferenceFrame::kSize.y;
  // The cotangent of half the vertical field of view; the clamp keeps the tangent finite and above
  // 0. At 90 degrees f is 1, so a point 10 ahead and 5 up has ndc.y 0.5 and lands at 0.75 * 1080 =
  // 810.
  const float f = 1 / std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const glm::vec2 ndc{local.x * f / (aspect * local.z), local.y * f / local.z};
  out = (ndc * 0.5f + 0.5f) * ReferenceFrame::kSize;
  return true;
}

void FloatingCombatText::ensureLabels() {
  const std::size_t cap = std::size_t(std::clamp(maxNumbers, 1, kMaxPool));
  // The pool only grows; after maxNumbers is lowered, the extra labels stay and are hidden.
  while (labels_.size() < cap) {
    GameObject& o = engine().world().createObject("Number", &transform());
    auto* rect = o.addComponent<RectTransform>();
    rect->sizeDelta = kLabelSize;
    auto* text = o.addComponent<Text>();
    text->raycastTarget = false;
    text->fontStyle = FontStyle::Bold;
    text->richText = false;
    o.setActive(false);
    labels_.emplace_back(text);
  }
}

Color FloatingCombatText::colorOf(const Number& n) const {
  // The order sets precedence: a critical hit on the player keeps playerDamageColor and stands out
  // by size alone.
  if (n.healing) return healingColor;
  if (n.playerTakesDamage) return playerDamageColor;
  return n.critical ? criticalColor : damageColor;
}

void FloatingCombatText::lateUpdate() {
  // No label is created before the first number. Once labels exist the loop must run even without
  // numbers, to hide the last ones.
  if (numbers_.empty() && labels_.empty()) return;
  ensureLabels();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    Text* text = labels_[i].get();
    if (!text) continue;
    glm::vec2 at;
    const bool shown = i < numbers_.size() && project(numbers_[i].position, at);
    if (text->gameObject().activeSelf() != shown) text->gameObject().setActive(shown);
    if (!shown) continue;
    const Number& n = numbers_[i];
    auto* rect = text->getComponent<RectTransform>();
    // Back to a 0..1 share of the frame, as anchors are fractions of the parent's size.
    rect->anchorMin = rect->anchorMax = at / ReferenceFrame::kSize;
    rect->anchoredPosition = {0, 0};
    // Room enough for a plus sign and the 11 characters of the longest 32-bit int.
    char digits[16];
    char* p = digits;
    if (n.healing) *p++ = '+';
    p = std::to_chars(p, digits + sizeof digits, n.amount).ptr;
    text->text.assign(digits, p);
    text->fontSize = n.critical ? fontSize * 3 / 2 : fontSize;
    Color c = colorOf(n);
    c.a *= n.opacity;
    text->color = c;
  }
}

}  // namespace prowl
