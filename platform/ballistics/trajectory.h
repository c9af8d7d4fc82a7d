#pragma once
// Trajectory tables, zeroing and the drop curve of a zeroed rifle.
//
// Frame of a table: the muzzle is at the origin, the shot goes down +Z, Y is up, +X is right. The
// line of sight is level, `sightHeight` above the bore; the bore is raised above it by the bore
// angle (zero without a zero range).

#include <optional>
#include <string>
#include <vector>

#include "platform/ballistics/flight_model.h"

namespace lw::ballistics {

// When a flight is given up. The defaults let a rifle bullet fly well past any range the game has.
struct FlightLimits {
    double timeStep = kDefaultTimeStep;  // s, RK4 step; shorter where the drag is heavy
    double minimumVelocity = 50.0;       // m/s; also ends a bullet that no longer moves downrange
    double maximumTime = 60.0;           // s
};

// Drag-free flight is asked for through the model: FlightModel(bullet, air, Drag::None).
struct SolveOptions {
    double range = 1000.0;  // m, the last row
    // m between rows; a range that is not a multiple of it gets a last row of its own
    double rangeStep = 100.0;
    double sightHeight = 0.0;         // m, line of sight above the bore
    std::optional<double> zeroRange;  // m; without it the bore is level
    FlightLimits limits;
};

enum class TrajectoryEnd {
    Complete,  // every row up to the range
    TooSlow,   // the speed fell below the minimum (or the bullet stopped going downrange)
    TooLong,   // the flight time passed the maximum
    // The drag is too strong to follow even in the shortest steps (a muzzle velocity far past
    // any gun's): the flight was given up at the last state that made sense.
    Diverged,
    ZeroOutOfReach,  // no bore angle puts the bullet on the line of sight at the zero range
    InvalidInput,    // see Trajectory::problem
};

const char* trajectoryEndName(TrajectoryEnd end);

struct TrajectoryPoint {
    double range = 0.0;     // m downrange
    double drop = 0.0;      // m, height of the bullet above the line of sight (negative below)
    double windage = 0.0;   // m, right of the line of sight
    double velocity = 0.0;  // m/s, speed over the ground
    double time = 0.0;      // s since the shot
    double energy = 0.0;    // J
};

struct Trajectory {
    std::vector<TrajectoryPoint> points;  // the rows reached, from range 0
    TrajectoryEnd end = TrajectoryEnd::InvalidInput;
    double boreAngle = 0.0;     // rad, bore above the line of sight
    double lastRange = 0.0;     // m downrange when the flight ended
    double lastVelocity = 0.0;  // m/s then
    std::string problem;        // what was wrong, when end is InvalidInput

    bool complete() const { return end == TrajectoryEnd::Complete; }
};

// Rows at 0, step, 2 step, ... and the range itself. Problems with the options or the bullet give
// an InvalidInput trajectory with no rows and a log line.
Trajectory solve(const BulletProperties& bullet, const Atmosphere& air,
                 const SolveOptions& options);
Trajectory solve(const FlightModel& model, const SolveOptions& options);

// Bore angle above a level line of sight (rad) that brings the bullet back onto it at `zeroRange`;
// the low, direct-fire solution. Empty when no angle up to 45 degrees reaches.
std::optional<double> zeroAngle(const FlightModel& model, double zeroRange, double sightHeight,
                                const FlightLimits& limits = {});

// Drop below the line of sight of a rifle zeroed at one range, for any range up to `maxRange`:
// built with one zeroing and one flight, then each query is a search and an interpolation. The
// scope's bullet-drop marks are what it is for.
class DropCurve {
  public:
    DropCurve() = default;
    DropCurve(const FlightModel& model, double zeroRange, double sightHeight, double maxRange,
              const FlightLimits& limits = {});

    bool valid() const { return !m_samples.empty(); }
    double boreAngle() const { return m_boreAngle; }
    // The furthest range the curve answers for (less than asked if the bullet gave up first).
    double reach() const { return m_samples.empty() ? 0.0 : m_samples.back().z; }

    // Height above the line of sight at `range` (negative below); empty beyond the reach.
    std::optional<double> dropAt(double range) const;

  private:
    struct Sample {
        double z, y, vz, vy, t;
    };
    std::vector<Sample> m_samples;
    double m_sightHeight = 0.0;
    double m_boreAngle = 0.0;
};

}  // namespace lw::ballistics
