// The procedural pose of a model: legs swing with speed, and named actions (howl, attacks, eating,
// a hit, a jump, death) bend the body, neck, head, jaw, legs and tail by the parts' roles. Blends
// in and out over a fraction of a second. Headless, so poses are checked in tests.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/model/Model.h"

namespace prowl {

enum class PoseAction { None, Howl, AttackLeft, AttackRight, Pounce, Eat, Hit, Jump, Dead, Count };

const char* poseActionName(PoseAction action);

struct PoseDrive {
  float speed = 0;  // ground speed in metres per second
  PoseAction action = PoseAction::None;
  float progress = 0;  // 0..1 through the action's clip
};

class ModelPose {
 public:
  explicit ModelPose(std::shared_ptr<const Model> model);

  // The action an animator state stands for, from words in its name: "Howling" is a howl,
  // "Attack Paw Right" a right-paw attack, "Eating" eating, "Death"/"Dead" death, "Jump"/"InAir"/
  // "FreeFall" a jump, "Hit" a flinch; an attack naming no side is a pounce. Case does not matter.
  static PoseAction actionForState(std::string_view stateName);

  // Advances the gait and the blends by dt seconds (0 holds the pose). Cheap: the part frames are
  // composed on the next parts(), so a pose nobody reads costs nothing.
  void update(const PoseDrive& drive, float dt);

  const std::shared_ptr<const Model>& model() const { return model_; }
  // Each part's frame in model space, in part order; composed here when the pose moved.
  const std::vector<glm::mat4>& parts() const;
  // False for models without posed roles (rocks, trees, blocks): their frames stay at rest.
  bool animated() const { return animated_; }
  float weight(PoseAction action) const { return weights_[std::size_t(action)]; }
  float gaitPhase() const { return phase_; }
  // The action with the largest weight (None when only the gait shows).
  PoseAction dominantAction() const;

 private:
  struct Bends;
  float w(PoseAction a) const;
  float p(PoseAction a) const;
  void compose() const;
  Bends gaitBends() const;
  void addHowl(Bends& b) const;
  void addStrikes(Bends& b) const;
  void addEating(Bends& b) const;
  void addHitAndJump(Bends& b) const;
  void addDeath(Bends& b) const;
  void assignDeltas(const Bends& b) const;
  glm::mat4 rootFrame() const;
  void chainFrames(const glm::mat4& root) const;

  struct Deltas {
    glm::vec3 angles{0};  // pitch (x), yaw (y), roll (z) in degrees, about the pivot in the parent's frame
    glm::vec3 offset{0};
  };

  std::shared_ptr<const Model> model_;
  // Composed lazily by parts(), hence mutable.
  mutable std::vector<glm::mat4> parts_;
  mutable std::vector<Deltas> deltas_;  // scratch, kept so a steady frame allocates nothing
  std::array<float, std::size_t(PoseAction::Count)> weights_{};
  std::array<float, std::size_t(PoseAction::Count)> progress_{};
  float phase_ = 0;   // radians of the stride cycle
  float stride_ = 0;  // smoothed amount of gait, 0 standing to 1 moving
  float run_ = 0;     // smoothed share of the running gait
  float clock_ = 0;   // seconds, for breathing and chewing
  float bodyHeight_ = 0;
  float halfWidth_ = 0;
  bool animated_ = false;
  mutable bool dirty_ = false;
};

}  // namespace prowl
