/*
 * Runs a gunship level from its opening shot to its last wave. At the start the spawn points are
 * switched off, then wave 0 and its path are set going, while the intro leads to a briefing that
 * stops game time until _cameracoroutine2 resumes it. After that, spawn-point deaths drive the
 * waves: a report thins the current wave's list, and an emptied list advances currentWave and
 * starts the delayed change of path and spawn points. The lists are thus the progress state, not
 * just a roster.
 */
#include "mission/gunship_level_manager.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "mission/game_manager.h"
#include "mission/level_setup.h"
#include "mission/mission_links.h"
#include "mission/mission_events.h"
#include "mission/ui_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw {

namespace {
constexpr int kBriefingPriority = 12;
// Has to stay above the briefing priority, because the briefing camera is not lowered again:
// camera 2 at 14 takes over from camera 1 at 12.
constexpr int kHandOverPriority = 14;
constexpr int kBlackoutSpeed = 3;

void playRotor(bool on) {
    useInstance(AudioManager::instance, "play or stop the rotor", [on](AudioManager& audio) {
        if (on) {
            audio.PlaySound("Helicopter");
        } else {
            audio.StopSound("Helicopter");
        }
    });
}
}  // namespace

// Matches by object identity and erases at most one entry; an object that is not listed, such as
// one reported twice, changes nothing.
void GunshipLevelObjective::RemoveEnemyFromWave(GameObject& g) {
    auto it = std::find_if(EnemyList.begin(), EnemyList.end(),
                           [&g](const Ref<GameObject>& entry) { return entry.get() == &g; });
    if (it != EnemyList.end()) EnemyList.erase(it);
}

void GunshipLevelManager::onEnable() {
    SpawnPointDeathEvent::OnDeathCheckKillEnemySpawn.subscribe(
        this, &GunshipLevelManager::RemoveEnemyFromList);
}

void GunshipLevelManager::onDisable() {
    SpawnPointDeathEvent::OnDeathCheckKillEnemySpawn.unsubscribe(
        this, &GunshipLevelManager::RemoveEnemyFromList);
}

void GunshipLevelManager::start() {
    Instance = this;
    startRoutine(_cameraCoroutine());
    level::loadMagazineFor(EnemyToKill);
    level::showTargetCount(EnemyToKill);
    currentWave = 0;
    // Must precede activateWave, or wave 0 would be switched off again right after its activation.
    DisableAllEnemies();
    flyPath(0);
    activateWave(0, false);
}

Routine GunshipLevelManager::_cameraCoroutine() {
    playRotor(true);
    co_await WaitForSeconds(2.f);
    if (VirtualCamera* shot = level::camera(_transictionCameras, 1, "GunshipLevelManager")) {
        shot->setPriority(kBriefingPriority);
    }
    useInstance(UIManager::Instance, "show the briefing",
                [](UIManager& hud) { hud.ObjectivePanel->setActive(true); });
    Time::setTimeScale(0.f);
    playRotor(false);
}

Routine GunshipLevelManager::_cameracoroutine2() {
    // Undoes the zero time scale that _cameraCoroutine left behind for the briefing.
    Time::setTimeScale(1.f);
    playRotor(true);
    if (VirtualCamera* shot = level::camera(_transictionCameras, 2, "GunshipLevelManager")) {
        shot->setPriority(kHandOverPriority);
        shot->setFadeEnabled(true);
    }
    co_await WaitForSeconds(1.f);
    if (GameObject* rig = level::activeRig(); rig && _spawnPoint) {
        Transform& seat = _spawnPoint->transform();
        rig->transform().setPosition(seat.position());
        rig->transform().setRotation(seat.rotation());
        // Rides with the helicopter from now on.
        rig->transform().setParent(&seat, true);
    }
    level::beginPlay(true);
}

void GunshipLevelManager::DisableAllEnemies() {
    for (GunshipLevelObjective& wave : EnemyWaves) {
        // Empty handles go first: the loop below dereferences each entry, and a handle without an
        // object could never be reported dead, so its wave would never complete.
        std::erase_if(wave.EnemyList, [](const Ref<GameObject>& entry) { return !entry; });
        for (const Ref<GameObject>& entry : wave.EnemyList) entry->setActive(false);
    }
}

bool GunshipLevelManager::allWavesCompleted() const {
    return std::all_of(EnemyWaves.begin(), EnemyWaves.end(),
                       [](const GunshipLevelObjective& wave) { return wave.waveComplete(); });
}

// The index moves on at once, before the pause in StartNewWave, so a late repeat from the old wave
// is looked up in the next wave's list. With two waves, emptying wave 1 sets currentWave to 2, and
// later reports stop at the range check.
void GunshipLevelManager::RemoveEnemyFromList(GameObject& g) {
    if (currentWave >= static_cast<int>(EnemyWaves.size())) return;
    GunshipLevelObjective& wave = EnemyWaves[static_cast<std::size_t>(currentWave)];
    wave.RemoveEnemyFromWave(g);
    if (!wave.waveComplete()) return;
    currentWave += 1;
    // After the last wave the mode has already won the mission on the same death.
    if (!allWavesCompleted()) startRoutine(StartNewWave());
}

Routine GunshipLevelManager::StartNewWave() {
    co_await WaitForSeconds(2.f);
    // Started, not awaited: the path and spawn points change while the blackout runs. Counted from
    // the wave's last death, the change comes after about 2 seconds and the view starts to return
    // after about 3.
    startRoutine(helicopterChangingCo());
    flyPath(currentWave);
    activateWave(currentWave, true);
    callLink(missionLinks().aimInput, "aimInput", "taking the weapon out of aim", false);
}

Routine GunshipLevelManager::helicopterChangingCo() {
    useInstance(UIManager::Instance, "black the screen out", [this](UIManager& hud) {
        startRoutine(hud.FadeBlackoutSquare(true, kBlackoutSpeed));
    });
    co_await WaitForSeconds(1.f);
    useInstance(UIManager::Instance, "bring the view back", [this](UIManager& hud) {
        startRoutine(hud.FadeBlackoutSquare(false, kBlackoutSpeed));
    });
}

// A missing helicopter or path is logged and leaves the current flight as it is; the callers still
// activate the wave. The path is set before goToWaypoint so that waypoint 0 is looked up on the
// new one.
void GunshipLevelManager::flyPath(int wave) {
    if (!_helicopterPath) {
        log::error("GunshipLevelManager: no helicopter to fly");
        return;
    }
    if (wave < 0 || wave >= static_cast<int>(_currentLevelHeliPath.size()) ||
        !_currentLevelHeliPath[static_cast<std::size_t>(wave)]) {
        log::error("GunshipLevelManager: no helicopter path for wave ", wave);
        return;
    }
    _helicopterPath->setPath(_currentLevelHeliPath[static_cast<std::size_t>(wave)].get());
    _helicopterPath->startMoving();
    _helicopterPath->goToWaypoint(0);
}

// The alarm is cleared once per spawn point, so a wave without entries leaves it as it was.
void GunshipLevelManager::activateWave(int wave, bool clearAlarm) {
    if (wave < 0 || wave >= static_cast<int>(EnemyWaves.size())) return;
    // A copy: an activated spawn point whose enemy dies at once changes the list.
    const std::vector<Ref<GameObject>> entries = EnemyWaves[static_cast<std::size_t>(wave)].EnemyList;
    for (const Ref<GameObject>& entry : entries) {
        if (clearAlarm) {
            useInstance(GameManager::Instance, "clear the alarm",
                        [](GameManager& manager) { manager.hasfired = false; });
        }
        if (entry) entry->setActive(true);
    }
}

}  // namespace lw
