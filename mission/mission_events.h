#pragma once
// The class-wide mission events. They sit here, with GameMode, at the bottom of the game layer:
// the modes listen to enemies, civilians and the weapon without the mission library linking the
// actors or the player. The raising classes take these holders as bases, so the events keep the
// names the game uses (`Enemy::OnDeath`, `HostageGirlAndCivilian::OnDeath`,
// `PlayerWeaponController::Onfire`, `EnemyInstantiatePoint1::OnDeathCheckKillEnemySpawn`).

#include <functional>
#include <type_traits>

#include "platform/engine/world.h"

namespace lw {

// Base of `Enemy`.
struct EnemyDeathEvent {
    // The delegate type of OnDeath: the dead enemy's root object.
    using CheckforDeath = std::function<void(GameObject& unit)>;
    // Raised once per enemy, at the end of its death sequence.
    static inline Event<GameObject&> OnDeath;
};

// Base of `HostageGirlAndCivilian`.
struct CivilianDeathEvent {
    // The delegate type of OnDeath: no argument.
    using CheckforDeath = std::function<void()>;
    static inline Event<> OnDeath;
};

// Base of `PlayerWeaponController`.
struct WeaponFireEvent {
    // The delegate type of Onfire: no argument.
    using CheckforDeath = std::function<void()>;
    // Declared for the mission modes to listen to; the weapon never raises it (the out-of-ammo
    // failure is its own check).
    static inline Event<> Onfire;
};

// Base of the spawn point `EnemyInstantiatePoint1`: its enemy has been found dead in a gunship
// mission; `unit` is the spawn point's own object.
struct SpawnPointDeathEvent {
    using CheckforDeath = std::function<void(GameObject& unit)>;
    static inline Event<GameObject&> OnDeathCheckKillEnemySpawn;
};

static_assert(std::is_same_v<EnemyDeathEvent::CheckforDeath, Event<GameObject&>::Handler>);
static_assert(std::is_same_v<CivilianDeathEvent::CheckforDeath, Event<>::Handler>);
static_assert(std::is_same_v<WeaponFireEvent::CheckforDeath, Event<>::Handler>);
static_assert(std::is_same_v<SpawnPointDeathEvent::CheckforDeath, Event<GameObject&>::Handler>);

}  // namespace lw
