/*
 * Watches the player's weapon, the ballistics service and the hit event, and turns what it sees
 * into HUD changes and fallen figures. A drop in the ammunition count marks a shot as out; a hit
 * on a standing figure settles it, and otherwise it becomes a miss once no bullet is in flight.
 * HUD parts and the watched components are looked up at each use and skipped when absent.
 */
#include "app/longwatch/demo_controls.h"

#include <algorithm>
#include <cstdio>

#include "app/longwatch/demo_scene.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "player/player_weapon_controller.h"
#include "scenes/templates/humanoid.h"

namespace lw::app {

void DemoRange::onEnable() {
    BulletTimeSystem::OnAnyHit.subscribe(this, &DemoRange::onHit);
}

void DemoRange::onDisable() {
    BulletTimeSystem::OnAnyHit.unsubscribe(this, &DemoRange::onHit);
}

void DemoRange::update() {
    // Done once only, so a rig switched off later is not switched on again from here.
    if (!m_rigSwitchedOn) {
        m_rigSwitchedOn = true;
        if (GameObject* r = rig.get()) r->setActive(true);
    }
    Input& input = world().system<Input>();
    if (input.getKeyDown(Key::Escape)) togglePause();
    const float wheel = input.getAxis("Mouse ScrollWheel");
    // One notch is one step of the zoom slider.
    if (wheel != 0.f && hud.zoom) hud.zoom->setValue(hud.zoom->value() + wheel * 10.f);
    followTheShot();
    followTheReload();
    // Unscaled time lets a message fade while the pause holds the time scale at zero.
    m_messageAge += Time::unscaledDeltaTime();
    // A message stays at full strength for 1.5 s and is gone at 2.5 s. The starting age of 10
    // keeps the empty message hidden.
    if (CanvasGroup* g = hud.messageGroup.get())
        g->alpha = std::clamp(2.5f - m_messageAge, 0.f, 1.f);
}

void DemoRange::followTheShot() {
    PlayerWeaponController* w = weapon.get();
    if (!w) return;
    const int ammo = w->m_availableAmmoNow;
    // The starting value of -1 keeps the first reading from counting as a shot, and a reload only
    // raises the count.
    if (m_lastAmmo >= 0 && ammo < m_lastAmmo) m_shotOut = true;
    m_lastAmmo = ammo;
    const BulletTimeSystem* service = ballistics.get();
    if (m_shotOut && service && service->bulletsInFlight() == 0) {
        m_shotOut = false;
        say("Missed");
        m_lastShot = "miss";
    }
}

void DemoRange::followTheReload() {
    PlayerWeaponController* w = weapon.get();
    if (!w) return;
    const bool reloading = w->isReloading();
    if (reloading && !m_wasReloading) m_reloadStarted = Time::time();
    m_wasReloading = reloading;
    if (GameObject* dial = hud.reloadDial.get()) dial->setActive(reloading);
    // One second into a 2.5 s reload fills 0.4 of the dial. The test for a positive reload time
    // guards the division.
    if (Image* fill = hud.reloadFill.get(); fill && reloading && w->m_reloadTime > 0.f)
        fill->setFillAmount((Time::time() - m_reloadStarted) / w->m_reloadTime);
}

void DemoRange::onHit(const HitRecord& hit) {
    if (!hit.hitTransform) return;
    // The bullet strikes a body part, while the target component sits on the figure above it.
    DemoTarget* target = hit.hitTransform->gameObject().getComponentInParent<DemoTarget>();
    // Returning before the shot is settled means that a bullet into the ground or a fallen figure
    // is still reported as missed.
    if (!target || target->down) return;
    m_shotOut = false;
    GameObject& figure = target->gameObject();
    const bool head = hit.hitTransform->gameObject().compareTag("Head");
    char text[96];
    std::snprintf(text, sizeof text, "%s%s at %.0f m",
                  head ? "Head shot: " : "Hit: ", figure.name().c_str(),
                  static_cast<double>(hit.distance));
    say(text);
    m_lastShot = text;
    // Set so that a later hit on the same figure cannot lower the count again. Figures that are
    // not enemies fall too, but leave the counter alone.
    target->down = true;
    if (target->enemy) {
        targetsLeft = std::max(0, targetsLeft - 1);
        if (Text* t = hud.targets.get()) {
            t->text = "Targets " + std::to_string(targetsTotal - targetsLeft) + " / " +
                      std::to_string(targetsTotal);
        }
    }
    templates::makeRagdoll(figure);
}

void DemoRange::togglePause() {
    m_paused = !m_paused;
    Time::setTimeScale(m_paused ? 0.f : 1.f);
    if (GameObject* p = hud.pausePanel.get()) p->setActive(m_paused);
}

void DemoRange::say(std::string text) {
    if (Text* t = hud.message.get()) t->text = std::move(text);
    m_messageAge = 0.f;
}

}  // namespace lw::app
