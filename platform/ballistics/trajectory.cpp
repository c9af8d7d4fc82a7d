#include "platform/ballistics/trajectory.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/log.h"

namespace lw::ballistics {

const char* trajectoryEndName(TrajectoryEnd end) {
    switch (end) {
        case TrajectoryEnd::Complete:
            return "complete";
        case TrajectoryEnd::TooSlow:
            return "too slow";
        case TrajectoryEnd::TooLong:
            return "too long";
        case TrajectoryEnd::Diverged:
            return "diverged";
        case TrajectoryEnd::ZeroOutOfReach:
            return "zero out of reach";
        case TrajectoryEnd::InvalidInput:
            return "invalid input";
    }
    return "?";
}

namespace {

constexpr double kMaxRows = 1.0e6;
constexpr double kMaxSteps = 1.0e7;
// Steps shortened for heavy drag come on top of the fixed ones; this many of them is a flight
// that cannot be followed.
constexpr long kMaxShortSteps = 1000000;

struct Knot {
    BulletState state;
    glm::dvec3 accel;
};

// Cubic Hermite on [0, 1] from values and time derivatives at both ends of a step of h seconds:
// fourth-order accurate, like the RK4 steps it fills in.
double hermite(double p0, double d0, double p1, double d1, double h, double u) {
    const double u2 = u * u, u3 = u2 * u;
    return (2.0 * u3 - 3.0 * u2 + 1.0) * p0 + (u3 - 2.0 * u2 + u) * h * d0 +
           (3.0 * u2 - 2.0 * u3) * p1 + (u3 - u2) * h * d1;
}

double hermiteSlope(double p0, double d0, double p1, double d1, double h, double u) {
    const double u2 = u * u;
    return (6.0 * u2 - 6.0 * u) * p0 + (3.0 * u2 - 4.0 * u + 1.0) * h * d0 +
           (6.0 * u - 6.0 * u2) * p1 + (3.0 * u2 - 2.0 * u) * h * d1;
}

// Fraction of the step at which the downrange coordinate reaches `z` (z0 <= z <= z1, both
// downrange velocities positive, so the cubic rises through the step).
double crossingFraction(double z0, double vz0, double z1, double vz1, double h, double z) {
    double u = std::clamp((z - z0) / (z1 - z0), 0.0, 1.0);
    for (int i = 0; i < 8; ++i) {
        const double slope = hermiteSlope(z0, vz0, z1, vz1, h, u);
        if (!(slope > 0.0)) break;
        const double du = (hermite(z0, vz0, z1, vz1, h, u) - z) / slope;
        u = std::clamp(u - du, 0.0, 1.0);
        if (std::abs(du) < 1e-15) break;
    }
    return u;
}

BulletState stateAt(const Knot& a, const Knot& b, double z) {
    const double h = b.state.time - a.state.time;
    const glm::dvec3 &p0 = a.state.position, &p1 = b.state.position;
    const glm::dvec3 &v0 = a.state.velocity, &v1 = b.state.velocity;
    const double u = crossingFraction(p0.z, v0.z, p1.z, v1.z, h, z);
    BulletState s;
    for (int i = 0; i < 3; ++i) {
        s.position[i] = hermite(p0[i], v0[i], p1[i], v1[i], h, u);
        s.velocity[i] = hermite(v0[i], a.accel[i], v1[i], b.accel[i], h, u);
    }
    s.position.z = z;
    s.time = a.state.time + u * h;
    return s;
}

std::string limitsProblem(const FlightLimits& limits) {
    if (!(limits.timeStep > 0.0) || !(limits.timeStep <= 0.05))
        return log::concat("timeStep must be in (0, 0.05] s (got ", limits.timeStep, ")");
    if (!std::isfinite(limits.minimumVelocity) || limits.minimumVelocity < 0.0)
        return log::concat("minimumVelocity must be zero or positive (got ", limits.minimumVelocity,
                           ")");
    if (!(limits.maximumTime > 0.0) || !std::isfinite(limits.maximumTime) ||
        limits.maximumTime / limits.timeStep > kMaxSteps)
        return log::concat("maximumTime must be positive and at most ", kMaxSteps,
                           " time steps (got ", limits.maximumTime, ")");
    return {};
}

std::string optionsProblem(const SolveOptions& options) {
    if (!(options.range > 0.0) || !std::isfinite(options.range))
        return log::concat("range must be positive (got ", options.range, ")");
    if (!(options.rangeStep > 0.0) || !std::isfinite(options.rangeStep))
        return log::concat("rangeStep must be positive (got ", options.rangeStep, ")");
    if (options.range / options.rangeStep > kMaxRows)
        return log::concat("rangeStep ", options.rangeStep, " gives more than ", kMaxRows,
                           " rows up to ", options.range);
    if (!std::isfinite(options.sightHeight))
        return log::concat("sightHeight must be finite (got ", options.sightHeight, ")");
    if (options.zeroRange && (!(*options.zeroRange > 0.0) || !std::isfinite(*options.zeroRange)))
        return log::concat("zeroRange must be positive (got ", *options.zeroRange, ")");
    return limitsProblem(options.limits);
}

bool finite(const Knot& k) {
    const auto all = [](const glm::dvec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    return all(k.state.position) && all(k.state.velocity) && all(k.accel);
}

// Flies from `start` in fixed steps (shorter where the drag is heavy), handing each step (before,
// after) to `onStep` until it returns false (Complete) or a limit ends the flight.
template <class OnStep>
TrajectoryEnd fly(const FlightModel& model, Knot current, const FlightLimits& limits,
                  OnStep&& onStep) {
    long shortSteps = 0;
    for (;;) {
        const glm::dvec3& v = current.state.velocity;
        if (glm::length(v) < limits.minimumVelocity || !(v.z > 0.0)) return TrajectoryEnd::TooSlow;
        if (current.state.time >= limits.maximumTime) return TrajectoryEnd::TooLong;
        const double h = model.followableStep(v, current.accel, limits.timeStep);
        if (!(h > 0.0) || (h < limits.timeStep && ++shortSteps > kMaxShortSteps))
            return TrajectoryEnd::Diverged;
        const Knot previous = current;
        model.rk4Step(current.state, current.accel, h);
        if (!finite(current)) return TrajectoryEnd::Diverged;
        if (!onStep(previous, current)) return TrajectoryEnd::Complete;
    }
}

Knot muzzleKnot(const FlightModel& model, double boreAngle) {
    const BulletState s =
        model.launch(glm::dvec3(0.0), glm::dvec3(0.0, std::sin(boreAngle), std::cos(boreAngle)));
    return {s, model.acceleration(s.velocity)};
}

// Height of the bullet at `range` for a bore slope `slope` (tangent of the bore angle). With
// `flight`, also the steps up to there.
std::optional<double> heightAt(const FlightModel& model, double slope, double range,
                               const FlightLimits& limits, std::vector<Knot>* flight) {
    std::optional<double> height;
    const Knot start = muzzleKnot(model, std::atan(slope));
    if (flight) flight->assign(1, start);
    fly(model, start, limits, [&](const Knot& a, const Knot& b) {
        if (flight) flight->push_back(b);
        if (b.state.position.z < range) return true;
        height = stateAt(a, b, range).position.y;
        return false;
    });
    return height;
}

// Zeroing, handing back in `flight` the steps of the zeroed shot up to the zero range: the
// table or curve that follows carries on from there instead of flying that stretch again.
std::optional<double> zero(const FlightModel& model, double zeroRange, double sightHeight,
                           const FlightLimits& limits, std::vector<Knot>* flight) {
    if (!model.valid() || !(zeroRange > 0.0) || !std::isfinite(zeroRange) ||
        !std::isfinite(sightHeight) || !limitsProblem(limits).empty())
        return std::nullopt;

    // Solved on the slope of the bore (tan of its angle): for direct fire the height at the zero
    // range grows almost exactly as slope x range, so the first guesses are close. A secant search
    // falls back to bisection once the answer is bracketed; 45 degrees is the limit of direct fire.
    constexpr double kMaxSlope = 1.0;
    constexpr double kTolerance = 1e-9;   // m
    double lo = sightHeight / zeroRange;  // aimed straight at the zero: gravity keeps it below
    std::optional<double> hi;
    double slope = lo, previousSlope = 0.0, previousMiss = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const auto height = heightAt(model, slope, zeroRange, limits, flight);
        if (!height) return std::nullopt;
        const double miss = *height - sightHeight;
        if (std::abs(miss) < kTolerance) return std::atan(slope);
        if (miss < 0.0) {
            if (slope >= kMaxSlope) return std::nullopt;
            lo = slope;
        } else {
            hi = slope;
        }
        double next = iteration == 0
                          ? slope - miss / zeroRange
                          : slope - miss * (slope - previousSlope) / (miss - previousMiss);
        if (hi) {
            if (!(next > lo && next < *hi)) next = 0.5 * (lo + *hi);
        } else if (!(next > lo) || !std::isfinite(next)) {
            next = std::min(kMaxSlope, 2.0 * lo + 1e-3);
        }
        previousSlope = slope;
        previousMiss = miss;
        slope = std::min(next, kMaxSlope);
    }
    return std::nullopt;
}

// Replays the steps already flown, then flies on from the last of them.
template <class OnStep>
TrajectoryEnd flyOn(const FlightModel& model, const std::vector<Knot>& flown,
                    const FlightLimits& limits, OnStep&& onStep) {
    for (std::size_t i = 1; i < flown.size(); ++i)
        if (!onStep(flown[i - 1], flown[i])) return TrajectoryEnd::Complete;
    return fly(model, flown.back(), limits, onStep);
}

}  // namespace

Trajectory solve(const BulletProperties& bullet, const Atmosphere& air,
                 const SolveOptions& options) {
    const FlightModel model(bullet, air);
    if (!model.valid()) {
        Trajectory result;
        result.problem = model.problem();
        return result;
    }
    return solve(model, options);
}

Trajectory solve(const FlightModel& model, const SolveOptions& options) {
    Trajectory result;
    result.problem = model.valid() ? optionsProblem(options) : model.problem();
    if (!result.problem.empty()) {
        log::warn("ballistics: cannot solve the trajectory: ", result.problem);
        return result;
    }

    std::vector<Knot> flown;
    if (options.zeroRange) {
        const auto angle =
            zero(model, *options.zeroRange, options.sightHeight, options.limits, &flown);
        if (!angle) {
            log::warn("ballistics: no bore angle zeroes the bullet at ", *options.zeroRange, " m");
            result.end = TrajectoryEnd::ZeroOutOfReach;
            return result;
        }
        result.boreAngle = *angle;
    } else {
        flown.push_back(muzzleKnot(model, 0.0));
    }

    // Rows from their index rather than by adding steps, so that 100 rows of 0.1 m end at 10 m.
    std::vector<double> rows;
    for (double i = 0.0;; i += 1.0) {
        const double range = i * options.rangeStep;
        if (!(range < options.range * (1.0 - 1e-12))) break;
        rows.push_back(range);
    }
    rows.push_back(options.range);
    result.points.reserve(rows.size());

    const double sightHeight = options.sightHeight;
    auto addRow = [&](double range, const BulletState& s) {
        const double speed = glm::length(s.velocity);
        result.points.push_back(
            {range, s.position.y - sightHeight, s.position.x, speed, s.time, model.energy(speed)});
    };

    addRow(0.0, flown.front().state);
    std::size_t next = 1;
    BulletState last = flown.front().state;
    result.end = flyOn(model, flown, options.limits, [&](const Knot& a, const Knot& b) {
        last = b.state;
        while (next < rows.size() && b.state.position.z >= rows[next]) {
            addRow(rows[next], stateAt(a, b, rows[next]));
            ++next;
        }
        return next < rows.size();
    });
    result.lastRange = last.position.z;
    result.lastVelocity = glm::length(last.velocity);
    return result;
}

std::optional<double> zeroAngle(const FlightModel& model, double zeroRange, double sightHeight,
                                const FlightLimits& limits) {
    return zero(model, zeroRange, sightHeight, limits, nullptr);
}

DropCurve::DropCurve(const FlightModel& model, double zeroRange, double sightHeight,
                     double maxRange, const FlightLimits& limits) {
    if (!(maxRange > 0.0) || !std::isfinite(maxRange)) {
        log::warn("ballistics: drop curve range must be positive (got ", maxRange, ")");
        return;
    }
    std::vector<Knot> flown;
    const auto angle = zero(model, zeroRange, sightHeight, limits, &flown);
    if (!angle) {
        log::warn("ballistics: cannot zero the bullet at ", zeroRange, " m");
        return;
    }
    m_boreAngle = *angle;
    m_sightHeight = sightHeight;
    auto keep = [this](const BulletState& s) {
        m_samples.push_back({s.position.z, s.position.y, s.velocity.z, s.velocity.y, s.time});
    };
    keep(flown.front().state);
    flyOn(model, flown, limits, [&](const Knot&, const Knot& b) {
        keep(b.state);
        return b.state.position.z < maxRange;
    });
}

std::optional<double> DropCurve::dropAt(double range) const {
    if (m_samples.empty() || !(range >= 0.0) || range > m_samples.back().z) return std::nullopt;
    const auto it = std::lower_bound(m_samples.begin(), m_samples.end(), range,
                                     [](const Sample& s, double z) { return s.z < z; });
    if (it == m_samples.begin()) return it->y - m_sightHeight;
    const Sample& a = *(it - 1);
    const Sample& b = *it;
    const double h = b.t - a.t;
    const double u = crossingFraction(a.z, a.vz, b.z, b.vz, h, range);
    return hermite(a.y, a.vy, b.y, b.vy, h, u) - m_sightHeight;
}

}  // namespace lw::ballistics
