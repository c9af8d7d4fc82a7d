/*
 * Advances an object along a WaypointPath by distance rather than by position. Each update() turns
 * speed and game time into a step, advance() spends it waypoint by waypoint, and place() then
 * writes the transform from m_distance. reachEnd() applies the loop mode and reports whether
 * travel goes on. Event handlers may call back into the follower in the middle of a step, so the
 * calls that reposition, start, stop or turn it bump m_changes, which advance() watches.
 */
#include "platform/paths/path_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw {

namespace {

// Distances closer than this count as the same spot on the path.
constexpr float kSame = 1e-4f;
// Waypoints one frame may pass; guards against a path shrunk to nothing under a looping follower.
constexpr int kMostCrossings = 10000;

}  // namespace

// m_moving and m_pauseLeft are left as they are, so a pause carries over to the new path.
void PathFollower::setPath(WaypointPath* path) {
    ++m_changes;
    m_path = path;
    m_direction = 1;
    m_current = 0;
    m_distance = 0.f;
    m_arrived = false;
    place();
}

void PathFollower::startMoving() {
    WaypointPath* path = m_path.get();
    if (!path) {
        log::warn("path follower on ", gameObject().name(), ": no path to move along");
        return;
    }
    ++m_changes;
    // Only an arrived follower is rewound; one that was stopped midway keeps its distance.
    // Travelling in reverse, the rewind goes to the full length instead of 0.
    if (m_arrived) {
        m_arrived = false;
        if (m_direction > 0) {
            m_distance = 0.f;
            m_current = 0;
        } else {
            m_distance = path->length();
            m_current = path->closed() ? 0 : std::max(path->waypointCount() - 1, 0);
        }
        place();
    }
    m_moving = true;
    m_pauseLeft = 0.f;
}

void PathFollower::stopMoving() {
    ++m_changes;
    m_moving = false;
    m_pauseLeft = 0.f;
}

// Zero, negative and non-finite times all become infinity. m_changes stays as it is, because
// advance() tests isPaused() itself: a pause from a waypoint handler holds the follower at that
// waypoint.
void PathFollower::pause(float seconds) {
    if (!m_moving) return;
    m_pauseLeft = (std::isfinite(seconds) && seconds > 0.f)
                      ? seconds
                      : std::numeric_limits<float>::infinity();
}

void PathFollower::resume() {
    m_pauseLeft = 0.f;
}

// Clearing m_arrived keeps a later startMoving() from rewinding; the follower travels back from
// the end where it stands.
void PathFollower::reverse() {
    ++m_changes;
    m_direction = -m_direction;
    m_arrived = false;
    if (m_path) m_moving = true;
    place();
}

void PathFollower::goToWaypoint(int index) {
    WaypointPath* path = m_path.get();
    if (!path) {
        log::warn("path follower on ", gameObject().name(), ": no path to jump along");
        return;
    }
    const int count = path->waypointCount();
    if (index < 0 || index >= count) {
        log::warn("path follower on ", gameObject().name(), ": waypoint ", index,
                  " refused, the path has ", count);
        return;
    }
    ++m_changes;
    m_distance = path->waypointDistance(index);
    m_current = index;
    m_arrived = false;
    place();
}

// Zero is accepted and leaves the follower moving in state but not in place. A change made from a
// handler counts from the next update, since the current step is already measured.
void PathFollower::setSpeed(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0.f) {
        log::warn("path follower on ", gameObject().name(), ": speed ", metresPerSecond,
                  " refused (reverse() turns it around)");
        return;
    }
    m_speed = metresPerSecond;
}

void PathFollower::start() {
    if (m_moveOnStart && m_path) startMoving();
}

void PathFollower::update() {
    if (!m_moving || !m_path) return;
    float dt = World::current().deltaTime();
    if (!(dt > 0.f)) return;
    if (m_pauseLeft > 0.f) {
        // An infinite pause stays infinite after the subtraction, so it ends only through another
        // call. With 0.01 s left and a frame of 0.016 s, the remaining 0.006 s goes into movement.
        if (dt <= m_pauseLeft) {
            m_pauseLeft -= dt;
            return;
        }
        dt -= m_pauseLeft;  // the rest of the frame is spent moving
        m_pauseLeft = 0.f;
    }
    advance(m_speed * dt);
    place();
}

