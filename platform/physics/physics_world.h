#pragma once
// The physics service: one simulation per world, stepped once per physics step (0.02 s), with
// contact notifications delivered after each step, ray casts and sphere overlaps.
//
// Reach it with `world.system<PhysicsWorld>()` or the `Physics::` shorthands below. Colliders,
// rigid bodies and joints register themselves when they are enabled; nothing else is needed.
// Whatever was enabled or changed is built lazily, at the next step or query.
//
// Queries see bodies where the last physics step left them (kinematic bodies follow their
// transforms at the start of each step); call syncTransforms() first to see transforms moved since.
// Bodies standing by behind a BodyProxy are the exception: a query poses them as they are now.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"
#include "platform/physics/body_proxy.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace lw {

namespace detail {
class PhysicsImpl;
}

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Ref<Collider> collider;

    // The struck collider's transform and body; null once the collider is gone.
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

class PhysicsWorld : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Physics;
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;
    void sceneUnloaded() override;

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);
    // Solver passes per step for contacts, and for joints (0 or less: as many as contacts).
    int solverIterations() const;
    void setSolverIterations(int iterations);
    int jointSolverIterations() const;
    void setJointSolverIterations(int iterations);
    // Threads that solve a step's separate groups of touching and joined bodies (the bodies of
    // two dead lying apart, say), this one included; 1 solves them all on this thread. A step
    // comes out the same to the bit with any number. Helpers start when a step first has enough
    // to share and stop with the world.
    int solverThreads() const;
    void setSolverThreads(int threads);
    // How long a body must stay below its sleep thresholds before it sleeps (seconds): this
    // world's own, whatever another world's is.
    float sleepDelay() const;
    void setSleepDelay(float seconds);

    // Closest hit along the ray within maxDistance; `direction` need not be normalised.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = kInfiniteDistance, std::uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider along the ray, nearest first, one hit per collider.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = kInfiniteDistance,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching the sphere, as handles that read as empty once their collider is gone.
    std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius,
                                             std::uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide);

    // The two colliders pass through each other (or no longer do). Works before either is
    // enabled. When a collider is part of a body made of several colliders, the whole body is
    // concerned.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;

    // Pushes transforms moved since the last step to the simulation, for queries.
    void syncTransforms();

    struct Stats {
        int dynamicBodies = 0;     // simulated
        int kinematicBodies = 0;   // in the simulation
        int bodiesStandingBy = 0;  // kinematic, out of it behind their BodyProxy
        int sleepingBodies = 0;
        int fixedBodies = 0;   // dynamic ones fixed in place at rest (see Rigidbody::fixInPlace)
        int ownColliders = 0;  // static colliders, triggers and meshes
        int activeJoints = 0;
        int touchingPairs = 0;
    };
    Stats stats() const;

  private:
    friend class detail::PhysicsImpl;
    std::unique_ptr<detail::PhysicsImpl> m_impl;
};

namespace Physics {
inline PhysicsWorld& world() {
    return World::current().system<PhysicsWorld>();
}
inline bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                    float maxDistance = kInfiniteDistance, std::uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
inline std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                          float maxDistance = kInfiniteDistance,
                                          std::uint32_t layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}
inline std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius,
                                                std::uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide) {
    return world().overlapSphere(center, radius, layerMask, triggers);
}
inline void ignoreCollision(Collider& a, Collider& b, bool ignore = true) {
    world().ignoreCollision(a, b, ignore);
}
}  // namespace Physics

}  // namespace lw
