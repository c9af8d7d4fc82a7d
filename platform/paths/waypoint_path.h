#pragma once
// A waypoint path: an ordered list of points, open or closed into a loop, followed as straight
// segments or as a smooth curve through every point. The points are the children of the path's
// object (in child order, so a level lays a path out as objects) unless a point list is given.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

enum class PathInterpolation {
    Linear,      // straight segments between the waypoints
    CatmullRom,  // a smooth curve through every waypoint (centripetal, so it neither cusps nor
                 // loops)
};

struct PathSample {
    Vec3 position{0.f};
    Vec3 tangent{0.f, 0.f, 1.f};  // unit direction of growing distance
};

class WaypointPath : public Component {
  public:
    // Points in the path object's local space; they replace the children as waypoints.
    void setPoints(std::vector<Vec3> localPoints);
    // Waypoints are the children again.
    void useChildren();
    bool usesChildren() const { return m_useChildren; }

    bool closed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }
    PathInterpolation interpolation() const { return m_interpolation; }
    void setInterpolation(PathInterpolation interpolation) { m_interpolation = interpolation; }

    int waypointCount() const;
    // World position of a waypoint (clamped to the valid range).
    Vec3 waypoint(int index) const;
    // Distance along the path from waypoint 0 to waypoint `index`; for a closed path waypoint
    // `waypointCount()` stands for the return to waypoint 0, at `length()`.
    float waypointDistance(int index) const;
    float length() const;
    // The point `distance` metres along the path from waypoint 0: clamped to the ends of an open
    // path, wrapped around a closed one.
    PathSample sample(float distance) const;

  private:
    void refresh() const;
    void gather(std::vector<Vec3>& out) const;
    Vec3 evaluate(int segment, float t) const;

    std::vector<Vec3> m_localPoints;
    bool m_useChildren = true;
    bool m_closed = false;
    PathInterpolation m_interpolation = PathInterpolation::Linear;

    // Arc-length table, rebuilt whenever the world points, the loop or the interpolation change.
    struct Table {
        std::vector<Vec3> points;  // world waypoints
        std::vector<float> waypointDistance;
        std::vector<float> arc;  // cumulative length at each sub-step
        int stepsPerSegment = 1;
        bool closed = false;  // as followed: a "closed" path of two points is not a loop
        bool closedAsked = false;
        PathInterpolation interpolation = PathInterpolation::Linear;
        bool valid = false;
    };
    mutable Table m_table;
    mutable std::vector<Vec3> m_scratch;
};

}  // namespace lw