bool PathFollower::reachEnd() {
    WaypointPath& path = *m_path;
    const int count = path.waypointCount();
    switch (m_loop) {
        case PathLoop::Once:
            // Both flags are set before the event, so a handler that calls startMoving() finds
            // m_arrived set and begins a new run.
            m_moving = false;
            m_arrived = true;
            onPathEnd.invoke();
            return false;
        case PathLoop::Loop: {
            const bool open = !(path.closed() && count > 2);
            onPathEnd.invoke();
            // The handler may have switched paths, in which case the jump must not overwrite the
            // new position. A closed loop needs no jump: advance() wraps its distance.
            if (open && m_path.get() == &path) {
                // An open loop jumps back to where it began.
                m_distance = m_direction > 0 ? 0.f : path.length();
                m_current = m_direction > 0 ? 0 : count - 1;
                place();
                onWaypointReached.invoke(m_current);
            }
            return true;
        }
        case PathLoop::PingPong:
            // Turned before the event, so handlers already see the new direction. m_changes is not
            // bumped, and advance() spends the rest of the step going back.
            m_direction = -m_direction;
            onPathEnd.invoke();
            return true;
    }
    return false;
}

void PathFollower::advance(float step) {
    // If a handler moves the follower by hand, the rest of this step is dropped, because it was
    // measured from the old position.
    const std::uint64_t mark = m_changes;
    auto stillGoing = [&] { return unchangedSince(mark) && m_moving && !isPaused() && m_path; };
    for (int crossings = 0; step > 0.f && crossings < kMostCrossings; ++crossings) {
        WaypointPath& path = *m_path;
        const int count = path.waypointCount();
        const float length = path.length();
        const bool closed = path.closed() && count > 2;
        // The looping modes return without an event here; otherwise onPathEnd would be raised
        // every frame.
        if (count < 2 || length <= 0.f) {
            // Nowhere to go: a single point is its own end.
            if (m_loop == PathLoop::Once) reachEnd();
            return;
        }
        const int segments = closed ? count : count - 1;
        // On a loop the first waypoint is also the last. Crossing a waypoint sets the distance to
        // exactly its own, so plain comparisons tell which side of it the follower is.
        if (closed && m_direction > 0 && m_distance >= length) m_distance -= length;
        // On a closed square with sides of 10, going backwards from 0 becomes 40, and the next
        // waypoint is number 3 at 30.
        if (closed && m_direction < 0 && m_distance <= 0.f) m_distance += length;
        // The path can shrink between frames when its points move, leaving the stored distance
        // past its end.
        m_distance = std::clamp(m_distance, 0.f, length);

        // The strict comparisons skip the waypoint stood on and those coinciding with it. With
        // waypoints at 0, 5, 5 and 10, forward travel reports index 1 but not 2, and backward
        // travel 2 but not 1.
        int next = -1;
        if (m_direction > 0) {
            for (int k = 0; k <= segments; ++k) {
                if (path.waypointDistance(k) > m_distance) {
                    next = k;
                    break;
                }
            }
        } else {
            for (int k = segments; k >= 0; --k) {
                if (path.waypointDistance(k) < m_distance) {
                    next = k;
                    break;
                }
            }
        }
        if (next < 0) {
            // Already at the end of travel (an open path's far end).
            if (!reachEnd() || !stillGoing()) return;
            continue;
        }
        const float gap = std::abs(path.waypointDistance(next) - m_distance);
        // Ending within kSame short of a waypoint counts as reaching it; the step then drops to
        // zero or just below, which ends the loop. A step of 5 over a gap of 2 leaves 3 for the
        // next leg.
        if (step < gap - kSame) {
            m_distance += static_cast<float>(m_direction) * step;
            return;
        }
        step -= gap;
        m_distance = path.waypointDistance(next);
        m_current = next % count;
        // distance() and currentWaypoint() are already at this waypoint, but the transform still
        // lags until place() runs after the step.
        onWaypointReached.invoke(m_current);
        if (!stillGoing()) return;
        const bool atEnd = m_direction > 0 ? next == segments : next == 0;
        if (atEnd && (!reachEnd() || !stillGoing())) return;
    }
}

void PathFollower::place() {
    WaypointPath* path = m_path.get();
    if (!path) return;
    Transform& t = transform();
    t.setPosition(path->sample(m_distance).position);
    if (m_orientation == PathOrientation::None) return;
    // The direction about to be travelled, so a follower standing on a corner faces its next leg.
    const float d = static_cast<float>(m_direction);
    // At a corner, sample() gives the tangent of the segment after it, so reverse travel needs
    // this nudge of a millimetre to face the right leg. Tangents point towards growing distance,
    // hence the factor d.
    Vec3 heading = path->sample(m_distance + d * 1e-3f).tangent * d;
    if (m_orientation == PathOrientation::YawOnly) heading.y = 0.f;
    // A vertical leg leaves no heading under YawOnly; the last rotation is then kept.
    if (glm::dot(heading, heading) > 1e-10f) t.setRotation(lookRotation(heading));
}

}  // namespace lw
