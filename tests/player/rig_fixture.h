#pragma once
// What a mission scene around the player's rifle takes in any test fixture that builds one (the
// player's parts, the bot's range): the shipped weapon list, the ballistics service with the
// game's hooks, the scope wired to its zoom slider, one weapon rig per shipped weapon, and the
// state a mission test starts from.

#include <memory>
#include <vector>

#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "scenes/templates/weapon_list.h"

namespace lw::test {

// The shipped weapon list (a failure to read it fails the test).
const templates::WeaponList& shippedWeapons();

// The ballistics service with the game's hooks.
BulletTimeSystem& addBallistics(World& world);

// The scope on `scopeObject`: the slider sets the zoom, the label names it, the overlay is what
// the scope shows while aiming.
DynamicScopeSystem& addScope(GameObject& scopeObject, Slider& zoomBar, Text& zoomLabel,
                             GameObject& overlay);

// One rig per shipped weapon, inactive until the mission controller picks one; the scope looks
// through the rig at `selected` (when there is one) from the moment it wakes.
std::vector<GameObject*> addWeaponRigs(World& world, DynamicScopeSystem& scope, int selected);

// The state a mission test starts from and keeps while it lives: a fresh saved state in memory,
// the analytics recording, no shot fired yet, the briefing's typewriter not holding the game, and
// every bullet hit appended to `hits`. Declare it after the world's owner's `hits`.
class MissionTestState {
  public:
    explicit MissionTestState(std::vector<HitRecord>& hits);
    ~MissionTestState();
    MissionTestState(const MissionTestState&) = delete;
    MissionTestState& operator=(const MissionTestState&) = delete;

    const AnalyticsService& analytics() const { return m_analytics; }

  private:
    std::unique_ptr<PrefStore> m_store;
    std::unique_ptr<ScopedPrefs> m_prefs;
    AnalyticsService m_analytics;
    ScopedAnalytics m_scopedAnalytics{m_analytics};
    int m_hitSubscription = 0;
};

}  // namespace lw::test
