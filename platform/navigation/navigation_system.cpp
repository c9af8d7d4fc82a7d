#include "platform/navigation/navigation_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"
#include "platform/navigation/detour_internal.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace lw {

namespace {

// Closer than this to the end of its path an agent has arrived even with no stopping distance:
// the crowd slows agents down towards the end and would otherwise creep forever.
constexpr float kArrivalTolerance = 0.05f;
// A destination that moves less than this is followed by sliding the end of the current path
// instead of searching again, which keeps re-targeting every frame cheap.
constexpr float kRetargetSlide = 1.f;
constexpr int kInitialCapacity = 64;

// Whether an agent `distance` from the end of its path has arrived. Avoidance keeps agents a
// radius away from the surface's edge, and path ends often lie on one (every partial path does),
// so an agent that has come to a halt within its radius of the end counts as arrived too.
bool arrivedAt(const NavMeshAgent& agent, float distance, Vec3 velocity) {
    const float within = std::max(agent.stoppingDistance(), kArrivalTolerance);
    if (distance <= within) return true;
    return distance <= within + agent.radius() &&
           glm::length(velocity) <= 0.1f * std::max(agent.speed(), 0.1f);
}

bool pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 toVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

// The surface point nearest `point` within `extents`, as Detour's nearest-polygon search gives it,
// looked for in a small box first. Most points asked about lie on the surface or just above it,
// and the small box holds far fewer polygons than the search box. A polygon outside the small
// box is more than `across` away sideways or more than `above` away up or down, where Detour
// discounts the step height for a point over a polygon; a polygon found in the small box closer
// than all of that is the one the whole box gives (the small box's polygons come in the same
// order, so ties go the same way too). Otherwise the whole box is searched.
bool nearestPolygon(const dtNavMeshQuery& query, const Vec3& point, const Vec3& extents,
                    float climb, const dtQueryFilter* filter, dtPolyRef& ref, Vec3& nearest) {
    constexpr float kAcross = 0.5f;
    constexpr float kAbove = 1.f;
    const Vec3 small = glm::min(extents, Vec3(kAcross, climb + kAbove, kAcross));
    const float bound = std::min(std::min(small.x, small.z), small.y - climb);
    if (bound > 0.f) {
        ref = 0;
        bool over = false;
        if (dtStatusSucceed(
                query.findNearestPoly(ptr(point), ptr(small), filter, &ref, ptr(nearest), &over)) &&
            ref) {
            // How Detour measured the polygon it found: the point it gives is the one on the
            // polygon nearest `point`, and whether `point` lies over it.
            const Vec3 diff = point - nearest;
            const float off = over ? std::max(0.f, std::abs(diff.y) - climb) : glm::length(diff);
            // A little short of the bound: rounding must not decide.
            if (off < 0.9f * bound) return true;
        }
    }
    ref = 0;
    return dtStatusSucceed(
               query.findNearestPoly(ptr(point), ptr(extents), filter, &ref, ptr(nearest))) &&
           ref;
}

}  // namespace

struct NavigationSystem::Crowd {
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;  // placement and re-targeting; the crowd keeps its own
    int capacity = 0;
    ~Crowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    const dtQueryFilter* filter() const { return crowd->getFilter(0); }
};

NavigationSystem::NavigationSystem(World& world) : m_world(world) {}

NavigationSystem::~NavigationSystem() {
    // Agents still listed outlive the service only during world teardown; forget them.
    for (NavMeshAgent* a : m_agents) {
        a->m_crowdIndex = -1;
        a->m_system = nullptr;
    }
}

void NavigationSystem::setNavMesh(std::shared_ptr<NavMesh> mesh) {
    for (NavMeshAgent* a : m_agents) {
        a->m_crowdIndex = -1;
        a->m_snappedRef = 0;
        a->m_hasDestination = false;
        a->m_arrived = false;
        a->m_placementTried = false;
        a->m_velocity = Vec3(0.f);
    }
    m_crowd.reset();
    m_mesh = std::move(mesh);
    if (m_mesh) {
        int capacity = kInitialCapacity;
        while (capacity < static_cast<int>(m_agents.size())) capacity *= 2;
        rebuildCrowd(capacity);
    }
}

