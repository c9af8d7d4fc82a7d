// Ray casts and sphere overlaps against the world as the last step left it.

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"

namespace lw {

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace lw

namespace lw::detail {

namespace {

// Gives a ray of infinite distance a finite end point, so no hit is reported farther away than
// this.
constexpr float kMaxRayLength = 1e5f;

// The layer is cut to 0..31 to keep the shift in range: layer 8 tests bit 0x100, and layer 40
// would test the same bit.
bool acceptQuery(const Collider& c, std::uint32_t mask, QueryTriggers triggers) {
    if (c.is2D()) return false;
    if (c.isTrigger() && triggers == QueryTriggers::Ignore) return false;
    const int layer = c.gameObject().layer();
    return (mask & (1u << static_cast<unsigned>(layer & 31))) != 0;
}

// What every query shares: the layer and trigger filter on what the broadphase offers, and on
// the collider a result stands for. `Callback` is one of Bullet's result callbacks.
template <class Callback>
struct QueryFilter : Callback {
    std::uint32_t mask;
    QueryTriggers triggers;

    QueryFilter(std::uint32_t m, QueryTriggers t) : mask(m), triggers(t) {
        this->m_collisionFilterGroup = kQuery;
        this->m_collisionFilterMask = -1;
    }
    // The group and mask set above let everything through, so the choice is made here. An object
    // that stands for several colliders has none of its own to check yet; it passes, and
    // accepted() filters once the child is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterMask & kQuery)) return false;
        const ObjectInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!info || info->is2D) return false;
        return !info->collider || acceptQuery(*info->collider, mask, triggers);
    }
    // The collider struck at a child shape or triangle index, or null when it is filtered out.
    Collider* accepted(const btCollisionObject* object, int index) const {
        const ObjectInfo* info = infoOf(object);
        Collider* c = info ? resolveCollider(*info, index) : nullptr;
        return c && acceptQuery(*c, mask, triggers) ? c : nullptr;
    }
};

// What both ray queries share besides: turning a raw result into the collider that was struck and
// a world-space normal.
struct RayFilter : QueryFilter<btCollisionWorld::RayResultCallback> {
    using QueryFilter::QueryFilter;
    // The accepted collider of a result, or null; `normal` is set when there is one.
    Collider* accept(const btCollisionWorld::LocalRayResult& r, bool normalInWorld,
                     btVector3& normal) const {
        // Bullet fills in the shape info for a compound's child or a mesh's triangle. A plain
        // shape has none, and -1 stands for the whole object.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = accepted(r.m_collisionObject, index);
        if (!c) return nullptr;
        // A normal given in the object's own frame only needs its rotation; a direction must not
        // pick up the translation.
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return c;
    }
};

struct RayClosest : RayFilter {
    Collider* best = nullptr;
    btVector3 normal{0.f, 1.f, 0.f};

    using RayFilter::RayFilter;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n;
        Collider* c = accept(r, normalInWorld, n);
        // Returning the fraction unchanged leaves the ray at its present length, so a collider
        // behind a filtered one can still be hit. An accepted hit returns its own fraction and
        // shortens the ray to it.
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = n;
        return r.m_hitFraction;
    }
};

struct RayAll : RayFilter {
    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    using RayFilter::RayFilter;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n;
        Collider* c = accept(r, normalInWorld, n);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // Keeps one entry per collider, the nearest: a mesh crossed at 0.6 and then at 0.3 ends
        // with the hit at 0.3 and its normal.
        for (Hit& h : hits) {
            if (h.collider != c) continue;
            if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
            return m_closestHitFraction;
        }
        hits.push_back({c, r.m_hitFraction, n});
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

struct Overlap : QueryFilter<btCollisionWorld::ContactResultCallback> {
    const btCollisionObject* query;
    std::vector<Collider*> found;

    Overlap(const btCollisionObject* q, std::uint32_t m, QueryTriggers t)
        : QueryFilter(m, t), query(q) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet can also report points where the shapes are merely close, with a positive
        // distance. Only touching or overlapping ones count.
        if (cp.getDistance() > 0.f) return 0.f;
        // The query sphere may come as either of the two objects, so the other one and its child
        // index are picked to match.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = accepted(other, firstIsQuery ? index1 : index0);
        if (!c) return 0.f;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0.f;
    }
};

