#pragma once
// The bot's ballistics: where a shot from a given line of sight goes, flown exactly as the
// ballistics service flies the game's bullets (the selected rifle's prepared bullet, the scene's
// air and wind, one advance per physics step), and the line of sight that puts a bullet through a
// point that may be moving.

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/ballistics/bullet_catalog.h"
#include "platform/engine/math.h"

namespace lw::bot {

// The aiming line a shot leaves along: the eye, where it looks, and its up (no roll: the rig
// only turns and tilts).
struct SightLine {
    glm::dvec3 eye{0.0};
    glm::dvec3 forward{0.0, 0.0, 1.0};
    glm::dvec3 up{0.0, 1.0, 0.0};
};

// The up of a line of sight that looks along `forward` without roll.
glm::dvec3 uprightUp(const glm::dvec3& forward);
SightLine uprightSight(const glm::dvec3& eye, const glm::dvec3& forward);

struct FlightSettings {
    double physicsStep = 0.02;  // s per advance, as the world steps physics
    double sightHeight = 0.0;   // m, the aiming line above the bore
    double maxRange = 2000.0;   // m flown before the bullet is given up
    double lifetime = 10.0;     // s of flight before the bullet is given up
};

// A flight, one point per physics step from the muzzle. It is flown only as far as it is read:
// a target at 300 m needs a sixth of a 2000 m flight, and the bot looks at several flights a
// frame. The points flown are the same whether they are read one at a time or all at once.
class ShotPath {
  public:
    ShotPath() = default;
    // The muzzle point only; reach() flies on from there.
    ShotPath(const ballistics::FlightModel& model, const ballistics::BulletState& muzzle,
             const FlightSettings& settings);

    std::vector<glm::dvec3> points;
    std::vector<double> times;  // s since the shot, per point

    // Flies on until point `index` exists or the bullet is given up; whether it exists.
    bool reach(std::size_t index) {
        while (points.size() <= index) {
            if (!advance()) return false;
        }
        return true;
    }
    // Flies the rest of the way.
    void flyAll() {
        while (advance()) {
        }
    }
    bool finished() const { return m_finished; }

  private:
    bool advance();

    const ballistics::FlightModel* m_model = nullptr;  // the catalog's, which outlives a frame
    ballistics::BulletState m_state{};
    double m_step = 0.0;
    double m_maxRange = 0.0;
    double m_lifetime = 0.0;
    double m_travelled = 0.0;
    bool m_finished = true;
};

// The bullet's state at the muzzle for a shot along `sight`, as the service launches it: raised
// above the line of sight by the bore angle of the zero, from below the eye by the sight height.
ballistics::BulletState launchState(const ballistics::PreparedBullet& bullet,
                                    const SightLine& sight, double sightHeight);
// The flight of a shot along `sight`, to be read lazily (see ShotPath); the bullet must stay
// prepared while the path is read.
ShotPath startFlight(const ballistics::PreparedBullet& bullet, const SightLine& sight,
                     const FlightSettings& settings);
// The whole flight, until the bullet is given up.
ShotPath fly(const ballistics::PreparedBullet& bullet, const SightLine& sight,
             const FlightSettings& settings);

// Where the path passes the plane through `point` square to the line from `eye` to it, and when.
struct Crossing {
    glm::dvec3 position{0.0};
    double time = 0.0;
    std::size_t segment = 0;  // the crossing lies between points segment and segment + 1
};
// Flies the path as far as it takes.
std::optional<Crossing> crossingAt(ShotPath& path, const glm::dvec3& eye, const glm::dvec3& point);

// A target's position `t` seconds after the shot leaves the muzzle.
using TargetMotion = std::function<glm::dvec3(double t)>;

struct AimSolution {
    SightLine sight;
    glm::dvec3 aimedAt{0.0};  // the point the sight line is laid on
    ShotPath path;
    Crossing crossing;
    glm::dvec3 target{0.0};  // where the target is when the bullet crosses its plane
    double miss = 0.0;       // m between the two
};

// The line of sight from `eye` whose bullet passes through the target where it will be. Empty
// when the bullet cannot reach that far. `hold` starts the search that far from the target (as
// `aimedAt - target(0)` of an earlier solution for it): drop, drift and lead change little from
// one frame to the next, so a search from last frame's answer takes one or two flights instead of
// four. Without one the search starts on the target itself.
std::optional<AimSolution> solveAim(const ballistics::PreparedBullet& bullet, const glm::dvec3& eye,
                                    const TargetMotion& target, const FlightSettings& settings,
                                    std::optional<glm::dvec3> hold = std::nullopt);

// Where a shot along `sight` passes the target, and by how much it misses it.
std::optional<AimSolution> followShot(const ballistics::PreparedBullet& bullet,
                                      const SightLine& sight, const TargetMotion& target,
                                      const FlightSettings& settings);

// Yaw (degrees right of +Z, about +Y) and pitch (degrees, positive looking down) of a direction.
Vec2 yawPitchOf(const glm::dvec3& direction);
// The smallest difference a - b of two angles in degrees, in (-180, 180].
float angleDifference(float a, float b);

}  // namespace lw::bot
