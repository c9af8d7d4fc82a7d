/*
 * Each late frame the registry picks one virtual camera and hands it to each registered brain,
 * which turns it into a pose and field of view for its own object. Brains and virtual cameras
 * register on enable and remove themselves on disable, so the raw pointers held here depend on
 * those two calls being paired. Between frames a brain keeps the last view it showed, and a new
 * blend falls back on that view when there is no old camera to follow.
 */
#include "platform/cameras/camera_brain.h"

#include <algorithm>

#include "platform/cameras/camera.h"
#include "platform/engine/game_object.h"

namespace lw {

// ---- the registry ----

VirtualCamera* CameraSystem::highestPriority() const {
    // Enable orders are unique, so the position in the list never decides. With priorities 10, 10
    // and 5 enabled in that order, the second camera wins.
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : m_cameras) {
        if (!best || c->m_priority > best->m_priority ||
            (c->m_priority == best->m_priority && c->m_enabledOrder > best->m_enabledOrder)) {
            best = c;
        }
    }
    return best;
}

void CameraSystem::lateFrame() {
    if (m_brains.empty()) return;
    VirtualCamera* best = highestPriority();
    for (CameraBrain* brain : m_brains) {
        brain->step(best,
                    brain->m_ignoreTimeScale ? m_world.unscaledDeltaTime() : m_world.deltaTime());
    }
}

// ---- the brain ----

void CameraBrain::setCustomBlend(VirtualCamera* from, VirtualCamera* to, CameraBlend blend) {
    // The flags are compared as well as the references, because a reference whose camera is gone
    // reads as null and would otherwise look like an entry for any camera.
    for (CustomBlend& b : m_customBlends) {
        if (b.anyFrom == (from == nullptr) && b.anyTo == (to == nullptr) && b.from == from &&
            b.to == to) {
            b.blend = std::move(blend);
            return;
        }
    }
    m_customBlends.push_back({from == nullptr, to == nullptr, from, to, std::move(blend)});
}

const CameraBlend& CameraBrain::blendBetween(VirtualCamera* from, VirtualCamera* to) const {
    const CameraBlend* chosen = &m_defaultBlend;
    int best = -1;
    for (const CustomBlend& b : m_customBlends) {
        // An entry whose camera is gone names nothing any more.
        if ((!b.anyFrom && !b.from) || (!b.anyTo && !b.to)) continue;
        const bool fromMatches = b.anyFrom || b.from.get() == from;
        const bool toMatches = b.anyTo || b.to.get() == to;
        if (!fromMatches || !toMatches) continue;
        // Both ends named score 3, the destination alone 2, the origin alone 1 and neither 0.
        // Since the best score starts at -1, an entry for any pair still beats the default blend.
        const int score = (b.anyTo ? 0 : 2) + (b.anyFrom ? 0 : 1);
        if (score > best) {
            best = score;
            chosen = &b.blend;
        }
    }
    return *chosen;
}

float CameraBrain::blendProgress() const {
    // The negated comparison also catches a NaN time, and the early return keeps a zero time out
    // of the division.
    if (!m_blending || !(m_blend.time > 0.f)) return 1.f;
    return std::clamp(m_elapsed / m_blend.time, 0.f, 1.f);
}

namespace {

float weight(const CameraBlend& blend, float t) {
    switch (blend.style) {
        case BlendStyle::Cut:
            return 1.f;
        case BlendStyle::Linear:
            return t;
        case BlendStyle::EaseInOut:
            // The slope is zero at both ends: a t of 0.25 gives about 0.16, and 0.5 gives 0.5.
            return t * t * (3.f - 2.f * t);
        case BlendStyle::Custom:
            // A custom curve without keys behaves as a linear blend.
            return blend.curve.keys().empty() ? t : blend.curve.evaluate(t);
    }
    return t;
}

}  // namespace

void CameraBrain::step(VirtualCamera* best, float dt) {
    if (!best) {
        // m_hasLive stays set, so the next camera blends in from the view recorded below instead
        // of cutting. Its origin is then null, which only entries for any origin match.
        m_live.reset();
        m_blending = false;
        // Nothing to show: the object keeps whatever pose it is given, and the next camera blends
        // in from there.
        m_view.position = transform().position();
        m_view.rotation = transform().rotation();
        if (const Camera* camera = gameObject().getComponent<Camera>()) {
            m_view.fieldOfView = camera->fieldOfView();
        }
        m_view.fade = CameraFade{};
        return;
    }
    if (best != m_live.get() || !m_hasLive) {
        VirtualCamera* previous = m_live.get();
        m_live = best;
        const CameraBlend& blend = m_hasLive ? blendBetween(previous, best) : m_defaultBlend;
        if (!m_hasLive || blend.style == BlendStyle::Cut || !(blend.time > 0.f)) {
            m_blending = false;
        } else {
            // From what is on screen now: the old camera while it lasts, or the frozen view of
            // an interrupted blend.
            m_fromView = m_view;
            // m_blending still describes the blend being interrupted, so it has to be read before
            // it is set again below.
            m_from = m_blending ? nullptr : previous;
            // This is a copy, so later edits to the blend settings leave the running blend alone.
            m_blend = blend;
            m_elapsed = 0.f;
            m_blending = true;
        }
        m_hasLive = true;
    }
    VirtualCamera* live = m_live.get();
    if (!live) return;

    const CameraView to = live->view();
    if (m_blending) {
        m_elapsed += dt;
        // The starting frame already counts its own dt. With a time of 2 and steps of 0.5 the
        // weights use t = 0.25, 0.5 and 0.75, and the fourth frame shows the target itself. The
        // small tolerance stops rounding in the sum from adding one more frame.
        if (m_elapsed >= m_blend.time - 1e-5f) m_blending = false;
    }
    if (m_blending) {
        const VirtualCamera* fromCamera = m_from.get();
        // The old camera's view is read anew each frame, so a moving shot keeps moving while it is
        // blended out.
        const CameraView from = fromCamera ? fromCamera->view() : m_fromView;
        const float w = weight(m_blend, m_elapsed / m_blend.time);
        m_view.position = glm::mix(from.position, to.position, w);
        m_view.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, w));
        m_view.fieldOfView = glm::mix(from.fieldOfView, to.fieldOfView, w);
        // The overlay is not mixed: the new camera's fade applies from the first frame of the
        // blend.
        m_view.fade = to.fade;
    } else {
        m_view = to;
    }
    apply();
}

void CameraBrain::apply() {
    transform().setPositionAndRotation(m_view.position, m_view.rotation);
    if (Camera* camera = gameObject().getComponent<Camera>()) {
        camera->setFieldOfView(m_view.fieldOfView);
    }
}

void CameraBrain::onEnable() {
    CameraSystem& system = world().system<CameraSystem>();
    system.m_brains.push_back(this);
    // Forgetting the live camera makes the first one after enabling cut in, and view() reports the
    // object's own pose until the first step.
    m_live.reset();
    m_from.reset();
    m_hasLive = false;
    m_blending = false;
    m_view.position = transform().position();
    m_view.rotation = transform().rotation();
    if (const Camera* camera = gameObject().getComponent<Camera>()) {
        m_view.fieldOfView = camera->fieldOfView();
    }
    m_view.fade = CameraFade{};
}

void CameraBrain::onDisable() {
    if (CameraSystem* system = world().findSystem<CameraSystem>()) {
        std::erase(system->m_brains, this);
    }
}

}  // namespace lw
