/*
 * Starts the giver's walk animation and then reverses its route; a missing animator is passed over
 * in silence, a missing route is logged.
 */
#include "actors/briefcase_hand_over.h"

#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/paths/path_follower.h"

namespace lw {

void walkBackAfterHandOver(GameObject& giver, PathFollower* routeBack, std::string_view who) {
    if (Animator* animator = giver.getComponent<Animator>()) animator->setTrigger("Walk");
    if (routeBack) {
        routeBack->reverse();
    } else {
        log::error(who, giver.name(), " has no route to walk back");
    }
}

}  // namespace lw
