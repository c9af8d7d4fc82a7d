/*
 * Plays the look and sound of shooting on timers while its object is active; no hit or damage is
 * worked out here. onEnable draws the first delay, update ages the flash and tracer and counts
 * down to the next shot, and fire starts both effects anew.
 */
#include "actors/enemy_gunfire.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "platform/engine/instance.h"

namespace lw {

namespace {
constexpr float kFirstShotDelay = 0.25f;  // the enemy raises its rifle first
}  // namespace

void EnemyGunfire::onEnable() {
    // Gives 0.05 to 0.3 s, so enemies alerted by the same impact do not all fire at once.
    m_untilShot = random().range(0.f, kFirstShotDelay) + 0.05f;
}

void EnemyGunfire::onDisable() {
    if (GameObject* f = flash.get()) f->setActive(false);
    if (GameObject* t = tracer.get()) t->setActive(false);
    m_tracerFlying = false;
    m_flashLeft = 0.f;
}

void EnemyGunfire::update() {
    const float dt = Time::deltaTime();
    if (m_flashLeft > 0.f) {
        m_flashLeft -= dt;
        if (m_flashLeft <= 0.f) {
            if (GameObject* f = flash.get()) f->setActive(false);
        }
    }
    if (m_tracerFlying) {
        // At 320 m/s a 0.02 s frame adds 6.4 m: head 6.4, tail 3.4, centre 4.9, length scale 3.
        // Nearer the muzzle the tail stays at 0 and the streak grows.
        m_tracerTravelled += tracerSpeed * dt;
        GameObject* t = tracer.get();
        if (!t || m_tracerTravelled >= m_tracerRange) {
            if (t) t->setActive(false);
            m_tracerFlying = false;
        } else {
            const float head = std::min(m_tracerTravelled, m_tracerRange);
            const float tail = std::max(0.f, head - tracerLength);
            t->transform().setPositionAndRotation(
                m_tracerFrom + m_tracerDirection * (0.5f * (head + tail)),
                lookRotation(m_tracerDirection));
            t->transform().setLocalScale(Vec3(1.f, 1.f, std::max(head - tail, 0.01f)));
        }
    }
    // Comes last, so a new flash and tracer start ageing only in the next frame.
    m_untilShot -= dt;
    if (m_untilShot <= 0.f) {
        fire();
        m_untilShot = random().range(minInterval, maxInterval);
    }
}

void EnemyGunfire::fire() {
    GameObject* player = World::current().findWithTag("Player");
    if (!player) return;  // nobody to shoot at yet
    const Vec3 muzzle = transform().position();
    m_aim = player->transform().position();
    const Vec3 line = m_aim - muzzle;
    const float range = glm::length(line);
    // Too close to give a direction; the division below would blow up.
    if (range < 1e-3f) return;
    ++m_shots;

    if (GameObject* f = flash.get()) {
        f->setActive(true);
        m_flashLeft = flashDuration;
    }
    if (GameObject* t = tracer.get()) {
        m_tracerFrom = muzzle;
        m_tracerDirection = line / range;
        m_tracerTravelled = 0.f;
        // A player 10 m away gives 8.5 m of flight; within 1.5 m there is only flash and sound.
        m_tracerRange = std::max(0.f, range - tracerStopShort);
        m_tracerFlying = m_tracerRange > 0.f;
        t->setActive(m_tracerFlying);
        t->transform().setPositionAndRotation(muzzle, lookRotation(m_tracerDirection));
    }
    useInstance(AudioManager::instance, "play an enemy's shot",
                [this](AudioManager& audio) { audio.PlaySound(shotSound); });
}

}  // namespace lw
