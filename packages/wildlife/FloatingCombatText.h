// Damage and healing numbers that rise and fade where they were dealt. Put it on a full-screen
// object under a canvas: each late update it projects its live numbers through the main camera
// onto Text widgets of its own. Headless the numbers live and move just the same.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class Camera;
class Text;

class FloatingCombatText : public Behaviour {
 public:
  static void describe(TypeBuilder<FloatingCombatText>& t);

  // The last one woken.
  static inline Ref<FloatingCombatText> instance;

  struct Number {
    int amount = 0;
    glm::vec3 origin{0};
    glm::vec3 position{0};  // origin raised by how far it has risen
    float age = 0;          // s, scaled time
    float opacity = 1;
    bool critical = false;
    bool healing = false;
    bool playerTakesDamage = false;
  };

  float lifetime = 1.2f;    // s from appearing to gone
  float riseHeight = 1.5f;  // m risen over the lifetime
  float fadeStart = 0.4f;   // fraction of the lifetime after which it fades out
  int maxNumbers = 16;      // live at once; a new one past this replaces the oldest
  int fontSize = 40;        // critical numbers are drawn half as large again
  Color damageColor = Color::rgba(1, 1, 1, 1);
  Color criticalColor = Color::rgba(1, 0.85f, 0.2f, 1);
  Color healingColor = Color::rgba(0.35f, 1, 0.4f, 1);
  Color playerDamageColor = Color::rgba(1, 0.3f, 0.25f, 1);

  void show(int amount, glm::vec3 worldPosition, bool critical, bool healing, bool playerTakesDamage);

  // Oldest first.
  const std::vector<Number>& numbers() const { return numbers_; }
  // Where a world point lands in the canvas reference frame (1920 x 1080, origin bottom-left), with
  // false when it is behind the main camera or there is none.
  bool project(glm::vec3 world, glm::vec2& out) const;

 protected:
  void awake() override;
  void onDestroy() override;
  void update() override;
  void lateUpdate() override;

 private:
  void ensureLabels();
  Camera* mainCamera() const;
  Color colorOf(const Number& n) const;

  std::vector<Number> numbers_;
  std::vector<Ref<Text>> labels_;  // children drawing the numbers, one per slot
  mutable Ref<Camera> camera_;
};

}  // namespace prowl
