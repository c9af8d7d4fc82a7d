/*
 * Builds each distinct bullet once and hands the same shared entry to later callers with equal
 * properties. A lookup scans the entries in order, and reset() drops them because they were built
 * from the old settings.
 */
#include "platform/ballistics/bullet_catalog.h"

#include "platform/engine/log.h"

namespace lw::ballistics {

bool sameBullet(const BulletProperties& a, const BulletProperties& b) {
    return a.muzzleVelocity == b.muzzleVelocity && a.massKg == b.massKg &&
           a.diameterM == b.diameterM && a.model == b.model &&
           a.ballisticCoefficient == b.ballisticCoefficient;
}

void BulletCatalog::reset(CatalogSettings settings) {
    m_settings = settings;
    m_entries.clear();
}

std::shared_ptr<const PreparedBullet> BulletCatalog::prepare(const BulletProperties& properties) {
    for (const auto& entry : m_entries) {
        if (sameBullet(entry->properties, properties)) return entry;
    }
    auto entry = std::make_shared<PreparedBullet>();
    entry->properties = properties;
    entry->model = FlightModel(properties, m_settings.air);
    if (entry->model.valid()) {
        // The curve is built from the flight model, so the model has to be valid first. An invalid
        // model leaves the curve empty and the bore angle at 0.
        entry->dropCurve =
            DropCurve(entry->model, m_settings.zeroRange, m_settings.sightHeight, m_settings.reach);
        // Without a zero the bullet still flies, along the aiming line; only the marks are lost.
        if (entry->dropCurve.valid()) {
            entry->boreAngle = entry->dropCurve.boreAngle();
        } else {
            log::warn("ballistics: no zero at ", m_settings.zeroRange,
                      " m for this bullet; it flies along the aiming line");
        }
    } else {
        log::warn("ballistics: bullet refused: ", entry->model.problem());
    }
    // Refused bullets are stored too, so asking again finds the entry and does not repeat the
    // warning.
    m_entries.push_back(entry);
    return entry;
}

}  // namespace lw::ballistics
