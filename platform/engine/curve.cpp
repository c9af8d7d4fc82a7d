/*
 * Builds curves from keys and interpolates between them. The constructor and addKey both keep the
 * keys in time order, which the binary search in evaluate depends on.
 */
#include "platform/engine/curve.h"

#include <algorithm>

namespace lw {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
    // The stable sort keeps keys of equal time in the order given; addKey likewise inserts after
    // its equals.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0.f, 0.f}, {t1, v, 0.f, 0.f}});
}

void AnimationCurve::addKey(CurveKey key) {
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    m_keys.insert(at, key);
}

float AnimationCurve::evaluate(float time) const {
    if (m_keys.empty()) return 0.f;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // The early returns leave a time strictly between the end keys, so next has a key before it
    // and is not end().
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    const float s = (time - a.time) / dt;
    // Tangents are slopes per unit of time, hence the factor dt below. For easeInOut(0, 0, 2, 10)
    // at time 0.5, s is 0.25 and h01 is 0.15625, giving 1.5625.
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace lw
