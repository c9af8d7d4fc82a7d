#pragma once
// Private to platform/physics: contacts of a capsule or a sphere with a box, the commonest pair of
// the game (limbs and heads on a floor slab). Where the round shape is over one face of the box,
// away from its edges, the face is a plane for it and the lowest points are the ends of its core
// segment: the contacts follow from a few dot products, both ends at once for a limb lying flat.
// Anywhere else (over an edge or a corner) Bullet's general convex test decides, on the same
// contact points.

#include "platform/physics/native.h"

namespace lw::detail {

class RoundOnBoxAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    RoundOnBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped,
                        btCollisionAlgorithmCreateFunc* general);
    ~RoundOnBoxAlgorithm() override;
    RoundOnBoxAlgorithm(const RoundOnBoxAlgorithm&) = delete;
    RoundOnBoxAlgorithm& operator=(const RoundOnBoxAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Registered for (round, box) as it is and, swapped, for (box, round). `general` is what the
    // dispatcher had for the pair before.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override;
    };

  private:
    btCollisionAlgorithm* generalTest(const btCollisionObjectWrapper* body0,
                                      const btCollisionObjectWrapper* body1);

    btPersistentManifold* m_manifold = nullptr;
    bool m_ownManifold = false;
    bool m_swapped;
    btCollisionAlgorithmCreateFunc* m_generalFunc;
    btCollisionAlgorithm* m_general = nullptr;  // made the first time it is needed
};

// Puts the algorithm into a dispatcher for capsules and spheres against boxes. The functions are
// the caller's to keep for as long as the dispatcher lives.
struct RoundOnBoxFuncs {
    RoundOnBoxAlgorithm::CreateFunc capsuleBox, boxCapsule, sphereBox, boxSphere;
    void registerWith(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
};

}  // namespace lw::detail
