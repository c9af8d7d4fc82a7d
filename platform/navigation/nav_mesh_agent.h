#pragma once
// A character that walks the navigation surface: give it a destination and it finds a path, steers
// along it (around the other agents), turns to face where it goes and stops at the stopping
// distance. Movement happens in the per-frame step by game time, so agents stand still at time
// scale 0; a disabled or stopped agent does not move.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lw {

class NavigationSystem;

// How hard an agent works to steer clear of the others; each step up costs more per frame.
enum class ObstacleAvoidance { None, Low, Medium, High };

enum class NavPathStatus {
    Complete,  // the path ends at the destination
    Partial,   // the destination is unreachable; the path ends at the closest reachable point
    Invalid,   // no path could be found
};

class NavMeshAgent : public Component {
  public:
    // Metres per second.
    float speed() const { return m_speed; }
    void setSpeed(float speed);
    // Metres per second squared.
    float acceleration() const { return m_acceleration; }
    void setAcceleration(float acceleration);
    // Degrees per second.
    float angularSpeed() const { return m_angularSpeed; }
    void setAngularSpeed(float degreesPerSecond) { m_angularSpeed = degreesPerSecond; }
    // The agent stops once its remaining path is at most this long.
    float stoppingDistance() const { return m_stoppingDistance; }
    void setStoppingDistance(float distance) { m_stoppingDistance = distance; }
    float radius() const { return m_radius; }
    void setRadius(float radius);
    float height() const { return m_height; }
    void setHeight(float height);
    // Height of the object's origin above the surface.
    float baseOffset() const { return m_baseOffset; }
    void setBaseOffset(float offset) { m_baseOffset = offset; }
    ObstacleAvoidance obstacleAvoidance() const { return m_avoidance; }
    void setObstacleAvoidance(ObstacleAvoidance quality);
    // When off, the agent moves but leaves the object's rotation to others.
    bool updateRotation() const { return m_updateRotation; }
    void setUpdateRotation(bool on) { m_updateRotation = on; }

    // Asks for a path to the surface point nearest `target`. False (with a log line) when the
    // agent or the target is off the surface; the agent then keeps what it was doing.
    bool setDestination(Vec3 target);
    // The last destination asked for (as given, before snapping to the surface).
    Vec3 destination() const { return m_destination; }
    void resetPath();

    // The path is being searched; it is followed from the next frame.
    bool pathPending() const;
    // A path is being followed (false once arrived).
    bool hasPath() const;
    NavPathStatus pathStatus() const;
    // Along the path to its end: infinity while the path is pending or none was found, 0 with no
    // destination, the distance to the end once arrived.
    float remainingDistance() const;

    // A stopped agent keeps its path and stands still at once; clearing resumes the path.
    bool isStopped() const { return m_isStopped; }
    void setIsStopped(bool stopped);

    // Moves the agent to the surface point nearest `position` without walking; the current
    // destination is searched again from there. False when no surface is near.
    bool warp(Vec3 position);

    Vec3 velocity() const { return m_velocity; }
    bool isOnNavMesh() const { return m_crowdIndex >= 0; }

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    friend class NavigationSystem;

    float m_speed = 3.5f;
    float m_acceleration = 8.f;
    float m_angularSpeed = 120.f;
    float m_stoppingDistance = 0.f;
    float m_radius = 0.5f;
    float m_height = 2.f;
    float m_baseOffset = 0.f;
    ObstacleAvoidance m_avoidance = ObstacleAvoidance::Low;
    bool m_updateRotation = true;
    bool m_isStopped = false;

    NavigationSystem* m_system = nullptr;  // the world's; set while enabled
    int m_crowdIndex = -1;
    bool m_parametersDirty = false;
    bool m_hasDestination = false;
    bool m_arrived = false;
    bool m_retarget = false;  // the destination moved while its path was being searched
    Vec3 m_destination{0.f};
    // The last destination snapped onto the surface and where it snapped; none while 0.
    Vec3 m_snappedFrom{0.f};
    Vec3 m_snappedTo{0.f};
    std::uint64_t m_snappedRef = 0;
    Vec3 m_pathEnd{0.f};      // where the path ended, once arrived
    Vec3 m_lastWritten{0.f};  // the position the agent gave its object; anything else is a warp
    Vec3 m_lastPlacement{0.f};
    bool m_placementTried = false;
    Vec3 m_velocity{0.f};
};

}  // namespace lw
