#include "platform/ballistics/flight_model.h"

#include <algorithm>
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

namespace {

// Explicit RK4 follows a decay of rate lambda faithfully while h * lambda stays well below its
// stability limit of about 2.8. Drag growing with the square of the speed decays at
// lambda = 2 |a_drag| / |v_rel|; rifle bullets have h * lambda near 0.01 and keep their step.
constexpr double kFollowedStiffness = 0.25;
// A thousandth of the step is as short as a step gets; drag that needs shorter is beyond any gun.
constexpr double kShortestStepFraction = 1e-3;

}  // namespace

double FlightModel::followableStep(const glm::dvec3& velocity, const glm::dvec3& accel,
                                   double h) const {
    if (m_dragFactor == 0.0) return h;
    const double speed = glm::length(velocity - m_wind);
    const double drag = glm::length(accel - glm::dvec3(0.0, -kGravity, 0.0));
    const double stiffness = speed > 0.0 ? 2.0 * drag / speed * h : 0.0;
    if (!std::isfinite(stiffness)) return 0.0;
    if (stiffness <= kFollowedStiffness) return h;
    const double step = h * kFollowedStiffness / stiffness;
    return step >= h * kShortestStepFraction ? step : 0.0;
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

int FlightModel::substepsFor(double dt, double maxSubstep) const {
    if (!valid() || !(dt > 0.0) || !(maxSubstep > 0.0) || !std::isfinite(dt)) return 0;
    const double count = std::ceil(dt / maxSubstep);
    // A step this long is a caller's mistake (a time in milliseconds, say), not a flight.
    if (count > 1.0e5) {
        log::warn("ballistics: step of ", dt, " s in substeps of ", maxSubstep, " s refused");
        return 0;
    }
    return count < 1.0 ? 1 : static_cast<int>(count);
}

void FlightModel::step(BulletState& state, double dt, double maxSubstep) const {
    const int substeps = substepsFor(dt, maxSubstep);
    if (substeps == 0) return;
    const double h = dt / substeps;
    const double start = state.time;
    for (int i = 0; i < substeps; ++i) advance(state, acceleration(state.velocity), h);
    state.time = start + dt;  // no drift from summing the substeps
}

void FlightModel::step(std::span<BulletState> states, double dt, double maxSubstep) const {
    const int substeps = substepsFor(dt, maxSubstep);
    if (substeps == 0) return;
    const double h = dt / substeps;
    constexpr std::size_t kBatch = 8;
    for (std::size_t first = 0; first < states.size(); first += kBatch) {
        const std::span<BulletState> batch =
            states.subspan(first, std::min(kBatch, states.size() - first));
        const std::size_t n = batch.size();
        glm::dvec3 v1[kBatch], a[kBatch], vSum[kBatch], aSum[kBatch];
        for (int sub = 0; sub < substeps; ++sub) {
            for (std::size_t i = 0; i < n; ++i) {
                v1[i] = batch[i].velocity;
                a[i] = acceleration(v1[i]);
                vSum[i] = v1[i];
                aSum[i] = a[i];
            }
            // Stages 2 and 3 at the half step, stage 4 at the full step: RK4 as in advance().
            struct Stage {
                double at, weight;
            };
            for (const Stage stage : {Stage{0.5, 2.0}, Stage{0.5, 2.0}, Stage{1.0, 1.0}}) {
                for (std::size_t i = 0; i < n; ++i) {
                    const glm::dvec3 v = v1[i] + (stage.at * h) * a[i];
                    a[i] = acceleration(v);
                    vSum[i] += stage.weight * v;
                    aSum[i] += stage.weight * a[i];
                }
            }
            for (std::size_t i = 0; i < n; ++i) {
                batch[i].position += (h / 6.0) * vSum[i];
                batch[i].velocity += (h / 6.0) * aSum[i];
            }
        }
        for (BulletState& s : batch) s.time += dt;
    }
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
