/*
 * Checks that a bullet's numbers can be flown and derives the ratios that describe its drag. The
 * ratios divide by the diameter and the coefficient, so they expect a bullet that bulletProblem
 * accepts.
 */
#include "platform/ballistics/bullet.h"

#include <cmath>

#include "platform/engine/log.h"

namespace lw::ballistics {

namespace {
bool positive(float v) {
    // The finite test is there for infinity; NaN would fail the comparison anyway.
    return std::isfinite(v) && v > 0.0f;
}
}  // namespace

std::string bulletProblem(const BulletProperties& bullet) {
    if (!positive(bullet.muzzleVelocity))
        return log::concat("muzzleVelocity must be positive (got ", bullet.muzzleVelocity, ")");
    if (!positive(bullet.massKg))
        return log::concat("massKg must be positive (got ", bullet.massKg, ")");
    if (!positive(bullet.diameterM))
        return log::concat("diameterM must be positive (got ", bullet.diameterM, ")");
    if (!positive(bullet.ballisticCoefficient))
        return log::concat("ballisticCoefficient must be positive (got ",
                           bullet.ballisticCoefficient, ")");
    if (bullet.model != DragModel::G1 && bullet.model != DragModel::G7) return "unknown drag model";
    return {};
}

double sectionalDensity(const BulletProperties& bullet) {
    // A 0.01 kg bullet 0.00762 m across is 0.3 in wide: 0.02205 lb / 0.09 in² gives about 0.245.
    const double inches = bullet.diameterM / kInchM;
    return bullet.massKg / kPoundKg / (inches * inches);
}

double formFactor(const BulletProperties& bullet) {
    return sectionalDensity(bullet) / bullet.ballisticCoefficient;
}

double kineticEnergy(double massKg, double speed) {
    return 0.5 * massKg * speed * speed;
}

}  // namespace lw::ballistics
