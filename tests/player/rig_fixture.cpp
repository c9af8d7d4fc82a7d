/*
 * Builds the parts of a mission scene that weapon tests share. The weapon list is read once and
 * kept, and addWeaponRigs walks it in order, so a rig's index is its weapon's index in the list.
 * The scope has to exist before the rigs, since the selected rig is handed to it. MissionTestState
 * resets flags that outlive a single test and records bullet hits through a static event until it
 * is destroyed.
 */
#include "tests/player/rig_fixture.h"

#include <gtest/gtest.h>

#include "mission/type_writer_effect.h"
#include "player/ballistics_hooks.h"
#include "player/player_weapon_controller.h"
#include "scenes/templates/weapon_rig.h"
#include "tests/support/temp_dir.h"

namespace lw::test {

const templates::WeaponList& shippedWeapons() {
    static const templates::WeaponList list = [] {
        auto loaded =
            templates::loadWeaponList(sourceDir() / "content/weapons.json", "content/weapons.json");
        // A failed load is reported only to the test that asked first; later callers get the same
        // empty list without a new failure.
        if (!loaded) {
            ADD_FAILURE() << loaded.error();
            return templates::WeaponList{};
        }
        return *loaded;
    }();
    return list;
}

BulletTimeSystem& addBallistics(World& world) {
    GameObject& ballistics = world.createObject("Ballistics");
    BulletTimeSystem& bulletTime = ballistics.addComponent<BulletTimeSystem>();
    ballistics.addComponent<BallisticsHooks>();
    return bulletTime;
}

DynamicScopeSystem& addScope(GameObject& scopeObject, Slider& zoomBar, Text& zoomLabel,
                             GameObject& overlay) {
    DynamicScopeSystem& scope = scopeObject.addComponent<DynamicScopeSystem>();
    scope._zoomBar = &zoomBar;
    scope.m_zoomLevelText = &zoomLabel;
    scope.m_scopeOverlay = &overlay;
    DynamicScopeSystem* s = &scope;
    // The handler drops the new value and calls ZoomIn without arguments; the scope holds the
    // slider itself in _zoomBar.
    zoomBar.onValueChanged.subscribe(s, [s](float) { s->ZoomIn(); });
    return scope;
}

std::vector<GameObject*> addWeaponRigs(World& world, DynamicScopeSystem& scope, int selected) {
    std::vector<GameObject*> rigs;
    const templates::WeaponList& list = shippedWeapons();
    for (int i = 0; i < static_cast<int>(list.weapons.size()); ++i) {
        rigs.push_back(templates::createWeaponRig(world, list, i));
    }
    // An index outside the list, such as -1, leaves the scope's weapon untouched.
    if (selected >= 0 && selected < static_cast<int>(rigs.size())) {
        scope.setWeaponObject(rigs[static_cast<std::size_t>(selected)]);
    }
    return rigs;
}

MissionTestState::MissionTestState(std::vector<HitRecord>& hits) {
    // The store comes first because ScopedPrefs is built on it; members are destroyed in reverse
    // order, so m_prefs goes before the store.
    m_store = PrefStore::openInMemory();
    m_prefs = std::make_unique<ScopedPrefs>(*m_store);
    TypeWriterEffect::stoptime = false;
    PlayerWeaponController::m_hasfired = false;
    m_hitSubscription = BulletTimeSystem::OnAnyHit.subscribe(
        [&hits](const HitRecord& record) { hits.push_back(record); });
}

MissionTestState::~MissionTestState() {
    // The handler holds `hits` by reference, so a hit after this point must not reach it.
    BulletTimeSystem::OnAnyHit.unsubscribe(m_hitSubscription);
}

}  // namespace lw::test