// The bodies standing by behind proxies that the ray reaches, tested as they are posed now.
void testHeld(PhysicsImpl& physics, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb) {
    // Only the origins matter for a ray, so both ends keep the identity rotation.
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), to);
    physics.forHeldAlong(from, to, [&](Rigidbody& b) {
        btRigidBody& body = *native(b).body;
        // This call skips the broadphase and with it needsCollision; layers and triggers are still
        // filtered when the callback accepts a result.
        btCollisionWorld::rayTestSingle(start, end, &body, body.getCollisionShape(),
                                        body.getWorldTransform(), cb);
    });
}

// Turns the arguments into two finite end points and the length between them, or returns false
// when there is no usable ray.
bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, btVector3& from, btVector3& to,
             float& length) {
    const float len = glm::length(direction);
    // Written as a negated comparison so that NaN is refused along with a zero or tiny length,
    // which could not be normalised.
    if (!(len > 1e-9f) || !std::isfinite(len)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        return false;
    }
    length = std::min(maxDistance, kMaxRayLength);
    // A NaN maxDistance survives the min above and is refused here, as are zero and negative ones.
    if (!(length > 0.f)) return false;
    from = toBt(origin);
    // Direction (0, 0, 2) with maxDistance 10 ends 10 units along z, not 20.
    to = toBt(origin + direction / len * length);
    return true;
}

}  // namespace

// Leaves `hit` untouched when it returns false, so callers must check the result first.
bool PhysicsImpl::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                          std::uint32_t layerMask, QueryTriggers triggers) {
    flush();
    btVector3 from, to;
    float length = 0.f;
    if (!rayEnds(origin, direction, maxDistance, from, to, length)) return false;
    RayClosest cb(layerMask, triggers);
    dynamics->rayTest(from, to, cb);
    // The same callback goes on from the world test with its closest fraction, so a held body
    // replaces the world's hit only by being nearer.
    testHeld(*this, from, to, cb);
    if (!cb.best) return false;
    const float f = cb.m_closestHitFraction;
    hit.point = fromBt(from.lerp(to, f));
    hit.normal = glm::normalize(fromBt(cb.normal));
    // Fractions are of the capped length, not of maxDistance: 0.25 along a ray of length 10 is a
    // distance of 2.5.
    hit.distance = f * length;
    hit.collider = cb.best;
    return true;
}

std::vector<RaycastHit> PhysicsImpl::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
    flush();
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length = 0.f;
    if (!rayEnds(origin, direction, maxDistance, from, to, length)) return out;
    RayAll cb(layerMask, triggers);
    dynamics->rayTest(from, to, cb);
    // Held bodies add to the same list, so the one-hit-per-collider rule spans both tests.
    testHeld(*this, from, to, cb);
    out.reserve(cb.hits.size());
    for (const auto& h : cb.hits) {
        RaycastHit r;
        r.point = fromBt(from.lerp(to, h.fraction));
        r.normal = glm::normalize(fromBt(h.normal));
        r.distance = h.fraction * length;
        r.collider = h.collider;
        out.push_back(r);
    }
    // Hits arrive in the order the tests meet them, hence the sort. Being stable, it leaves hits
    // at equal distance in that order.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

std::vector<Ref<Collider>> PhysicsImpl::overlapSphere(Vec3 center, float radius,
                                                      std::uint32_t layerMask,
                                                      QueryTriggers triggers) {
    flush();
    if (!(radius > 0.f) || !std::isfinite(radius)) return {};
    btSphereShape sphere(radius);
    // The sphere and its object live on the stack and are never added to the world; they serve
    // only as a probe during this call.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    Overlap cb(&query, layerMask, triggers);
    dynamics->contactTest(&query, cb);
    btVector3 lo, hi;
    sphere.getAabb(query.getWorldTransform(), lo, hi);
    // Held bodies are not in the broadphase that contactTest searches, so those near the sphere's
    // box are tested one by one. The shared callback keeps each collider to one entry.
    forHeldNear(lo, hi,
                [&](Rigidbody& b) { dynamics->contactPairTest(&query, native(b).body.get(), cb); });
    return {cb.found.begin(), cb.found.end()};
}

}  // namespace lw::detail