void NavigationSystem::sceneUnloaded() {
    setNavMesh(nullptr);
}

std::optional<Vec3> NavigationSystem::nearestPoint(Vec3 point, float maxDistance) const {
    if (!m_mesh) return std::nullopt;
    return m_mesh->nearestPoint(point, maxDistance);
}

std::optional<NavPath> NavigationSystem::findPath(Vec3 from, Vec3 to) const {
    if (!m_mesh) return std::nullopt;
    return m_mesh->findPath(from, to);
}

std::optional<Vec3> NavigationSystem::randomPointAround(Vec3 centre, float radius) const {
    if (!m_mesh) return std::nullopt;
    return m_mesh->randomPointAround(centre, radius, m_world.random());
}

// ---- the crowd ----

void NavigationSystem::rebuildCrowd(int capacity) {
    // Agents keep their spot and their destination across a rebuild.
    struct Kept {
        NavMeshAgent* agent;
        Vec3 position;
        bool hadDestination;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* a : m_agents) {
        if (a->m_crowdIndex < 0) continue;
        kept.push_back(
            {a, toVec3(m_crowd->crowd->getAgent(a->m_crowdIndex)->npos), a->m_hasDestination});
        a->m_crowdIndex = -1;
    }

    m_crowd = std::make_unique<Crowd>();
    m_crowd->capacity = capacity;
    m_crowd->crowd = dtAllocCrowd();
    m_crowd->query = dtAllocNavMeshQuery();
    dtNavMesh* mesh = m_mesh->m_detour->mesh;
    const float maxRadius = std::max(1.f, m_mesh->settings().agentRadius * 2.f);
    if (!m_crowd->crowd || !m_crowd->query || !m_crowd->crowd->init(capacity, maxRadius, mesh) ||
        dtStatusFailed(m_crowd->query->init(mesh, 2048))) {
        log::error("navigation: cannot make room for ", capacity, " agents");
        m_crowd.reset();
        return;
    }
    m_crowd->crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);

    // Avoidance presets, from cheapest to best; ObstacleAvoidance::Low maps to slot 0.
    struct Preset {
        unsigned char divs, rings, depth;
    };
    const Preset presets[] = {{5, 2, 1}, {5, 2, 2}, {7, 3, 3}};
    for (int i = 0; i < 3; ++i) {
        dtObstacleAvoidanceParams p = *m_crowd->crowd->getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i].divs;
        p.adaptiveRings = presets[i].rings;
        p.adaptiveDepth = presets[i].depth;
        m_crowd->crowd->setObstacleAvoidanceParams(i, &p);
    }

    if (kept.empty()) {
        for (NavMeshAgent* a : m_agents) {
            const Vec3 at = a->transform().position() - Vec3(0.f, a->m_baseOffset, 0.f);
            placeAgent(*a, at);
        }
        return;
    }
    for (const Kept& k : kept) {
        if (placeAgent(*k.agent, k.position) && k.hadDestination) {
            requestDestination(*k.agent, k.agent->m_destination);
        }
    }
}

namespace {

dtCrowdAgentParams parametersOf(const NavMeshAgent& agent, void* user) {
    dtCrowdAgentParams p{};
    p.radius = agent.radius();
    p.height = agent.height();
    p.maxAcceleration = agent.acceleration();
    p.maxSpeed = agent.isStopped() ? 0.f : agent.speed();
    p.collisionQueryRange = agent.radius() * 12.f;
    p.pathOptimizationRange = agent.radius() * 30.f;
    // No separation steering: it pushes from every neighbour in the query range and holds agents
    // short of goals near others. Avoidance and the crowd's collision pass keep them apart.
    p.separationWeight = 0.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (agent.obstacleAvoidance() != ObstacleAvoidance::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(
            static_cast<int>(agent.obstacleAvoidance()) - static_cast<int>(ObstacleAvoidance::Low));
    }
    p.queryFilterType = 0;
    p.userData = user;
    return p;
}

}  // namespace

