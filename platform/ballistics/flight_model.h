#pragma once
// The equations of motion of a point-mass bullet, prepared once for a bullet in an atmosphere, and
// the state stepper the bullets in flight call every physics step.

#include <glm/vec3.hpp>
#include <span>
#include <string>

#include "platform/ballistics/atmosphere.h"
#include "platform/ballistics/bullet.h"
#include "platform/ballistics/drag_table.h"

namespace lw::ballistics {

inline constexpr double kGravity = 9.81;  // m/s², along -Y
// Longest integration step: about 1/200 of a 1000 m flight. Halving it moves the drop at 1000 m by
// well under a micrometre, and a 0.02 s physics step is two of them.
inline constexpr double kDefaultTimeStep = 0.01;

enum class Drag { Standard, None };

class FlightModel {
  public:
    // An empty model: not valid, steps nothing.
    FlightModel();
    // Logs and stays invalid when the bullet or the air makes no sense.
    FlightModel(const BulletProperties& bullet, const Atmosphere& air = {},
                Drag drag = Drag::Standard);

    bool valid() const { return m_problem.empty(); }
    // Why the model is not valid; empty when it is.
    const std::string& problem() const { return m_problem; }

    const BulletProperties& bullet() const { return m_bullet; }
    const Atmosphere& atmosphere() const { return m_air; }
    double airDensity() const { return m_density; }
    double speedOfSound() const { return m_soundSpeed; }

    // Gravity plus drag on the velocity relative to the air:
    // a = g - (pi/8) rho |v_r| Cd(M) v_r / BC, with BC in kg/m². The reference projectile's Cd is
    // taken on its cross-section pi d²/4, which is where pi/8 (not 1/2) comes from.
    glm::dvec3 acceleration(const glm::dvec3& velocity) const;

    // Advances `state` by `dt` seconds in RK4 substeps of at most `maxSubstep`. A call with an
    // invalid model or a non-positive dt changes nothing.
    void step(BulletState& state, double dt, double maxSubstep = kDefaultTimeStep) const;

    // The same for many bullets at once (all of them by `dt`). Interleaving the bullets stage by
    // stage lets the processor overlap their drag evaluations, which one bullet cannot: each of its
    // stages waits for the one before.
    void step(std::span<BulletState> states, double dt, double maxSubstep = kDefaultTimeStep) const;

    // The step to take from a state at `velocity` with acceleration `accel`, at most `h`: shorter
    // where the drag changes the speed too fast for `h` (a very light, blunt bullet in dense
    // air), so that RK4 follows it. Zero when no step of a sensible length can.
    double followableStep(const glm::dvec3& velocity, const glm::dvec3& accel, double h) const;

    // One RK4 step of exactly `h` seconds. `accel` is the acceleration at `state` on entry and at
    // the new state on return, so a run of steps evaluates the drag four times per step.
    void rk4Step(BulletState& state, glm::dvec3& accel, double h) const;

    // The state at the muzzle for a shot from `position` along `direction` (need not be unit).
    BulletState launch(const glm::dvec3& position, const glm::dvec3& direction) const;

    double energy(double speed) const { return kineticEnergy(m_bullet.massKg, speed); }

  private:
    // Substeps for a step of dt, or 0 when the step is refused.
    int substepsFor(double dt, double maxSubstep) const;
    void advance(BulletState& state, const glm::dvec3& accel, double h) const;

    BulletProperties m_bullet{};
    Atmosphere m_air{};
    std::string m_problem;
    const DragCurve* m_curve = nullptr;
    glm::dvec3 m_wind{0.0};
    double m_density = 0.0;
    double m_soundSpeed = 0.0;
    double m_inverseSoundSpeed = 0.0;
    double m_dragFactor = 0.0;  // (pi/8) rho / BC; zero in a vacuum
};

}  // namespace lw::ballistics
