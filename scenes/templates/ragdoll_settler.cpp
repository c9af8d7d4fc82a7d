#include "scenes/templates/ragdoll_settler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"

namespace lw::templates {

namespace {
// Slower than this everywhere counts as coming to rest; faster anywhere is a fall or a new hit.
constexpr float kSlow = 1.5f;
constexpr float kFast = 3.f;
// Seconds of slow motion before the damping starts, until it is full, and until the body is put
// to rest if it is still by then.
constexpr float kGrace = 0.2f;
constexpr float kRamp = 0.6f;
constexpr float kRest = 0.6f;
constexpr float kStillSpeed = 0.5f;
constexpr float kStillSpin = 2.f;
constexpr float kExtraDrag = 2.f;
constexpr float kExtraAngularDrag = 6.f;
// Seconds every part must have slept before the body is fixed in place: a few steps, in which
// anything awake that touches it would have woken it.
constexpr float kFixAfter = 0.1f;
}  // namespace

void RagdollSettler::awake() {
    for (Rigidbody* rb : gameObject().getComponentsInChildren<Rigidbody>()) {
        if (&rb->gameObject() == &gameObject()) continue;  // the root carries no limb
        m_parts.push_back({rb, rb->drag(), rb->angularDrag()});
    }
}

void RagdollSettler::apply(float level) {
    // Steps of a tenth: changing a body's damping costs a little, every step would add up.
    level = std::round(level * 10.f) / 10.f;
    if (level == m_level) return;
    m_level = level;
    for (Part& p : m_parts) {
        Rigidbody* rb = p.body.get();
        if (!rb) continue;
        rb->setDrag(p.drag + level * kExtraDrag);
        rb->setAngularDrag(p.angularDrag + level * kExtraAngularDrag);
    }
}

void RagdollSettler::fixedUpdate() {
    // Fixed in place, a body needs no watching until something wakes one of its parts.
    if (m_fixed && std::all_of(m_parts.begin(), m_parts.end(), [](const Part& p) {
            const Rigidbody* rb = p.body.get();
            return !rb || rb->isFixed();
        })) {
        return;
    }
    m_fixed = false;
    bool limp = false;
    bool awake = false;
    bool fixed = true;
    float fastest = 0.f;
    float spin = 0.f;
    for (Part& p : m_parts) {
        Rigidbody* rb = p.body.get();
        if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled()) continue;
        limp = true;
        fixed = fixed && rb->isFixed();
        if (rb->isSleeping()) continue;
        awake = true;
        fastest = std::max(fastest, glm::length(rb->velocity()));
        spin = std::max(spin, glm::length(rb->angularVelocity()));
    }
    if (!limp) {
        m_slowTime = m_asleepTime = 0.f;
        apply(0.f);
        return;
    }
    const float dt = Time::fixedDeltaTime();
    m_asleepTime = awake ? 0.f : m_asleepTime + dt;
    if (fixed) {
        m_fixed = true;
        return;
    }
    // Slept long enough that its neighbours would have woken it: it stays where it lies.
    if (m_asleepTime >= kFixAfter) {
        for (Part& p : m_parts) {
            if (Rigidbody* rb = p.body.get(); rb && !rb->isKinematic()) rb->fixInPlace();
        }
        m_fixed = true;
        return;
    }
    if (fastest > kFast) {
        m_slowTime = 0.f;
    } else if (fastest < kSlow) {
        m_slowTime += dt;
    }
    apply(std::clamp((m_slowTime - kGrace) / kRamp, 0.f, 1.f));
    // Joint limits chatter on light parts lying against them; a still body is put to rest.
    if (awake && m_slowTime >= kRest && fastest < kStillSpeed && spin < kStillSpin) {
        for (Part& p : m_parts) {
            if (Rigidbody* rb = p.body.get(); rb && !rb->isKinematic()) rb->sleep();
        }
    }
}

}  // namespace lw::templates
