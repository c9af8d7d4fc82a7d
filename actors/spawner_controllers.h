#pragma once
// The spawner controllers of zombie and prison missions: each SpawnEnemy call drops one enemy at
// a random spot of the navigation surface around the centre point, after a short delay, and
// counts it on the level controller (_killCounter counts creations). A spot is looked for once:
// a sample far from any surface creates nothing. Unlike the Spawner, the controllers do not test
// the surroundings of the spot.

#include "actors/initial_statename.h"

namespace lw {

// What the two controllers share; each counts on its own level controller.
class ScatterSpawnController : public InitialStatename {
  public:
    float radius = 25.f;
    Ref<GameObject> CenterPoint;
    // The enemies are placed under it: the controller's object or below it, so that they find
    // its StateName.
    Ref<GameObject> Parent;
    float _waitTime = 0.01f;  // seconds before the placement

    void SpawnEnemy();
    // Creates `_zombie` at `spawnPos` under Parent and counts it.
    void SpawnRandomNPC(Vec3 spawnPos, const ObjectTemplate& _zombie);

  protected:
    virtual void countCreation() = 0;

  private:
    Routine placement(ObjectTemplate enemy, Vec3 centre, float delay, bool fullSpawn);
};

class ZombieSpawnerController : public ScatterSpawnController {
  protected:
    void countCreation() override;
};

class PrisonSpawnerController : public ScatterSpawnController {
  protected:
    void countCreation() override;
};

}  // namespace lw
