#pragma once
// Bullets the ballistics suites share: a .308 175 gr match bullet at 2600 ft/s, by its published
// G7 and G1 coefficients.

#include "platform/ballistics/bullet.h"

namespace lw::test {

inline ballistics::BulletProperties match308(ballistics::DragModel model) {
    using namespace ballistics;
    BulletProperties bullet;
    bullet.muzzleVelocity = static_cast<float>(2600.0 * kFootM);
    bullet.massKg = static_cast<float>(175.0 * kGrainKg);
    bullet.diameterM = static_cast<float>(0.308 * kInchM);
    bullet.model = model;
    bullet.ballisticCoefficient = model == DragModel::G7 ? 0.243f : 0.505f;
    return bullet;
}

}  // namespace lw::test