bool NavigationSystem::placeAgent(NavMeshAgent& agent, Vec3 position) {
    agent.m_placementTried = true;
    agent.m_lastPlacement = position + Vec3(0.f, agent.m_baseOffset, 0.f);
    if (!m_crowd) return false;
    const Vec3 extents = m_mesh->searchExtents();
    dtPolyRef ref = 0;
    Vec3 onSurface;
    if (dtStatusFailed(m_crowd->query->findNearestPoly(ptr(position), ptr(extents),
                                                       m_crowd->filter(), &ref, ptr(onSurface))) ||
        !ref) {
        log::warn("navigation: agent ", agent.gameObject().name(), " at (", position.x, ", ",
                  position.y, ", ", position.z, ") is not on the navigation surface");
        return false;
    }
    const dtCrowdAgentParams params = parametersOf(agent, &agent);
    int index = m_crowd->crowd->addAgent(ptr(onSurface), &params);
    if (index < 0) {
        rebuildCrowd(m_crowd->capacity * 2);
        if (!m_crowd) return false;
        index = m_crowd->crowd->addAgent(ptr(onSurface), &params);
        if (index < 0) return false;
    }
    agent.m_crowdIndex = index;
    agent.m_parametersDirty = false;
    agent.m_velocity = Vec3(0.f);
    const Vec3 placed = onSurface + Vec3(0.f, agent.m_baseOffset, 0.f);
    agent.transform().setPosition(placed);
    agent.m_lastWritten = placed;
    return true;
}

void NavigationSystem::unplaceAgent(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0 && m_crowd) m_crowd->crowd->removeAgent(agent.m_crowdIndex);
    agent.m_crowdIndex = -1;
    agent.m_velocity = Vec3(0.f);
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
    m_agents.push_back(&agent);
    agent.m_system = this;
    agent.m_snappedRef = 0;  // the surface may have changed while the agent was away
    agent.m_hasDestination = false;
    agent.m_arrived = false;
    if (m_crowd)
        placeAgent(agent, agent.transform().position() - Vec3(0.f, agent.m_baseOffset, 0.f));
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
    unplaceAgent(agent);
    std::erase(m_agents, &agent);
    agent.m_system = nullptr;
    agent.m_hasDestination = false;
    agent.m_arrived = false;
}

void NavigationSystem::pushParameters(NavMeshAgent& agent) {
    agent.m_parametersDirty = false;
    if (agent.m_crowdIndex < 0 || !m_crowd) return;
    const dtCrowdAgentParams params = parametersOf(agent, &agent);
    m_crowd->crowd->updateAgentParameters(agent.m_crowdIndex, &params);
}

