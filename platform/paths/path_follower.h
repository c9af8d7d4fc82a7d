#pragma once
// Moves its object along a waypoint path at a set speed, by game time in the per-frame step (so it
// stands still at time scale 0). It can be started, stopped, paused for a while, reversed and
// jumped to a waypoint, and tells when it passes a waypoint and when it reaches the end of the
// path.

#include <cstdint>
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/paths/waypoint_path.h"

namespace lw {

enum class PathOrientation {
    None,     // the rotation is left alone
    YawOnly,  // faces the direction of travel, kept upright
    Full,     // faces the direction of travel, pitching with the path
};

enum class PathLoop {
    Once,      // stops at the end
    Loop,      // starts over from the first waypoint (an open path jumps back to it)
    PingPong,  // turns around at either end
};

class PathFollower : public Component {
  public:
    // Puts the follower on `path` at its first waypoint, facing forward along it, and places the
    // object there. Movement goes on if it was moving. Null takes it off any path.
    void setPath(WaypointPath* path);
    WaypointPath* path() const { return m_path.get(); }

    // Moves on from where it is; after arriving at the end of a run it starts over from the
    // beginning of its direction of travel. Lifts a pause.
    void startMoving();
    // Halts where it is.
    void stopMoving();
    // Halts for `seconds` of game time, then moves on by itself; with no time (or 0) until
    // resume(). Only a moving follower pauses.
    void pause(float seconds = 0.f);
    void resume();
    // Travels the other way from where it is, and moves (after the pause, if paused).
    void reverse();
    // Jumps to a waypoint; the object is placed there at once. Out-of-range indices are refused.
    void goToWaypoint(int index);

    float speed() const { return m_speed; }
    void setSpeed(float metresPerSecond);
    PathOrientation orientation() const { return m_orientation; }
    void setOrientation(PathOrientation orientation) { m_orientation = orientation; }
    PathLoop loopMode() const { return m_loop; }
    void setLoopMode(PathLoop loop) { m_loop = loop; }
    // Starts moving by itself in its start step when it has a path then.
    bool moveOnStart() const { return m_moveOnStart; }
    void setMoveOnStart(bool on) { m_moveOnStart = on; }

    bool isMoving() const { return m_moving && !isPaused(); }
    bool isPaused() const { return m_pauseLeft > 0.f; }
    bool isReversed() const { return m_direction < 0; }
    // Arrived at the end of a run in Once mode and halted there.
    bool hasArrived() const { return m_arrived; }
    // The last waypoint reached (or jumped to).
    int currentWaypoint() const { return m_current; }
    // Distance along the path from its first waypoint.
    float distance() const { return m_distance; }

    // Raised once each time the end of the path (in the direction of travel) is reached: at each
    // arrival in Once mode, at each lap in Loop mode, at each turn in PingPong mode.
    Event<> onPathEnd;
    // Raised with the index of each waypoint reached while moving, in order.
    Event<int> onWaypointReached;

  protected:
    void start() override;
    void update() override;

  private:
    void advance(float step);
    // Handles reaching the end of travel; false when movement stops there.
    bool reachEnd();
    void place();
    bool unchangedSince(std::uint64_t mark) const { return m_changes == mark; }

    Ref<WaypointPath> m_path;
    float m_speed = 5.f;
    PathOrientation m_orientation = PathOrientation::YawOnly;
    PathLoop m_loop = PathLoop::Once;
    bool m_moveOnStart = false;

    bool m_moving = false;
    bool m_arrived = false;
    float m_pauseLeft = 0.f;  // infinity: until resume()
    int m_direction = 1;
    int m_current = 0;
    float m_distance = 0.f;
    std::uint64_t m_changes = 0;  // bumped by every call that moves the follower by hand
};

}  // namespace lw
