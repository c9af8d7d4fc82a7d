#pragma once
// The general respawn service: places an enemy at a random spot of the navigation surface around a
// centre, clear of the player and of forbidden areas, retrying once per frame until a spot passes
// or spawning is stopped. ZombieSpawner creates enemies by itself in the physics step.
//
// Tags it keeps clear of: "Player", "Flesh", "NotSpawnArea", "Stone".

#include <initializer_list>
#include <vector>

#include "platform/engine/world.h"

namespace lw {

class Text;

class Spawner : public Component {
  public:
    float radius = 25.f;
    Ref<GameObject> t1Spawn;  // centre for team 1
    Ref<GameObject> t2Spawn;  // centre for any other team
    Ref<GameObject> fullSpawn;
    Ref<GameObject> centerPoint;  // placed enemies face it
    // A respawn countdown display; no flow of the game starts the countdown.
    Ref<GameObject> respawnTimerObject;
    Ref<Text> respawnTimerText;

    static inline int aliveEnemies = 0;   // reset by ZombieSpawner; nothing raises it
    static inline Ref<Spawner> instance;  // the first spawner that woke

    // Re-places the inactive enemy `g` and activates it. On the newest unlocked level the team's
    // centre is used, elsewhere a full spawn around fullSpawn (three times the scatter). The
    // waiting time given is not used: placements begin 0.1 s later.
    virtual void Respawn(GameObject& g, int teamId, float _waitTime);
    // Cancels every running placement; `state` is not used.
    void StopSpawning(bool state);

    bool stopped() const { return stoped; }
    // Placements begun and not yet ended.
    int runningPlacements() const;

  protected:
    void awake() override;

    // Some collider within `radius` of `spot` carries one of the tags.
    static bool crowded(Vec3 spot, float radius, std::initializer_list<const char*> tags);

  private:
    Routine placement(Ref<GameObject> g, Vec3 centre, float delay, bool full);

    bool stoped = false;
    bool _firstTime = true;  // not read
    std::vector<RoutineHandle> m_placements;
};

class ZombieSpawner : public Spawner {
  public:
    int totalEnemies = 4;
    int maxEnemies = 1;  // creation pauses while aliveEnemies is at least this
    std::vector<ObjectTemplate> NPCs;
    float waitTime = 0.2f;  // seconds between creations

    int spawned() const { return allEnemiesSpawned; }

  protected:
    void start() override;
    void fixedUpdate() override;

  private:
    // One creation attempt around the world origin; false when no spot passed.
    bool tryCreate();

    int allEnemiesSpawned = 0;
    float t = 0.f;
    float timetoSpawn = 0.5f;
};

}  // namespace lw
