#pragma once
// A careful player for one mission, playing through a Finger only.
//
// Between two frames it reads the scene the way the player sees it (the briefing, the HUD, the
// view through the selected rifle's camera, the people out there) and feeds the touches of the
// next frame:
// - the briefing's start button is tapped once it can be, after a moment's reading;
// - the scope goes up with the Zoom button, and the zoom slider is dragged to suit the range;
// - the view is steered with look drags, closing the loop on where the camera really points each
//   frame (the smoothing, the breath sway and the recoil are the game's, not the bot's);
// - the aim comes from the game's own solver for the selected rifle's bullet in the scene's air
//   (drop, drift in the wind, flight time), leading a moving target by its measured speed;
// - Fire is tapped only when the shot from the present line of sight passes within a hair of the
//   aim point, nothing but the target stands on the path, no hostage or civilian is near it, and
//   the target keeps its pace and heading long enough for the lead to hold over the flight;
// - targets in order of what they cost: zombies and prisoners nearest their goal, a runner
//   making for the way out, anything moving, shooters firing back, the rest; the least turning
//   first among equals;
// - the head is preferred, the chest and pelvis are tried when the head cannot be hit cleanly;
// - it reloads as soon as the magazine is empty, and with one round left when there is a lull.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "app/bot/ballistic_aim.h"
#include "app/bot/finger.h"
#include "platform/engine/handle.h"

namespace lw {
class World;
class GameObject;
class Transform;
class Collider;
class PlayerWeaponController;
class PlayerCameraController;
class BulletTimeSystem;
class Enemy;
}  // namespace lw

namespace lw::bot {

struct MissionBotSettings {
    // How close to the aim point the present line of sight must put the bullet (m).
    float headTolerance = 0.06f;
    float bodyTolerance = 0.09f;
    // Clear air kept between the bullet's predicted path and the body parts of any hostage or
    // civilian (m): room for what the prediction does not see, a limb swaying in its pose or a
    // walker changing step while the bullet flies.
    float bystanderMargin = 0.12f;
    // And how far past the target the path is kept clear of them (m), in case the shot misses.
    float clearPastTarget = 25.f;
    // Seconds of reading the briefing before tapping its start button.
    float briefingReading = 0.4f;
    // A target with no clean shot for this long is left alone as long again before it is tried
    // once more (s).
    float blockedPause = 0.75f;
};

struct MissionBotStats {
    int shots = 0;
    int reloads = 0;
    int zoomTaps = 0;
    int sliderDrags = 0;
    int briefingTaps = 0;
    int holdsForBystanders = 0;  // frames a lined-up shot was held because of a bystander
};

class MissionBot {
  public:
    MissionBot(World& world, Finger& finger, MissionBotSettings settings = {});
    ~MissionBot();
    MissionBot(const MissionBot&) = delete;
    MissionBot& operator=(const MissionBot&) = delete;

    // Reads the scene after a frame and feeds the touches of the next one.
    void beforeFrame();

    const MissionBotStats& stats() const { return m_stats; }
    // The target engaged now, for tests; null when none.
    GameObject* target() const { return m_target.get(); }

  private:
    struct Track {
        Ref<GameObject> root;  // its Enemy is enemyOf(root)
        struct Sample {
            double time;
            glm::dvec3 position;  // of the root
            double heading;       // radians about the vertical, of the root's forward
        };
        std::vector<Sample> history;
        glm::dvec3 velocity{0.0};      // over the last moment
        glm::dvec3 acceleration{0.0};  // between the moment before and the last
        double turnRate = 0.0;         // radians/s, over the last moment
        bool measured = false;         // seen long enough for both
        double behind = 0.0;           // s the position seen is behind the game's clock
        double blockedUntil = -1.0;
        double blockedSince = -1.0;  // no clean shot since then
        double seen = 0.0;
        // Per aim point, how far from the part the last aim at it was laid: the next frame's
        // search starts there.
        std::array<std::optional<glm::dvec3>, 3> holds;
    };
    struct Bystander {
        Ref<GameObject> root;
        std::vector<Ref<Collider>> parts;
        glm::dvec3 previous{0.0};
        glm::dvec3 velocity{0.0};
        double at = -1.0;
    };
    struct Shot {
        AimSolution solution;
        glm::dvec3 point{0.0};  // the part aimed at, where it is now
        float tolerance = 0.f;
        int bone = 0;
    };
    // The last shot's aim, to tell afterwards how far the part was from where it was expected.
    struct Fired {
        Ref<GameObject> target;
        int bone = 0;
        glm::dvec3 point{0.0};
        glm::dvec3 velocity{0.0};
        double lead = 0.0;
    };
    enum class PathCheck { Clear, Blocked, Bystander };

    bool handleBriefing();
    bool inPlay() const;
    bool fireButtonShown() const;
    void updateTracks(double now);
    // The Enemy on an object tagged as one, looked up once and kept for the tracks too: the
    // fallen stay tagged, and every frame goes past them.
    Enemy* enemyOf(GameObject& g);
    void updateBystanders(double now);
    void handleReload(PlayerWeaponController& weapon, bool lull);
    void handleZoom(PlayerWeaponController& weapon, double range);
    GameObject* chooseTarget(const glm::dvec3& eye, const glm::dvec3& forward, double now);
    // The best aim at the target's parts from `eye`, head first; the first that is clean.
    // `steer` gets the aim at the head even when no part can be hit cleanly, so that the view
    // stays on a target that is behind a post for a moment.
    std::optional<Shot> planShot(GameObject& target, Track& track, const glm::dvec3& eye,
                                 double lead, std::optional<AimSolution>& steer);
    // The aim at one of the target's parts (an index into the aim points), from where the last
    // aim at it was laid; `centreNow` gets where the part is now.
    std::optional<AimSolution> aimAtPart(GameObject& target, Track& track, const glm::dvec3& eye,
                                         double lead, std::size_t point, glm::dvec3& centreNow);
    PathCheck checkPath(ShotPath& path, const Crossing& crossing, GameObject& target,
                        double lead) const;
    // While a shot is on its way: whether it has landed, or the press was refused.
    void awaitImpact(const BulletTimeSystem& service, double now);
    void steer(const PlayerCameraController& look, const Transform& sight,
               const glm::dvec3& desired);

    World& m_world;
    Finger& m_finger;
    MissionBotSettings m_settings;
    MissionBotStats m_stats;

    std::map<const GameObject*, Track> m_tracks;
    struct KnownEnemy {
        Ref<GameObject> object;  // the key's object while it lives
        Ref<Enemy> enemy;
    };
    std::unordered_map<const GameObject*, KnownEnemy> m_enemies;
    std::vector<Bystander> m_bystanders;
    double m_bystandersScanned = -1.0;
    Ref<GameObject> m_target;
    double m_briefingSeen = -1.0;
    double m_briefingTapped = -1.0;
    double m_lastSliderDrag = -1.0;
    double m_lastZoomTap = -1.0;
    double m_lastReloadTap = -1.0;
    int m_shotsBefore = -1;  // bullets the service had fired before our last press
    std::uint64_t m_fireFrame = 0;
    bool m_awaitingImpact = false;
    const char* m_holding = nullptr;
    int m_hitSubscription = 0;
    std::vector<glm::dvec3> m_lastPath;  // of the shot in flight
    Fired m_fired;
    Vec2 m_lastWant{0.f};  // yaw and pitch the view was steered to last
    double m_steeredAt = -1.0;
    const GameObject* m_steeredTarget = nullptr;  // why the last lined-up frame did not fire
    double m_settleUntil = -1.0;  // after an impact: see whether the target went down
};

}  // namespace lw::bot
