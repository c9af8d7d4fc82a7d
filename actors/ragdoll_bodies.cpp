/*
 * Gathers a character's rigid bodies into a list, tests hits against that list and switches it
 * between frozen and falling, passing over bodies that no longer exist.
 */
#include "actors/ragdoll_bodies.h"

#include <algorithm>

#include "platform/physics/rigidbody.h"

namespace lw {

std::vector<Ref<Rigidbody>> ragdollBodiesOf(GameObject& root) {
    std::vector<Ref<Rigidbody>> bodies;
    for (Rigidbody* body : root.getComponentsInChildren<Rigidbody>()) bodies.emplace_back(body);
    return bodies;
}

bool hitsRagdoll(const std::vector<Ref<Rigidbody>>& bodies, const Transform* hit) {
    if (!hit) return false;
    return std::any_of(bodies.begin(), bodies.end(), [hit](const Ref<Rigidbody>& body) {
        Rigidbody* b = body.get();
        // Compares transforms by identity, so a hit on a child of a body part does not count.
        return b && &b->transform() == hit;
    });
}

void setRagdollKinematic(const std::vector<Ref<Rigidbody>>& bodies, bool kinematic) {
    for (const Ref<Rigidbody>& body : bodies) {
        if (Rigidbody* b = body.get()) b->setIsKinematic(kinematic);
    }
}

}  // namespace lw
