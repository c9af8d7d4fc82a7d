#pragma once
// The bullets of the weapons in play, each prepared once for the air of the scene and the zero of
// the rifles: its flight model, the bore angle above the aiming line and the drop curve the scope
// draws its marks from. Bullets in flight keep their entry alive, so resetting the catalog never
// pulls a model from under a bullet.

#include <memory>
#include <vector>

#include "platform/ballistics/trajectory.h"

namespace lw::ballistics {

struct CatalogSettings {
    Atmosphere air;            // 101.325 kPa, 25 °C, no wind
    double zeroRange = 100.0;  // m where the bullet crosses the aiming line again
    double sightHeight = 0.0;  // m, aiming line above the bore
    double reach = 2000.0;     // m the drop curve answers for
};

struct PreparedBullet {
    BulletProperties properties;
    FlightModel model;
    double boreAngle = 0.0;  // rad above the aiming line
    DropCurve dropCurve;

    bool valid() const { return model.valid(); }
};

// Two sets of properties name the same bullet only when every field is equal.
bool sameBullet(const BulletProperties& a, const BulletProperties& b);

class BulletCatalog {
  public:
    explicit BulletCatalog(CatalogSettings settings = {}) : m_settings(settings) {}

    const CatalogSettings& settings() const { return m_settings; }
    // Forgets every entry; the next prepare builds them again for the new settings.
    void reset(CatalogSettings settings);

    // The entry for these properties, built on first use. A bullet that cannot be flown gets an
    // invalid entry (logged once, when it is built).
    std::shared_ptr<const PreparedBullet> prepare(const BulletProperties& properties);
    std::size_t size() const { return m_entries.size(); }

  private:
    CatalogSettings m_settings;
    std::vector<std::shared_ptr<const PreparedBullet>> m_entries;
};

}  // namespace lw::ballistics