bool NavigationSystem::requestDestination(NavMeshAgent& agent, Vec3 destination) {
    if (agent.m_crowdIndex < 0 || !m_crowd) {
        log::warn("navigation: agent ", agent.gameObject().name(),
                  " is not on the navigation surface; destination ignored");
        return false;
    }
    const dtQueryFilter* filter = m_crowd->filter();
    // A chaser asks for the same point frame after frame while it walks straight; the surface
    // point it snaps to is the one found last time.
    dtPolyRef ref = 0;
    Vec3 target;
    if (agent.m_snappedRef != 0 && destination == agent.m_snappedFrom) {
        ref = static_cast<dtPolyRef>(agent.m_snappedRef);
        target = agent.m_snappedTo;
    } else {
        agent.m_snappedRef = 0;
        if (!nearestPolygon(*m_crowd->query, destination, m_mesh->searchExtents(),
                            m_mesh->settings().maxClimb, filter, ref, target)) {
            log::warn("navigation: destination (", destination.x, ", ", destination.y, ", ",
                      destination.z, ") of ", agent.gameObject().name(),
                      " is not on the navigation surface");
            return false;
        }
        agent.m_snappedFrom = destination;
        agent.m_snappedTo = target;
        agent.m_snappedRef = ref;
    }
    agent.m_destination = destination;
    dtCrowdAgent* ag = m_crowd->crowd->getEditableAgent(agent.m_crowdIndex);
    const Vec3 position = toVec3(ag->npos);

    // Already there: nothing to walk.
    if (arrivedAt(agent, glm::distance(position, target), toVec3(ag->vel))) {
        m_crowd->crowd->resetMoveTarget(agent.m_crowdIndex);
        agent.m_hasDestination = false;
        agent.m_arrived = true;
        agent.m_pathEnd = target;
        return true;
    }

    // A search under way is not restarted: a destination that moves every frame would otherwise
    // starve a long search forever. One not begun yet takes the new target; one in the path
    // queue is corrected once its path arrives.
    if (agent.m_hasDestination && pending(ag->targetState)) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING) {
            ag->targetRef = ref;
            dtVcopy(ag->targetPos, ptr(target));
        } else {
            agent.m_retarget = true;
        }
        return true;
    }

    if (agent.m_hasDestination && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        !ag->targetReplan && ag->corridor.getPathCount() > 0 &&
        glm::distance(toVec3(ag->targetPos), target) < kRetargetSlide) {
        if (ag->corridor.moveTargetPosition(ptr(target), m_crowd->query, filter) &&
            glm::distance(toVec3(ag->corridor.getTarget()), target) < 1e-2f) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            return true;
        }
    }
    if (!m_crowd->crowd->requestMoveTarget(agent.m_crowdIndex, ref, ptr(target))) return false;
    agent.m_retarget = false;
    agent.m_hasDestination = true;
    agent.m_arrived = false;
    return true;
}

void NavigationSystem::clearDestination(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0 && m_crowd) m_crowd->crowd->resetMoveTarget(agent.m_crowdIndex);
    agent.m_retarget = false;
    agent.m_hasDestination = false;
    agent.m_arrived = false;
}

float NavigationSystem::remainingDistance(const NavMeshAgent& agent) const {
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    if (agent.m_crowdIndex < 0 || !m_crowd) return agent.m_hasDestination ? kUnknown : 0.f;
    const dtCrowdAgent* ag = m_crowd->crowd->getAgent(agent.m_crowdIndex);
    const Vec3 position = toVec3(ag->npos);
    if (agent.m_arrived) return glm::distance(position, agent.m_pathEnd);
    if (!agent.m_hasDestination) return 0.f;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kUnknown;

    constexpr int kMaxCorners = 256;
    float corners[kMaxCorners * 3];
    int count = 0;
    m_crowd->query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                     ag->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                                     kMaxCorners);
    float total = 0.f;
    Vec3 previous = position;
    for (int i = 0; i < count; ++i) {
        const Vec3 c = toVec3(corners + i * 3);
        total += glm::distance(previous, c);
        previous = c;
    }
    if (count == kMaxCorners) total += glm::distance(previous, toVec3(ag->corridor.getTarget()));
    return total;
}

NavigationSystem::Target NavigationSystem::targetOf(const NavMeshAgent& agent) const {
    if (!agent.m_hasDestination) return Target::None;
    if (agent.m_crowdIndex < 0 || !m_crowd) return Target::Failed;
    const dtCrowdAgent* ag = m_crowd->crowd->getAgent(agent.m_crowdIndex);
    if (pending(ag->targetState)) return Target::Pending;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        return ag->partial ? Target::Partial : Target::Following;
    }
    return Target::Failed;
}

