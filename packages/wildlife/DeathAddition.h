// A step that the game adds to a hunted animal's death. Put behaviours implementing it on the
// animal's own object: when the agent dies, after its death event, it calls the enabled ones once
// each, in component order.
#pragma once

namespace prowl {

class WildAgent;

class DeathAddition {
 public:
  virtual ~DeathAddition() = default;

  virtual void onAgentDeath(WildAgent& agent) = 0;
};

}  // namespace prowl
