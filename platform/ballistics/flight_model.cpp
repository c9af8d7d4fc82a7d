#include "platform/ballistics/flight_model.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "platform/engine/log.h"

namespace lw::ballistics {

FlightModel::FlightModel() : m_problem("no bullet prepared") {}

FlightModel::FlightModel(const BulletProperties& bullet, const Atmosphere& air, Drag drag)
    : m_bullet(bullet), m_air(air) {
    m_problem = bulletProblem(bullet);
    if (m_problem.empty()) m_problem = atmosphereProblem(air);
    if (!m_problem.empty()) {
        log::warn("ballistics: cannot prepare the bullet: ", m_problem);
        return;
    }
    m_curve = &dragCurve(bullet.model);
    m_wind = glm::dvec3(air.wind);
    m_density = lw::ballistics::airDensity(air);
    m_soundSpeed = lw::ballistics::speedOfSound(air);
    m_inverseSoundSpeed = 1.0 / m_soundSpeed;
    if (drag == Drag::Standard) {
        m_dragFactor = std::numbers::pi / 8.0 * m_density /
                       (static_cast<double>(bullet.ballisticCoefficient) * kBcToKgPerM2);
    }
}

glm::dvec3 FlightModel::acceleration(const glm::dvec3& velocity) const {
    const glm::dvec3 gravity(0.0, -kGravity, 0.0);
    if (m_dragFactor == 0.0) return gravity;
    const glm::dvec3 relative = velocity - m_wind;
    const double speed = glm::length(relative);
    const double cd = (*m_curve)(speed * m_inverseSoundSpeed);
    return gravity - (m_dragFactor * cd * speed) * relative;
}

void FlightModel::rk4Step(BulletState& state, glm::dvec3& accel, double h) const {
    advance(state, accel, h);
    accel = acceleration(state.velocity);
}

void FlightModel::advance(BulletState& state, const glm::dvec3& accel, double h) const {
    // The drag depends on the velocity only, so each stage needs one evaluation.
    const glm::dvec3 v1 = state.velocity;
    const glm::dvec3 v2 = v1 + (0.5 * h) * accel;
    const glm::dvec3 a2 = acceleration(v2);
    const glm::dvec3 v3 = v1 + (0.5 * h) * a2;
    const glm::dvec3 a3 = acceleration(v3);
    const glm::dvec3 v4 = v1 + h * a3;
    const glm::dvec3 a4 = acceleration(v4);
    state.position += (h / 6.0) * (v1 + 2.0 * v2 + 2.0 * v3 + v4);
    state.velocity += (h / 6.0) * (accel + 2.0 * a2 + 2.0 * a3 + a4);
    state.time += h;
}

void FlightModel::step(BulletState& state, double dt, double maxSubstep) const {
    if (!valid() || !(dt > 0.0) || !(maxSubstep > 0.0) || !std::isfinite(dt)) return;
    const double count = std::ceil(dt / maxSubstep);
    // A step this long is a caller's mistake (a time in milliseconds, say), not a flight.
    if (count > 1.0e5) {
        log::warn("ballistics: step of ", dt, " s in substeps of ", maxSubstep, " s refused");
        return;
    }
    const int substeps = count < 1.0 ? 1 : static_cast<int>(count);
    const double h = dt / substeps;
    const double start = state.time;
    for (int i = 0; i < substeps; ++i) advance(state, acceleration(state.velocity), h);
    state.time = start + dt;  // no drift from summing the substeps
}

BulletState FlightModel::launch(const glm::dvec3& position, const glm::dvec3& direction) const {
    BulletState state;
    state.position = position;
    const double length = glm::length(direction);
    if (length > 0.0) {
        state.velocity = direction * (static_cast<double>(m_bullet.muzzleVelocity) / length);
    }
    return state;
}

}  // namespace lw::ballistics
