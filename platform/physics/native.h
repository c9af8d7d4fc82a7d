#pragma once
// Private to platform/physics: the Bullet side of colliders, bodies and joints.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/body_proxy.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace lw::detail {

class PhysicsImpl;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

// Broadphase categories. Pairs that can produce neither a response nor a report never meet.
enum Category : int {
    kStatic = 1 << 0,
    kKinematic = 1 << 1,
    kDynamic = 1 << 2,
    kTrigger = 1 << 3,      // trigger without a body
    kTriggerBody = 1 << 4,  // trigger that moves with a body
    kQuery = 1 << 5,        // ray casts and overlaps
};

// What a Bullet object stands for: one collider, or a body made of its colliders.
struct ObjectInfo {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    bool is2D = false;
};

struct ColliderNative {
    PhysicsImpl* physics = nullptr;  // set while registered
    std::size_t index = 0;           // in the service's collider list
    bool dirty = false;              // queued for (re)attachment
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<int> meshIndices;  // Bullet wants int indices and keeps pointing at them
    std::vector<btScalar> meshVertices;
    Vec3 shapeScale{1.f};

    Rigidbody* body = nullptr;  // attached body (compound part or follower)
    bool inCompound = false;

    // Own Bullet object, for static colliders, triggers, meshes and 2D colliders.
    std::unique_ptr<btCollisionObject> object;
    std::size_t ownIndex = 0;  // in the service's list of own objects
    bool inWorld = false;
    ObjectInfo info;
    // The pose last written to the Bullet object, and the transform's pose version it was read
    // at (0: not known to match the transform).
    Vec3 lastPosition{0.f};
    Quat lastRotation = identityRotation();
    std::uint64_t lastVersion = 0;

    int pairs = 0;                       // touching pairs in the contact table
    std::vector<Ref<Collider>> ignored;  // colliders this one never touches
};

struct BodyNative {
    PhysicsImpl* physics = nullptr;
    std::size_t index = 0;
    bool dirty = false;  // shape or mass to rebuild
    bool inWorld = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    ObjectInfo info;
    std::vector<Collider*> children;                     // in compound child order
    bool childrenElsewhere = false;                      // some child sits on another object
    btTransform principal = btTransform::getIdentity();  // object frame -> centre of mass frame
    btTransform principalInv = btTransform::getIdentity();
    // As for colliders: the pose last given to (or taken from) Bullet, and the pose version of the
    // transform it matches (0: none known).
    Vec3 lastPosition{0.f};
    Quat lastRotation = identityRotation();
    std::uint64_t lastVersion = 0;
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // inertia per kilogram
    int depth = 0;
    // Pose of child `i`'s shape in the body frame (the body's shape itself when single).
    btTransform childTransform(int i) const {
        return compound ? compound->getChildTransform(i) : btTransform::getIdentity();
    }
    // Motion asked for before the Bullet body exists; handed over when it is built.
    Vec3 pendingVelocity{0.f};
    Vec3 pendingAngular{0.f};
    Vec3 pendingForce{0.f};
    Vec3 pendingTorque{0.f};
    // The proxy standing in for this body, and whether it does so now (the body is built but out
    // of the Bullet world).
    BodyProxy* proxy = nullptr;
    bool held = false;
    // Fixed in place at rest: in the world as a static solid, out of the simulation.
    bool fixed = false;
};

struct JointNative {
    PhysicsImpl* physics = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* bodyA = nullptr;  // the bodies the constraint was built for
    Rigidbody* bodyB = nullptr;
    // Rest pose of the joint frame in the connected object's frame (unscaled).
    bool restCaptured = false;
    Vec3 restPosition{0.f};
    Quat restRotation = identityRotation();
    // The body on the joint's own object as last looked up, and the service's body count then:
    // the same until a body comes or goes.
    Rigidbody* own = nullptr;
    std::uint64_t ownAt = 0;
};

struct ProxyNative {
    PhysicsImpl* physics = nullptr;
    std::size_t index = 0;
    std::vector<Rigidbody*> members;  // built bodies below that it stands in for
    bool standingBy = true;
    int quietSteps = 0;  // since something was last near, while the members are in the world
    // World box around the members' shapes, and the pose count it was made at.
    btVector3 lo{0.f, 0.f, 0.f};
    btVector3 hi{0.f, 0.f, 0.f};
    std::uint64_t boundsStamp = 0;
    // The box's centre in the proxy's own frame and how far from it the box reached when last
    // made, and the steps since.
    Vec3 centre{0.f};
    float reach = 0.f;
    int stepsSinceBox = 1 << 20;
};

// The simulation side of a component; the components keep it to themselves and this folder.
struct NativeAccess {
    static ColliderNative& of(const Collider& c) { return *c.m_native; }
    static BodyNative& of(const Rigidbody& b) { return *b.m_native; }
    static JointNative& of(const Joint& j) { return *j.m_native; }
    static ProxyNative& of(const BodyProxy& p) { return *p.m_native; }
};
inline ColliderNative& native(const Collider& c) {
    return NativeAccess::of(c);
}
inline BodyNative& native(const Rigidbody& b) {
    return NativeAccess::of(b);
}
inline JointNative& native(const Joint& j) {
    return NativeAccess::of(j);
}
inline ProxyNative& native(const BodyProxy& p) {
    return NativeAccess::of(p);
}

}  // namespace lw::detail
