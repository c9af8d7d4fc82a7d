#pragma once
// The enemies and bystanders of the missions as object templates, built on the humanoid: every
// enemy carries the enemy actor, its state machine with all twelve states, an indicator and the
// tags and markers the game tests for (root "Enemy", head "Head" with Headshot, a zombie's hands
// "Hand", BulletTimeTarget and ZombieHitTag on the body parts). Its first state comes from the
// spawn point or spawner it is created under.
//
//   kind             looks              moves                       shoots back
//   shooter          olive fatigues     stands                      yes
//   walker           khaki              path follower               shows fire only
//   parachutist      navy, canopy       falls with its carrier body  no
//   hostageTaker     black              stands by its hostage       yes
//   briefcaseRunner  grey suit          path follower, briefcase    no
//   zombie           rotten skin, rags  navigation agent to "Gate"  no
//   prisoner         prison orange      navigation agent to "Gate"  no
//   gunshipSoldier   desert camouflage  stands                      yes
//
// The level supplies the rest: the spawn point's StateName and path, the scene's EnemyPointer,
// EnemyGameSetting and navigation surface, and the objects tagged "Gate" and "Player".

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/world.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

enum class EnemyKind {
    StandingShooter,
    Walker,
    Parachutist,
    HostageTaker,
    BriefcaseRunner,
    Zombie,
    Prisoner,
    GunshipSoldier,
};
inline constexpr int kEnemyKindCount = 8;

struct EnemyOptions {
    EnemyKind kind = EnemyKind::StandingShooter;
    std::string name;              // of the root; the kind's name when empty
    std::optional<Colour> colour;  // of the clothes; the kind's when empty
    std::optional<bool> canShoot;  // the kind's when empty
    float height = 1.8f;
    float speed = 0.f;  // path or chase speed in m/s; 0 takes the kind's
    std::string wanderTrigger = "Walk";
    std::string animationName;  // the trigger of the specific-animation state
    ObjectTemplate indicator;   // empty: enemyIndicator()
};

ObjectTemplate enemy(EnemyKind kind);
ObjectTemplate enemy(const EnemyOptions& options);

// "shooter", "walker", "parachutist", "hostageTaker", "briefcaseRunner", "zombie", "prisoner",
// "gunshipSoldier": the names level files use.
const char* enemyKindName(EnemyKind kind);
std::optional<EnemyKind> enemyKindFromName(std::string_view name);
Colour enemyColour(EnemyKind kind);
bool enemyShootsBack(EnemyKind kind);
float enemySpeed(EnemyKind kind);

// The people the player must not shoot.
//   hostage           pink, hands up; released along its route ("GirlPath")
//   briefcaseHostage  a hostage holding a briefcase; root tagged "Receiver"
//   civilian          blue; a plain bystander (SimpleCivilian)
//   briefcaseCourier  a civilian holding a briefcase (BriefCaseHolder); root tagged "Receiver"
enum class BystanderKind { Hostage, BriefcaseHostage, Civilian, BriefcaseCourier };
inline constexpr int kBystanderKindCount = 4;

ObjectTemplate bystander(BystanderKind kind);
const char* bystanderKindName(BystanderKind kind);
std::optional<BystanderKind> bystanderKindFromName(std::string_view name);

}  // namespace lw::templates
