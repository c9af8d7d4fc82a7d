#include "platform/physics/round_on_box.h"

#include <cmath>
#include <new>

#include <LinearMath/btPoolAllocator.h>

namespace lw::detail {

namespace {

// Whether a point (in the box's space) lies where face `axis`/`side` is the nearest part of the
// box: over the face within its outline, or inside the box nearer that face than any other. The
// region is convex, and over it the distance to the box is the height above the face plane, so a
// segment with both ends in it is nearest the box at an end.
bool overFace(const btVector3& p, const btVector3& half, int axis, btScalar side) {
    const btScalar up = side * p[axis];
    if (up < 0.f) return false;
    for (int j = 0; j < 3; ++j) {
        if (j == axis) continue;
        const btScalar across = std::abs(p[j]);
        if (across > half[j] || across - up > half[j] - half[axis]) return false;
    }
    return true;
}

}  // namespace

RoundOnBoxAlgorithm::RoundOnBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, bool swapped,
                                         btCollisionAlgorithmCreateFunc* general)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      m_manifold(ci.m_manifold),
      m_swapped(swapped),
      m_generalFunc(general) {
    // In the pair's order, as the general test reports its points.
    const btCollisionObject* first = body0->getCollisionObject();
    const btCollisionObject* second = body1->getCollisionObject();
    if (!m_manifold && m_dispatcher->needsCollision(first, second)) {
        m_manifold = m_dispatcher->getNewManifold(first, second);
        m_ownManifold = true;
    }
}

RoundOnBoxAlgorithm::~RoundOnBoxAlgorithm() {
    if (m_general) {
        m_general->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_general);
    }
    if (m_ownManifold && m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void RoundOnBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (m_manifold && m_ownManifold) manifolds.push_back(m_manifold);
}

btCollisionAlgorithm* RoundOnBoxAlgorithm::generalTest(const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) {
    if (!m_general && m_generalFunc) {
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
        ci.m_manifold = m_manifold;  // the same contact points, whichever test adds them
        m_general = m_generalFunc->CreateCollisionAlgorithm(ci, body0, body1);
    }
    return m_general;
}

void RoundOnBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    if (!m_manifold) return;
    result->setPersistentManifold(m_manifold);
    const btCollisionObjectWrapper* roundWrap = m_swapped ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = m_swapped ? body0 : body1;

    // The round shape as its core (a segment or a point) and a radius around it.
    const btCollisionShape* shape = roundWrap->getCollisionShape();
    const btTransform& at = roundWrap->getWorldTransform();
    btVector3 ends[2];
    int count = 1;
    btScalar radius = 0.f;
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        btVector3 half(0.f, 0.f, 0.f);
        half[capsule->getUpAxis()] = capsule->getHalfHeight();
        ends[0] = at * half;
        ends[1] = at * -half;
        count = 2;
        radius = capsule->getRadius();
    } else {
        ends[0] = at.getOrigin();
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
    }

    const btTransform& boxAt = boxWrap->getWorldTransform();
    const btVector3 half =
        static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
    btVector3 local[2];
    for (int i = 0; i < count; ++i) local[i] = boxAt.invXform(ends[i]);
    int axis = -1;
    btScalar side = 1.f;
    for (int k = 0; k < 3 && axis < 0; ++k) {
        const btScalar s = local[0][k] < 0.f ? -1.f : 1.f;
        if (overFace(local[0], half, k, s)) {
            axis = k;
            side = s;
        }
    }
    const bool onFace = axis >= 0 && (count == 1 || overFace(local[1], half, axis, side));

    if (!onFace) {
        if (btCollisionAlgorithm* general = generalTest(body0, body1)) {
            general->processCollision(body0, body1, info, result);
        }
    } else {
        btVector3 faceNormal(0.f, 0.f, 0.f);
        faceNormal[axis] = side;
        const btVector3 normal = boxAt.getBasis() * faceNormal;
        // A contact is given as a point on the manifold's second body and the normal from it.
        const bool roundFirst = m_manifold->getBody0() == roundWrap->getCollisionObject();
        for (int i = 0; i < count; ++i) {
            const btScalar height = side * local[i][axis] - half[axis];
            const btScalar depth = height - radius;
            if (roundFirst) {
                result->addContactPoint(normal, ends[i] - normal * height, depth);
            } else {
                result->addContactPoint(-normal, ends[i] - normal * radius, depth);
            }
        }
    }
    if (m_ownManifold) result->refreshContactPoints();
}

btCollisionAlgorithm* RoundOnBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RoundOnBoxAlgorithm));
    return new (memory) RoundOnBoxAlgorithm(ci, body0, body1, m_swapped, general);
}

void RoundOnBoxFuncs::registerWith(btCollisionDispatcher& dispatcher,
                                   btCollisionConfiguration& config) {
    // The dispatcher's pool hands out blocks of one size, sized for Bullet's own algorithms.
    if (config.getCollisionAlgorithmPool()->getElementSize() <
        static_cast<int>(sizeof(RoundOnBoxAlgorithm))) {
        return;
    }
    struct Entry {
        RoundOnBoxAlgorithm::CreateFunc& func;
        int first, second;
        bool swapped;
    };
    const Entry entries[] = {
        {capsuleBox, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, false},
        {boxCapsule, BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, true},
        {sphereBox, SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, false},
        {boxSphere, BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, true},
    };
    for (const Entry& e : entries) {
        e.func.general = config.getCollisionAlgorithmCreateFunc(e.first, e.second);
        e.func.m_swapped = e.swapped;
        dispatcher.registerCollisionCreateFunc(e.first, e.second, &e.func);
    }
}

}  // namespace lw::detail
