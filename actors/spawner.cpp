/*
 * Puts enemies on random free spots of the navigation surface in two ways. Respawn starts a
 * placement routine that moves an existing enemy to a spot and activates it, trying again each
 * frame while the spots are crowded. ZombieSpawner creates new enemies from fixedUpdate, with one
 * attempt per physics step once its clock is due. Both use nearestSurfacePoint and crowded, but
 * StopSpawning reaches only the routines, not the zombie creation.
 */
#include "actors/spawner.h"

#include <algorithm>

#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"

namespace lw {

namespace {

constexpr float kRespawnDelay = 0.1f;

bool anyTagged(const std::vector<Ref<Collider>>& colliders,
               std::initializer_list<const char*> tags) {
    for (const Ref<Collider>& c : colliders) {
        for (const char* tag : tags) {
            if (c && c->gameObject().compareTag(tag)) return true;
        }
    }
    return false;
}

std::optional<Vec3> nearestSurfacePoint(Vec3 p, float within) {
    return World::current().system<NavigationSystem>().nearestPoint(p, within);
}

}  // namespace

void Spawner::awake() {
    if (!instance) instance = this;
}

bool Spawner::crowded(Vec3 spot, float radius, std::initializer_list<const char*> tags) {
    PhysicsWorld& physics = World::current().system<PhysicsWorld>();
    // Objects moved earlier in the same frame must be known to the physics before the overlap
    // query, or a spot just filled could pass as free.
    physics.syncTransforms();
    return anyTagged(physics.overlapSphere(spot, radius), tags);
}

void Spawner::Respawn(GameObject& g, int teamId, float /*_waitTime*/) {
    if (stoped) return;
    const int mode = AppController::SelectedMode;
    const bool newest = pref::uLevels(mode).get() == AppController::SelectedLevelId;
    const Ref<GameObject>& centre = newest ? (teamId == 1 ? t1Spawn : t2Spawn) : fullSpawn;
    if (!centre) {
        log::error("Spawner: ", gameObject().name(), " has no centre for this respawn");
        return;
    }
    const RoutineHandle handle =
        startRoutine(placement(&g, centre->transform().position(), kRespawnDelay, !newest));
    if (handle) m_placements.push_back(handle);
}

void Spawner::StopSpawning(bool /*state*/) {
    // The flag blocks later Respawn calls, and nothing here clears it.
    stoped = true;
    for (const RoutineHandle& handle : m_placements) stopRoutine(handle);
    m_placements.clear();
}

int Spawner::runningPlacements() const {
    // Finished routines stay in the list, so the running ones are counted instead of taking its
    // size.
    return static_cast<int>(std::count_if(m_placements.begin(), m_placements.end(),
                                          [](const RoutineHandle& h) { return h.running(); }));
}

Routine Spawner::placement(Ref<GameObject> g, Vec3 centre, float delay, bool full) {
    co_await WaitForSeconds(delay);
    const float m = full ? 3.f : 1.f;
    for (;;) {
        // With the default radius of 25, a team spawn samples within 25 units and a full spawn
        // within 75. The surface search reaches equally far, so the final spot can lie up to twice
        // that from the centre.
        const Vec3 p = centre + random().insideUnitSphere() * radius * m;
        const std::optional<Vec3> spot = nearestSurfacePoint(p, radius * m);
        if (!spot) {
            co_await WaitForEndOfFrame{};
            co_return;
        }
        // Both tests run in full; either one rejects.
        const bool nearPlayer = crowded(*spot, m * 3.f, {"Player", "Flesh"});
        const bool inArea = crowded(*spot, 3.f, {"NotSpawnArea", "Stone"});
        if (!nearPlayer && !inArea) {
            GameObject* enemy = g.get();
            if (!enemy) co_return;
            enemy->transform().setPosition(*spot);
            if (GameObject* facing = centerPoint.get()) {
                const Vec3 c = facing->transform().position();
                // The centre's height is replaced by the spot's, so the enemy turns level and does
                // not tilt.
                enemy->transform().lookAt(Vec3(c.x, spot->y, c.z));
            }
            enemy->setActive(true);
            // These two waits keep the placement counted by runningPlacements a little past the
            // activation.
            co_await WaitForEndOfFrame{};
            co_await WaitForEndOfFrame{};
            co_return;
        }
        co_await WaitForEndOfFrame{};
    }
}

// ---- ZombieSpawner ----

void ZombieSpawner::start() {
    t = 0.f;
    timetoSpawn = waitTime;
    aliveEnemies = 0;
}

void ZombieSpawner::fixedUpdate() {
    // Counts creations, not survivors: with totalEnemies at 4, no fifth enemy is created even when
    // the first four are gone.
    if (allEnemiesSpawned >= totalEnemies) return;
    t += Time::fixedDeltaTime();
    if (t < timetoSpawn || aliveEnemies >= maxEnemies) return;
    if (NPCs.empty()) {
        log::error("ZombieSpawner: ", gameObject().name(), " has no enemies to create");
        return;
    }
    // A template index is drawn here and not used; the draw stays so that the random numbers
    // run as designed.
    random().range(0, static_cast<int>(NPCs.size()));
    tryCreate();
}

// A failed try leaves the clock where it is, so the next physics step tries again.
bool ZombieSpawner::tryCreate() {
    const Vec3 p = random().insideUnitSphere() * radius;
    const std::optional<Vec3> spot = nearestSurfacePoint(p, radius);
    if (!spot || crowded(*spot, 15.f, {"Player"}) ||
        crowded(*spot, 5.f, {"NotSpawnArea", "Stone", "Flesh"})) {
        return false;
    }
    // NPCs must not be empty here; fixedUpdate checks that before the call.
    const ObjectTemplate& npc =
        NPCs[static_cast<std::size_t>(random().range(0, static_cast<int>(NPCs.size())))];
    World::current().instantiate(npc, *spot, identityRotation());
    t = 0.f;
    allEnemiesSpawned += 1;
    return true;
}

}  // namespace lw
