// What a tween moves: reads its start from the target, writes the value at an eased fraction.
// One implementation per kind of value (numbers, vectors, texts) lives beside the tween system.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "packages/tween/TextScrambler.h"

namespace prowl {

class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  // Takes the target's current value as the start (not called when a start was given).
  virtual void capture() = 0;
  // Writes the value at eased fraction `t` (0 start, 1 end; may overshoot either way).
  virtual void apply(float t, bool snapping, const TextScrambler::RandomIndex& random) = 0;
  // An explicit start; false when the track holds another kind of value.
  virtual bool setFrom(float) { return false; }
  virtual bool setFrom(glm::vec3) { return false; }
  virtual bool setFrom(const std::string&) { return false; }
};

}  // namespace prowl
