/*
 * Ties the ballistics service to the selected weapon rig and clears the screen during bullet time.
 * start() finds the service and the rig's camera, hands the camera over as fire transform and
 * bullet camera, and subscribes to the moment before bullet time. Hiding then records what it
 * switched off in m_hidden, and the end event switches exactly those objects back on.
 */
#include "player/ballistics_hooks.h"

#include "actors/enemy_pointer.h"
#include "mission/game_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/cameras/camera.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/ui/rect_transform.h"
#include "player/tutorial_hints.h"

namespace lw {

GameObject* BallisticsHooks::selectedRig() const {
    // An assigned weaponObject wins, and the scene is then not searched.
    if (GameObject* rig = weaponObject.get()) return rig;
    // The scene's mission controller, not its Instance: that is published in the controller's
    // own start step, which may come after this one, while its rigs are known from the start.
    GameManager* manager = world().findObjectOfType<GameManager>();
    if (!manager) {
        log::warn("ballistics hooks: no mission controller to find the selected weapon rig in");
        return nullptr;
    }
    return manager->activeCharacter();
}

void BallisticsHooks::start() {
    // A service on this same object takes precedence over the current one.
    BulletTimeSystem* service = gameObject().getComponent<BulletTimeSystem>();
    if (!service) service = BulletTimeSystem::current();
    if (!service) {
        log::warn("ballistics hooks: no ballistics service to adapt");
        return;
    }
    GameObject* rig = selectedRig();
    Camera* camera = rig ? rig->getComponentInChildren<Camera>(true) : nullptr;
    if (!camera) {
        log::warn(
            "ballistics hooks: no camera in the selected weapon rig; bullets leave the muzzle");
    } else {
        m_camera = camera;
        service->setFireTransform(&camera->transform());
        service->setBulletCamera(camera);
    }
    // Held weakly: a disabled hook lets the shot be shown with the HUD up.
    service->beforeBulletTime.subscribe(this, [this] {
        // Checked when the event fires, not at subscription, because onDisable() leaves this
        // subscription in place.
        if (isActiveAndEnabled()) hideForBulletTime();
    });
    useInstance(DynamicScopeSystem::Instance, "give the zoom slider its tutorial step",
                [](DynamicScopeSystem& scope) { scope.zoomHints = tutorial::zoomInHints; });
}

void BallisticsHooks::onEnable() {
    // Unlike the subscription made in start(), this one lasts only while the component is enabled;
    // onDisable() is its counterpart.
    BulletTimeSystem::OnBulletTimeEnded.subscribe(this, &BallisticsHooks::restoreAfterBulletTime);
}

void BallisticsHooks::onDisable() {
    BulletTimeSystem::OnBulletTimeEnded.unsubscribe(this, &BallisticsHooks::restoreAfterBulletTime);
}

void BallisticsHooks::hideForBulletTime() {
    auto hide = [this](GameObject* object) {
        // Objects that are already inactive are not recorded, so restoring does not reveal
        // something hidden for another reason, and a repeated call adds no duplicates.
        if (!object || !object->activeSelf()) return;
        object->setActive(false);
        m_hidden.emplace_back(object);
    };
    useInstance(UIManager::Instance, "hide the HUD for bullet time",
                [&](UIManager& hud) { hide(hud.UI.get()); });
    useInstance(EnemyPointer::_instance, "hide the target indicators for bullet time",
                [&](EnemyPointer& pointer) {
                    RectTransform* canvas = pointer.IndicatorCanvasContainer.get();
                    hide(canvas ? &canvas->gameObject() : nullptr);
                });
}

void BallisticsHooks::restoreAfterBulletTime() {
    for (const Ref<GameObject>& ref : m_hidden) {
        // A reference that yields null by now is skipped.
        if (GameObject* object = ref.get()) object->setActive(true);
    }
    // Emptied so that the next restore touches only what was hidden after this one.
    m_hidden.clear();
}

}  // namespace lw