void NavigationSystem::halt(NavMeshAgent& agent) {
    agent.m_velocity = Vec3(0.f);
    if (agent.m_crowdIndex < 0 || !m_crowd) return;
    dtCrowdAgent* ag = m_crowd->crowd->getEditableAgent(agent.m_crowdIndex);
    dtVset(ag->vel, 0.f, 0.f, 0.f);
    dtVset(ag->dvel, 0.f, 0.f, 0.f);
    dtVset(ag->nvel, 0.f, 0.f, 0.f);
}

void NavigationSystem::stepAgents() {
    if (m_steppedFrame == m_world.frameCount()) return;
    m_steppedFrame = m_world.frameCount();
    if (!m_crowd) return;
    const float dt = m_world.deltaTime();
    if (!(dt > 0.f)) return;

    for (NavMeshAgent* a : m_agents) {
        const Vec3 at = a->transform().position();
        if (a->m_crowdIndex < 0) {
            // Off the surface: try again once something has moved it.
            if (!a->m_placementTried || glm::distance(at, a->m_lastPlacement) > 1e-3f) {
                placeAgent(*a, at - Vec3(0.f, a->m_baseOffset, 0.f));
            }
            continue;
        }
        if (glm::distance(at, a->m_lastWritten) > 1e-3f) {
            // Moved by someone else since the last step: follow, as a warp would.
            const bool hadDestination = a->m_hasDestination;
            unplaceAgent(*a);
            if (placeAgent(*a, at - Vec3(0.f, a->m_baseOffset, 0.f)) && hadDestination) {
                requestDestination(*a, a->m_destination);
            }
        }
        if (a->m_parametersDirty) pushParameters(*a);
    }

    m_crowd->crowd->update(dt, nullptr);

    for (NavMeshAgent* a : m_agents) {
        if (a->m_crowdIndex < 0) continue;
        const dtCrowdAgent* ag = m_crowd->crowd->getAgent(a->m_crowdIndex);
        const Vec3 position = toVec3(ag->npos) + Vec3(0.f, a->m_baseOffset, 0.f);
        Transform& t = a->transform();
        t.setPosition(position);
        a->m_lastWritten = position;
        a->m_velocity = toVec3(ag->vel);

        const Vec2 flat(a->m_velocity.x, a->m_velocity.z);
        if (a->m_updateRotation && glm::dot(flat, flat) > 1e-4f) {
            const Vec3 f = t.forward();
            const float current = glm::degrees(std::atan2(f.x, f.z));
            const float wanted = glm::degrees(std::atan2(flat.x, flat.y));
            const float turn = wrapAngle180(wanted - current);
            const float most = a->m_angularSpeed * dt;
            const float yaw = current + std::clamp(turn, -most, most);
            t.setRotation(angleAxis(yaw, kUp));
        }

        if (a->m_retarget && a->m_hasDestination && !pending(ag->targetState)) {
            a->m_retarget = false;
            requestDestination(*a, a->m_destination);
        }
        if (!a->m_hasDestination || ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        // The corners in sight usually tell; the whole path is measured only when they run out
        // close by.
        const float lookAhead = std::max(a->m_stoppingDistance, kArrivalTolerance) + a->m_radius;
        const bool endInSight =
            ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        float ahead = 0.f;
        Vec3 previous = toVec3(ag->npos);
        for (int i = 0; i < ag->ncorners && ahead <= lookAhead; ++i) {
            const Vec3 c = toVec3(ag->cornerVerts + i * 3);
            ahead += glm::distance(previous, c);
            previous = c;
        }
        if (ahead > lookAhead) continue;
        if (!endInSight) ahead = remainingDistance(*a);
        if (!arrivedAt(*a, ahead, a->m_velocity)) continue;
        a->m_pathEnd = toVec3(ag->corridor.getTarget());
        m_crowd->crowd->resetMoveTarget(a->m_crowdIndex);
        a->m_hasDestination = false;
        a->m_arrived = true;
    }
}

}  // namespace lw
