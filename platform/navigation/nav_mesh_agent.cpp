/*
 * Holds one character's walking settings and destination flags, and leaves path search and
 * movement to the navigation system, which sets itself as m_system on enabling and clears it on
 * disabling. Most setters only store a value and mark the parameters dirty, and the next frame
 * step passes them to the crowd. Path queries ask the system afresh on each call, so without one
 * they return fixed answers.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/navigation/navigation_system.h"

namespace lw {

namespace {

// Returns -1 for a refused value, which callers detect with a sign test. NaN must stop here: it
// differs from everything, itself included.
float nonNegative(float value, const char* what) {
    if (std::isfinite(value) && value >= 0.f) return value;
    log::warn("navigation: agent ", what, " ", value, " refused");
    return -1.f;
}

}  // namespace

void NavMeshAgent::setSpeed(float speed) {
    if (float v = nonNegative(speed, "speed"); v >= 0.f && v != m_speed) {
        m_speed = v;
        m_parametersDirty = true;
    }
}

void NavMeshAgent::setAcceleration(float acceleration) {
    if (float v = nonNegative(acceleration, "acceleration"); v >= 0.f && v != m_acceleration) {
        m_acceleration = v;
        m_parametersDirty = true;
    }
}

void NavMeshAgent::setRadius(float radius) {
    if (float v = nonNegative(radius, "radius"); v >= 0.f && v != m_radius) {
        m_radius = v;
        m_parametersDirty = true;
    }
}

void NavMeshAgent::setHeight(float height) {
    // Zero is dropped here without a log line, since nonNegative accepts it.
    if (float v = nonNegative(height, "height"); v > 0.f && v != m_height) {
        m_height = v;
        m_parametersDirty = true;
    }
}

void NavMeshAgent::setObstacleAvoidance(ObstacleAvoidance quality) {
    if (quality == m_avoidance) return;
    m_avoidance = quality;
    m_parametersDirty = true;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    if (stopped == m_isStopped) return;
    m_isStopped = stopped;
    m_parametersDirty = true;
    // Stopping can't wait for the next step: the push sets the crowd's top speed to 0 and halt
    // clears its velocities. Resuming does wait.
    if (stopped && m_system) {
        m_system->pushParameters(*this);
        m_system->halt(*this);
    }
}

bool NavMeshAgent::setDestination(Vec3 target) {
    if (!m_system) {
        log::warn("navigation: agent ", gameObject().name(),
                  " is not enabled; destination ignored");
        return false;
    }
    return m_system->requestDestination(*this, target);
}

void NavMeshAgent::resetPath() {
    if (m_system) m_system->clearDestination(*this);
}

bool NavMeshAgent::pathPending() const {
    return m_system && m_system->targetOf(*this) == NavigationSystem::Target::Pending;
}

bool NavMeshAgent::hasPath() const {
    if (!m_system) return false;
    const auto t = m_system->targetOf(*this);
    return t == NavigationSystem::Target::Following || t == NavigationSystem::Target::Partial;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    if (!m_system) return NavPathStatus::Complete;
    switch (m_system->targetOf(*this)) {
        case NavigationSystem::Target::Partial:
            return NavPathStatus::Partial;
        case NavigationSystem::Target::Failed:
            return NavPathStatus::Invalid;
        // A pending search also lands here, so Complete means little until pathPending() is false.
        default:
            return NavPathStatus::Complete;
    }
}

float NavMeshAgent::remainingDistance() const {
    return m_system ? m_system->remainingDistance(*this) : 0.f;
}

bool NavMeshAgent::warp(Vec3 position) {
    if (!m_system) return false;
    // Saved before the flag is cleared; if placement fails, the agent is left off the surface with
    // no destination.
    const bool hadDestination = m_hasDestination;
    m_system->unplaceAgent(*this);
    m_hasDestination = false;
    m_arrived = false;
    if (!m_system->placeAgent(*this, position)) return false;
    if (hadDestination) m_system->requestDestination(*this, m_destination);
    return true;
}

void NavMeshAgent::onEnable() {
    world().system<NavigationSystem>().addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (m_system) m_system->removeAgent(*this);
}

void NavMeshAgent::update() {
    // The first enabled agent to update in a frame steps them all; later calls that frame return
    // at once.
    if (m_system) m_system->stepAgents();
}

}  // namespace lw
