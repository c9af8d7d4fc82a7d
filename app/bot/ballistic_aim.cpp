/*
 * Flies a prepared bullet step by step and searches for the line of sight that makes it meet a
 * target. solveAim() lays a sight line on a guessed point, followShot() flies it and finds where
 * it passes the target, and the miss corrects the guess. Paths grow lazily through advance(), so a
 * search flies each bullet no further than the target's plane. Positions are in metres and times
 * in seconds since the shot.
 */
#include "app/bot/ballistic_aim.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace lw::bot {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr int kAimIterations = 12;
constexpr double kAimConverged = 1e-4;  // m

}  // namespace

// Crossing world up with the line gives the right-hand side, and crossing the line with that gives
// an up without roll: looking along +Z yields right +X and up +Y. A line straight up or down has
// no such side, so +X stands in. The forward vector must not have zero length.
glm::dvec3 uprightUp(const glm::dvec3& forward) {
    const glm::dvec3 f = glm::normalize(forward);
    glm::dvec3 right = glm::cross(glm::dvec3(0.0, 1.0, 0.0), f);
    if (glm::length(right) < 1e-9) right = glm::dvec3(1.0, 0.0, 0.0);  // straight up or down
    return glm::normalize(glm::cross(f, glm::normalize(right)));
}

SightLine uprightSight(const glm::dvec3& eye, const glm::dvec3& forward) {
    const glm::dvec3 f = glm::normalize(forward);
    return {eye, f, uprightUp(f)};
}

// Forward and up are unit vectors at right angles, so the cosine and sine mix is again of unit
// length and tilts the bore up by the bore angle.
ballistics::BulletState launchState(const ballistics::PreparedBullet& bullet,
                                    const SightLine& sight, double sightHeight) {
    const double bore = bullet.boreAngle;
    const glm::dvec3 direction = sight.forward * std::cos(bore) + sight.up * std::sin(bore);
    return bullet.model.launch(sight.eye - sight.up * sightHeight, direction);
}

ShotPath::ShotPath(const ballistics::FlightModel& model, const ballistics::BulletState& muzzle,
                   const FlightSettings& settings)
    : m_model(&model),
      m_state(muzzle),
      m_step(settings.physicsStep),
      m_maxRange(settings.maxRange),
      m_lifetime(settings.lifetime),
      m_finished(false) {
    points.push_back(muzzle.position);
    times.push_back(muzzle.time);
}

// The limits are tested before the step, so the last point may lie up to one step beyond them.
// Once finished, a path stays finished and keeps its points; a default path starts out finished
// and never touches its null model.
bool ShotPath::advance() {
    if (m_finished) return false;
    if (!(m_travelled < m_maxRange && m_state.time < m_lifetime)) {
        m_finished = true;
        return false;
    }
    const glm::dvec3 from = m_state.position;
    m_model->step(m_state, m_step);
    const double length = glm::length(m_state.position - from);
    if (!(length > 0.0)) {  // stopped: the service gives such a bullet up as well
        m_finished = true;
        return false;
    }
    m_travelled += length;
    points.push_back(m_state.position);
    times.push_back(m_state.time);
    return true;
}

ShotPath startFlight(const ballistics::PreparedBullet& bullet, const SightLine& sight,
                     const FlightSettings& settings) {
    // The empty path returned here has no points, so crossingAt() finds nothing on it and the
    // callers report no solution.
    if (!bullet.valid() || !(settings.physicsStep > 0.0)) return {};
    return ShotPath(bullet.model, launchState(bullet, sight, settings.sightHeight), settings);
}

ShotPath fly(const ballistics::PreparedBullet& bullet, const SightLine& sight,
             const FlightSettings& settings) {
    ShotPath path = startFlight(bullet, sight, settings);
    path.flyAll();
    return path;
}

std::optional<Crossing> crossingAt(ShotPath& path, const glm::dvec3& eye, const glm::dvec3& point) {
    const glm::dvec3 line = point - eye;
    const double distance = glm::length(line);
    if (!(distance > 0.0)) return std::nullopt;
    const glm::dvec3 axis = line / distance;
    for (std::size_t i = 0; path.reach(i + 1); ++i) {
        const double a = glm::dot(path.points[i] - eye, axis) - distance;
        const double b = glm::dot(path.points[i + 1] - eye, axis) - distance;
        if (a <= 0.0 && b > 0.0) {
            // Linear share of the step at which the plane is met: with a = -3 m and b = 9 m it is
            // 3 / 12 = 0.25, applied to position and time alike.
            const double f = -a / (b - a);
            return Crossing{path.points[i] + (path.points[i + 1] - path.points[i]) * f,
                            path.times[i] + (path.times[i + 1] - path.times[i]) * f, i};
        }
    }
    return std::nullopt;
}

// Each pass moves the plane to where the target is at the last crossing time. The later passes
// reuse the points already flown and extend the path just when the plane has moved away.
std::optional<AimSolution> followShot(const ballistics::PreparedBullet& bullet,
                                      const SightLine& sight, const TargetMotion& target,
                                      const FlightSettings& settings) {
    AimSolution s;
    s.sight = sight;
    s.path = startFlight(bullet, sight, settings);
    // The crossing depends on when the target is there: two passes settle it for any target
    // slower than the bullet.
    glm::dvec3 where = target(0.0);
    for (int pass = 0; pass < 3; ++pass) {
        std::optional<Crossing> c = crossingAt(s.path, sight.eye, where);
        if (!c) return std::nullopt;
        s.crossing = *c;
        where = target(c->time);
    }
    s.target = where;
    s.miss = glm::length(s.crossing.position - where);
    return s;
}

std::optional<AimSolution> solveAim(const ballistics::PreparedBullet& bullet, const glm::dvec3& eye,
                                    const TargetMotion& target, const FlightSettings& settings,
                                    std::optional<glm::dvec3> hold) {
    // Aim at a point, see where the bullet passes, move the point by the miss: drop, drift and
    // lead change slowly with the aim, so this settles in a few flights.
    glm::dvec3 aimPoint = target(0.0) + hold.value_or(glm::dvec3(0.0));
    std::optional<AimSolution> best;
    for (int i = 0; i < kAimIterations; ++i) {
        const glm::dvec3 line = aimPoint - eye;
        if (!(glm::length(line) > 0.0)) return best;
        std::optional<AimSolution> s =
            followShot(bullet, uprightSight(eye, line), target, settings);
        if (!s) return best;
        s->aimedAt = aimPoint;
        // A bullet passing 0.3 m below the target raises the next aim point by 0.3 m. This and the
        // test below read the solution before it may be moved into best.
        aimPoint += s->target - s->crossing.position;
        const bool converged = s->miss < kAimConverged;
        if (!best || s->miss < best->miss) best = std::move(s);
        if (converged) break;
    }
    // After the last iteration the closest shot is returned even if it never converged, so callers
    // have to look at its miss.
    return best;
}

// The y component is negated to make down positive: (0, -1, 1) gives pitch 45, and (1, 0, 1) gives
// yaw 45.
Vec2 yawPitchOf(const glm::dvec3& direction) {
    const double horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    return {static_cast<float>(std::atan2(direction.x, direction.z) * kDegrees),
            static_cast<float>(std::atan2(-direction.y, horizontal) * kDegrees)};
}

// fmod leaves a value between -360 and 360, so one turn either way is enough: 10 - 350 = -340
// becomes 20, and -180 becomes 180.
float angleDifference(float a, float b) {
    float d = std::fmod(a - b, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

}  // namespace lw::bot
