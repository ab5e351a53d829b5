// DetourCrowd behind stable agent handles. Destination changes are applied at the next update,
// at most once per agent, and only when the target moved noticeably.
#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/nav/NavMeshImpl.h"

namespace prowl {
namespace {

// Keeps a table of agent records beside a DetourCrowd and links the two through slot numbers.
// Setters change the record and sometimes the crowd, while a new destination is only noted and
// reaches Detour in the next update. That update sends due targets, picks walking or braking
// speed, steps the crowd, then copies position and velocity back, so getters read the record and
// not the moving simulation. An agent may have a record but no slot, when it is disabled or no
// mesh is near. When slots run out, a crowd of twice the size replaces the old one.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kRetargetDistance = 0.1f;      // smaller target moves keep the current path
constexpr float kRetargetWhilePending = 1.0f;  // a path still being searched is only dropped for a real move
// Reaches 2 m sideways but 4 m up and down, so a target well above the floor can still find the
// ground below it.
constexpr float kDestinationReach[3] = {2.0f, 4.0f, 2.0f};  // half box searched around a destination
// Corner searches start with the short list and are repeated with the long one only if the end was
// not reached; the buffers are sized for the long one.
constexpr int kCornersFirst = 16;
constexpr int kCornersMost = 256;

struct Record {
  // Survives reuse of the record, unlike the other fields, so that old handles stop matching.
  std::uint32_t generation = 0;
  bool alive = false;
  NavAgentParams params;
  bool enabled = true;
  // -1 while the agent is outside the crowd; otherwise slotOwner[slot] holds this record's index,
  // and both must change together.
  int slot = -1;
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec3 destination{0.0f};  // as asked for
  bool hasTarget = false;       // a destination is in force (sent or about to be)
  glm::vec3 target{0.0f};       // the navigable point standing for the destination
  dtPolyRef targetRef = 0;
  glm::vec3 requested{0.0f};   // the target last sent to the crowd
  bool sent = false;           // `requested` is what the crowd is working on
  bool pathKnown = false;      // the crowd has produced a path for this agent since it was placed
  float appliedSpeed = -1.0f;  // the speed last given to the crowd (0 while braking at the stop)
  // Cleared by whatever moves the agent or changes its target; remainingOf fills the cached value
  // on demand.
  mutable bool remainingFresh = false;
  mutable float remaining = kInfinity;
};

// Clamps negative inputs to usable values and derives the ranges from the radius: 0.5 gives a
// collision range of 0.5 * 12 + 1 = 7 and a path optimization range of 0.5 * 30 + 5 = 20.
dtCrowdAgentParams detourParams(const NavAgentParams& p) {
  dtCrowdAgentParams d{};
  d.radius = std::max(0.0f, p.radius);
  d.height = std::max(0.01f, p.height);
  d.maxAcceleration = std::max(0.0f, p.acceleration);
  d.maxSpeed = std::max(0.0f, p.speed);
  d.collisionQueryRange = d.radius * 12.0f + 1.0f;
  d.pathOptimizationRange = d.radius * 30.0f + 5.0f;
  d.separationWeight = 2.0f;
  d.updateFlags =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Index 0 here and in queryFilterType refers to the entries that makeCrowd fills in, so every
  // crowd must be made there.
  d.obstacleAvoidanceType = 0;
  d.queryFilterType = 0;
  return d;
}

// Covers the whole time between a request and its full path; outside it the target is valid,
// failed, absent or driven by velocity.
bool pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavCrowd::Impl {
  std::shared_ptr<const NavMesh> mesh;
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  float maxRadius = 0.5f;
  // Grows but never shrinks, so an index stays valid for a handle's lifetime; removed entries wait
  // in freeRecords.
  std::vector<Record> records;
  std::vector<std::uint32_t> freeRecords;
  std::vector<int> slotOwner;  // crowd slot -> record index, -1 if free
  int occupied = 0;
  std::vector<float> cornerBuffer = std::vector<float>(kCornersMost * 3);
  std::vector<unsigned char> flagBuffer = std::vector<unsigned char>(kCornersMost);
  std::vector<dtPolyRef> polyBuffer = std::vector<dtPolyRef>(kCornersMost);

  // The body runs before the members are destroyed, so the mesh the crowd points to is still held
  // while the crowd is freed.
  ~Impl() { dtFreeCrowd(crowd); }

  dtNavMeshQuery& query() const { return *mesh->impl().query; }

  // Turns a handle into its record or throws, for a null handle, an unknown index, an older
  // generation or a removed agent. The reference lasts only until addAgent enlarges the vector.
  Record& rec(NavAgentId id) {
    if (!id || id.index >= records.size() || records[id.index].generation != id.generation || !records[id.index].alive)
      throw std::invalid_argument("navigation agent handle is stale");
    return records[id.index];
  }

  dtCrowd* makeCrowd(int cap) {
    dtCrowd* c = dtAllocCrowd();
    if (!c || !c->init(cap, maxRadius, mesh->impl().mesh)) {
      dtFreeCrowd(c);
      throw std::runtime_error("navigation crowd: cannot allocate room for " + std::to_string(cap) + " agents");
    }
    dtObstacleAvoidanceParams oa{};
    oa.velBias = 0.5f;
    oa.weightDesVel = 2.0f;
    oa.weightCurVel = 0.75f;
    oa.weightSide = 0.75f;
    oa.weightToi = 2.5f;
    oa.horizTime = 2.5f;
    oa.gridSize = 33;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    c->setObstacleAvoidanceParams(0, &oa);
    navAreaFilter(*c->getEditableFilter(0), kAllAreas);
    return c;
  }

  void init(int cap) {
    crowd = makeCrowd(cap);
    capacity = cap;
    slotOwner.assign(cap, -1);
  }

  // A bigger crowd with the same agents where they stand, moving as they moved.
  void grow() {
    // The new crowd is made before anything else changes, so if makeCrowd throws, the old one
    // stays in use.
    const int cap = capacity * 2;
    dtCrowd* next = makeCrowd(cap);
    std::vector<int> owners(cap, -1);
    for (int slot = 0; slot < capacity; ++slot) {
      const int owner = slotOwner[slot];
      if (owner < 0) continue;
      Record& r = records[owner];
      const dtCrowdAgent* old = crowd->getAgent(slot);
      // Copies the live parameters and not those in the record: an agent braking at its stop keeps
      // maxSpeed 0, which still agrees with appliedSpeed.
      const dtCrowdAgentParams p = old->params;
      const int idx = next->addAgent(old->npos, &p);
      // addAgent starts an agent at rest, so the velocity has to be copied afterwards.
      dtVcopy(next->getEditableAgent(idx)->vel, old->vel);
      owners[idx] = owner;
      r.slot = idx;
      // The corridor is not carried over, so the next update must send the target again. pathKnown
      // stays set, which keeps hasPath true in between.
      r.sent = false;  // asked again below
      r.remainingFresh = false;
    }
    dtFreeCrowd(crowd);
    crowd = next;
    capacity = cap;
    slotOwner = std::move(owners);
  }

  // With radius 0.5 and height 2 this is max(1, 1, 2) = 2 m; small agents still get 1 m.
  float placementDistance(const Record& r) const { return std::max({1.0f, 2.0f * r.params.radius, r.params.height}); }

  // Into the crowd at the navigable point near `at`; stays out (off the mesh) if there is none.
  bool place(std::uint32_t index, const glm::vec3& at) {
    Record& r = records[index];
    // Set before the search so that an agent left off the mesh still reports the place it was
    // given.
    r.position = at;
    r.velocity = glm::vec3(0.0f);
    const auto snapped = mesh->nearestPoint(at, placementDistance(r), kAllAreas);
    if (!snapped) return false;
    const dtCrowdAgentParams p = detourParams(r.params);
    int idx = crowd->addAgent(&snapped->x, &p);
    if (idx < 0) {
      // A negative index means the crowd is full. Growing replaces the crowd but not the records,
      // so r remains valid for the second try.
      grow();
      idx = crowd->addAgent(&snapped->x, &p);
    }
    if (idx < 0) return false;
    slotOwner[idx] = static_cast<int>(index);
    ++occupied;
    r.slot = idx;
    r.position = *snapped;
    r.appliedSpeed = p.maxSpeed;
    r.sent = false;
    r.pathKnown = false;
    r.remainingFresh = false;
    return true;
  }

  void unplace(Record& r) {
    if (r.slot < 0) return;
    const dtCrowdAgent* ag = crowd->getAgent(r.slot);
    // Read before removeAgent, while the slot still belongs to this agent; re-enabling later
    // starts from this position.
    r.position = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    crowd->removeAgent(r.slot);
    slotOwner[r.slot] = -1;
    --occupied;
    r.slot = -1;
    r.velocity = glm::vec3(0.0f);
    r.sent = false;
    r.pathKnown = false;
    r.remainingFresh = false;
  }

  // Distance along the corridor from the agent to the corridor's end, from fresh corners.
  float corridorLength(int slot) {
    dtCrowdAgent* ag = crowd->getEditableAgent(slot);
    dtQueryFilter filter;
    navAreaFilter(filter, kAllAreas);
    int n = ag->corridor.findCorners(cornerBuffer.data(), flagBuffer.data(), polyBuffer.data(), kCornersFirst, &query(),
                                     &filter);
    // Corners right at the agent are pruned, so a cut-off list can be shorter than asked for.
    if (n > 0 && !(flagBuffer[n - 1] & DT_STRAIGHTPATH_END))
      n = ag->corridor.findCorners(cornerBuffer.data(), flagBuffer.data(), polyBuffer.data(), kCornersMost, &query(),
                                   &filter);
    float length = 0.0f;
    const float* from = ag->npos;
    for (int i = 0; i < n; ++i) {
      length += dtVdist(from, &cornerBuffer[i * 3]);
      from = &cornerBuffer[i * 3];
    }
    if (n == 0 || !(flagBuffer[n - 1] & DT_STRAIGHTPATH_END)) length += dtVdist(from, ag->corridor.getTarget());
    return length;
  }

  // Returns infinity when there is no usable path, which also keeps update from braking, as
  // infinity is never within a stopping distance. The result is cached until the agent or its
  // target changes.
  float remainingOf(Record& r) {
    if (r.slot < 0 || !r.hasTarget) return kInfinity;
    if (r.remainingFresh) return r.remaining;
    const dtCrowdAgent* ag = crowd->getAgent(r.slot);
    float value = kInfinity;
    if (!r.sent) {
      // A new destination waits for the next update: until then the old path is the best guess.
      if (r.pathKnown) value = glm::distance(r.position, r.target);
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      value = corridorLength(r.slot);
    } else if (pending(ag->targetState) && r.pathKnown) {
      // The corridor holds a first stretch of the path; the rest is at least the straight line.
      value = corridorLength(r.slot) + dtVdist(ag->corridor.getTarget(), &r.requested.x);
    }
    r.remaining = value;
    r.remainingFresh = true;
    return value;
  }

  void request(Record& r) {
    // On refusal the record is left as it was, so the conditions that led here still hold and the
    // next update tries again.
    if (!crowd->requestMoveTarget(r.slot, r.targetRef, &r.target.x)) return;
    r.requested = r.target;
    r.sent = true;
    r.remainingFresh = false;
  }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, int initialCapacity) : impl_(std::make_unique<Impl>()) {
  if (!mesh) throw std::invalid_argument("navigation crowd needs a mesh");
  impl_->mesh = std::move(mesh);
  // Must be set, like the mesh, before init, because makeCrowd reads both.
  impl_->maxRadius = std::max(0.5f, impl_->mesh->config().agentRadius);
  // At least one slot, since grow doubles the capacity and doubling zero would give no room.
  impl_->init(std::max(1, initialCapacity));
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::addAgent(const glm::vec3& position, const NavAgentParams& params) {
  std::uint32_t index;
  if (!impl_->freeRecords.empty()) {
    index = impl_->freeRecords.back();
    impl_->freeRecords.pop_back();
  } else {
    index = static_cast<std::uint32_t>(impl_->records.size());
    impl_->records.emplace_back();
  }
  // Taken after emplace_back, which may move the records.
  Record& r = impl_->records[index];
  // A new record counts from 0 to 1, so its handle is not null. If index 3 is removed at
  // generation 1 and reused, the new handle is {3, 2} and {3, 1} no longer matches.
  const std::uint32_t generation = r.generation + 1;
  r = Record{};
  r.generation = generation;
  r.alive = true;
  r.params = params;
  // The result is not needed: without mesh nearby the agent still gets a handle and just has no
  // slot.
  impl_->place(index, position);
  return {index, generation};
}

void NavCrowd::removeAgent(NavAgentId id) {
  // A stale handle is ignored here, where most other calls throw; removing twice thus cannot put
  // an index on the free list twice.
  if (!contains(id)) return;
  Record& r = impl_->records[id.index];
  impl_->unplace(r);
  r.alive = false;
  impl_->freeRecords.push_back(id.index);
}

bool NavCrowd::contains(NavAgentId id) const {
  return id && id.index < impl_->records.size() && impl_->records[id.index].alive &&
         impl_->records[id.index].generation == id.generation;
}

const NavAgentParams& NavCrowd::params(NavAgentId id) const { return impl_->rec(id).params; }

void NavCrowd::setParams(NavAgentId id, const NavAgentParams& params) {
  Record& r = impl_->rec(id);
  r.params = params;
  if (r.slot < 0) return;
  const dtCrowdAgentParams p = detourParams(params);
  impl_->crowd->updateAgentParameters(r.slot, &p);
  // updateAgentParameters has overwritten a braking speed of 0 as well, so the record must follow;
  // the next update brakes again if the agent is still within its stopping distance.
  r.appliedSpeed = p.maxSpeed;
  // A lower speed takes effect at once, whatever the acceleration: no gliding on at the old speed.
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(r.slot);
  const float v = dtVlen(ag->vel);
  if (v > p.maxSpeed) {
    // Keeps the direction and scales the length: at 4 m/s with a new limit of 2, the factor is
    // 0.5.
    dtVscale(ag->vel, ag->vel, v > 0.0f ? p.maxSpeed / v : 0.0f);
    r.velocity = glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
  }
}

void NavCrowd::setEnabled(NavAgentId id, bool enabled) {
  Record& r = impl_->rec(id);
  if (r.enabled == enabled) return;
  r.enabled = enabled;
  r.hasTarget = false;
  if (enabled)
    impl_->place(id.index, r.position);
  else
    impl_->unplace(r);
}

bool NavCrowd::enabled(NavAgentId id) const { return impl_->rec(id).enabled; }
bool NavCrowd::isOnMesh(NavAgentId id) const { return impl_->rec(id).slot >= 0; }

bool NavCrowd::warp(NavAgentId id, const glm::vec3& position) {
  Record& r = impl_->rec(id);
  // Tested before moveTo touches anything, because moveTo would take the agent off the mesh on
  // failure.
  if (!impl_->mesh->nearestPoint(position, impl_->placementDistance(r))) return false;
  return moveTo(id, position);
}

bool NavCrowd::moveTo(NavAgentId id, const glm::vec3& position) {
  Record& r = impl_->rec(id);
  if (!r.enabled) {
    r.position = position;
    return impl_->mesh->nearestPoint(position, impl_->placementDistance(r)).has_value();
  }
  impl_->unplace(r);
  return impl_->place(id.index, position);  // the destination stays in force and is asked for again
}

// Snaps the target and stores it without calling the crowd, so several calls between two updates
// lead to at most one request, for the last target. The old destination is replaced only after the
// search succeeds.
bool NavCrowd::setDestination(NavAgentId id, const glm::vec3& target) {
  Record& r = impl_->rec(id);
  if (r.slot < 0) return false;
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  dtPolyRef ref = 0;
  glm::vec3 snapped{0.0f};
  const dtQueryFilter* filter = impl_->crowd->getFilter(0);
  if (dtStatusFailed(impl_->query().findNearestPoly(&target.x, kDestinationReach, filter, &ref, &snapped.x)) || !ref)
    return false;  // keep walking where it was going
  r.destination = target;
  r.hasTarget = true;
  r.target = snapped;
  r.targetRef = ref;
  r.remainingFresh = false;
  return true;
}

void NavCrowd::resetPath(NavAgentId id) {
  Record& r = impl_->rec(id);
  r.hasTarget = false;
  r.sent = false;
  r.pathKnown = false;
  r.remainingFresh = false;
  if (r.slot >= 0) impl_->crowd->resetMoveTarget(r.slot);
}

glm::vec3 NavCrowd::destination(NavAgentId id) const {
  const Record& r = impl_->rec(id);
  return r.hasTarget ? r.destination : r.position;
}

glm::vec3 NavCrowd::position(NavAgentId id) const { return impl_->rec(id).position; }
glm::vec3 NavCrowd::velocity(NavAgentId id) const { return impl_->rec(id).velocity; }
float NavCrowd::remainingDistance(NavAgentId id) const { return impl_->remainingOf(impl_->rec(id)); }

bool NavCrowd::hasPath(NavAgentId id) const {
  const Record& r = impl_->rec(id);
  if (r.slot < 0 || !r.hasTarget) return false;
  if (!r.sent) return r.pathKnown;
  const unsigned char state = impl_->crowd->getAgent(r.slot)->targetState;
  // While a newer search runs, a path known from before still counts, so hasPath and pathPending
  // can both be true.
  return state == DT_CROWDAGENT_TARGET_VALID || (pending(state) && r.pathKnown);
}

bool NavCrowd::pathPending(NavAgentId id) const {
  const Record& r = impl_->rec(id);
  if (r.slot < 0 || !r.hasTarget) return false;
  return !r.sent || glm::distance(r.target, r.requested) > kRetargetDistance ||
         pending(impl_->crowd->getAgent(r.slot)->targetState);
}

void NavCrowd::update(float deltaTime) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
  Impl& m = *impl_;
  for (int slot = 0; slot < m.capacity; ++slot) {
    const int owner = m.slotOwner[slot];
    if (owner < 0) continue;
    Record& r = m.records[owner];
    if (r.hasTarget) {
      const dtCrowdAgent* ag = m.crowd->getAgent(slot);
      // Measured from the target last sent, not from last frame's, so slow drift adds up: at 0.04
      // m a frame, the third frame reaches 0.12 and triggers a request.
      const float moved = glm::distance(r.target, r.requested);
      const bool searching = r.sent && (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
      if (!r.sent || moved > (searching ? kRetargetWhilePending : kRetargetDistance)) m.request(r);
    }
    // Stopping distance: brake (at the agent's own acceleration) once that close to the end.
    float speed = std::max(0.0f, r.params.speed);
    if (r.params.stoppingDistance > 0.0f && r.hasTarget && r.sent && m.remainingOf(r) <= r.params.stoppingDistance)
      speed = 0.0f;
    if (speed != r.appliedSpeed) {
      m.crowd->getEditableAgent(slot)->params.maxSpeed = speed;
      r.appliedSpeed = speed;
    }
  }
  m.crowd->update(deltaTime, nullptr);
  for (int slot = 0; slot < m.capacity; ++slot) {
    const int owner = m.slotOwner[slot];
    if (owner < 0) continue;
    Record& r = m.records[owner];
    const dtCrowdAgent* ag = m.crowd->getAgent(slot);
    r.position = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    r.velocity = glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    // The step has moved the agent, so lengths measured before it, such as for the braking test,
    // no longer hold.
    r.remainingFresh = false;
    if (r.sent && (ag->targetState == DT_CROWDAGENT_TARGET_VALID || pending(ag->targetState))) r.pathKnown = true;
  }
}

const NavMesh& NavCrowd::mesh() const { return *impl_->mesh; }
int NavCrowd::agentCount() const { return static_cast<int>(impl_->records.size() - impl_->freeRecords.size()); }
int NavCrowd::occupiedSlots() const { return impl_->occupied; }
int NavCrowd::capacity() const { return impl_->capacity; }

}  // namespace prowl
