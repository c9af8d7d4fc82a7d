#pragma once
// Animation curves: keys with tangents, evaluated as cubic Hermite segments and clamped at the
// ends.

#include <vector>

namespace lw {

struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);

    static AnimationCurve linear(float time0, float value0, float time1, float value1);
    static AnimationCurve easeInOut(float time0, float value0, float time1, float value1);
    static AnimationCurve constant(float time0, float time1, float value);

    void addKey(CurveKey key);
    const std::vector<CurveKey>& keys() const { return m_keys; }
    float evaluate(float time) const;

  private:
    std::vector<CurveKey> m_keys;  // sorted by time
};

}  // namespace lw
