/*
 * Reads every level file of every mode and, for the levels chosen, builds the mission in a fresh
 * World and steps it, so that the checks look at live objects rather than at the file alone.
 * checkLevels drives the loop and hands each prepared mission to a LevelCheck, which branches by
 * mode and writes what it finds to the shared ProblemLog. The order matters: the selected mode and
 * level are set before the scene loads, and the first step must run before the checks read the
 * controllers and spawned enemies. Checks that need the player's view come after the intro has
 * been played through.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_instantiate_point.h"
#include "actors/spawner_controllers.h"
#include "core/app_controller.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/prison_level_manager.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "scenes/content_check/problem_log.h"
#include "scenes/mission/level_file.h"
#include "scenes/mission/mission_scene.h"

namespace lw::content_check {
namespace {

using levels::Level;

// The fixed step for all stepping here, so the loop counts in playIntro translate to time: 200
// steps are about 6.7 seconds, 75 are 2.5.
constexpr float kFrame = 1.f / 30.f;

// Rounds to whole metres for the messages: 12.4 gives "12 m", and anything under half a metre
// gives "0 m".
std::string metres(float m) {
    return std::to_string(static_cast<int>(std::lround(m))) + " m";
}

// Searches depth first, the root included, and returns the first match; null when nothing below
// the root carries the tag.
Transform* findTagged(Transform& root, std::string_view tag) {
    if (root.gameObject().compareTag(tag)) return &root;
    for (Transform* child : root.children()) {
        if (Transform* found = findTagged(*child, tag)) return found;
    }
    return nullptr;
}

// What a ray from `eye` to `target` meets first that is not part of `own` (the target itself)
// or of `ignored` (the player's rig, a helicopter): empty when it reaches the target.
std::optional<std::string> lineBlocked(Vec3 eye, Vec3 target, const Transform& own,
                                       const Transform* ignored) {
    const Vec3 along = target - eye;
    const float distance = glm::length(along);
    // With the eye practically on the target there is no usable direction for a ray, so it counts
    // as seen.
    if (distance < 0.01f) return std::nullopt;
    // The ray runs 0.3 m past the target so that a collider lying just behind the point is still
    // met. The first hit that is not ignored decides the answer, which relies on the hits coming
    // nearest first.
    for (const RaycastHit& hit : Physics::raycastAll(eye, along, distance + 0.3f)) {
        const Transform* t = hit.transform();
        if (!t) continue;
        // Any part of the target's own hierarchy counts as reaching it, so an arm in front of the
        // head does not make it hidden.
        if (t == &own || t->isChildOf(own)) return std::nullopt;
        if (ignored && (t == ignored || t->isChildOf(*ignored))) continue;
        return "the line stops at " + t->gameObject().name() + " after " + metres(hit.distance) +
               " of " + metres(distance);
    }
    // Also reached when every hit belonged to `ignored`.
    return "the line reaches nothing (the target has no collider on it)";
}

// Checks one level. It keeps a reference to the log, which must outlive it, and the file's
// relative path, which the log turns into the label shown in problems.
class LevelCheck {
  public:
    LevelCheck(ProblemLog& log, int mode, int index)
        : m_log(log),
          m_mode(mode),
          m_index(index),
          m_file(levels::levelPath(mode, index).generic_string()) {}

    void run(const std::shared_ptr<const scenes::PreparedMission>& prepared, const Level& level) {
        // Set before the scene is built, so that mission code reading the selection sees this
        // level. They are statics and keep these values after the run.
        AppController::SelectedMode = m_mode;
        AppController::SelectedLevelId = m_index;
        AppController::selectedweapon = 0;
        // A fixed seed makes the world's random draws start the same on every run, so a check can
        // be repeated.
        World world(WorldConfig{.seed = 1});
        world.scenes().add(
            scenes::kMissionSceneIndex,
            SceneDefinition{"Game", nullptr, [prepared](World& w, const std::shared_ptr<void>&) {
                                scenes::buildMission(w, *prepared);
                            }});
        world.loadScene(scenes::kMissionSceneIndex);
        world.step(kFrame);  // the start steps: the spawn points create their enemies
        // Counted before the checks run, so a level with problems still counts as built.
        m_log.built();
        switch (m_mode) {
            case kStandardMode:
                standard(world, level);
                break;
            case kZombieMode:
                spawning<ZombieLevelManager>(world, level);
                break;
            case kPrisonMode:
                spawning<PrisonLevelManager>(world, level);
                break;
            default:
                gunship(world, level);
                break;
        }
        world.notifyQuitting();
    }

  private:
    // With an empty `field` the line is just the file and the text, which suits faults of the
    // level as a whole.
    void problem(std::string_view field, std::string_view what) {
        m_log.problem(m_file, field, what);
    }

    // The intro up to play: the opening shots, the briefing (the start button pressed at once)
    // and the hand-over to the rig. Returns where the player's view is then.
    std::optional<Vec3> playIntro(World& world) {
        // A time scale of zero is the sign that the briefing is up. The loop stops there, or gives
        // up after 200 steps.
        for (int i = 0; i < 200 && world.timeScale() > 0.f; ++i) world.step(kFrame);
        UIManager* hud = UIManager::Instance.get();
        if (!hud || world.timeScale() > 0.f) {
            problem("", "the intro never reached the briefing");
            return std::nullopt;
        }
        hud->changepriorityofcamera();
        // Gives the hand-over 2.5 seconds to finish before the view is examined.
        for (int i = 0; i < 75; ++i) world.step(kFrame);
        Camera* view = Camera::main();
        GameObject* player = world.findWithTag("Player");
        // The main camera must sit under the player's transform; a camera elsewhere means the
        // hand-over did not take place, and sight lines from it would say nothing about play.
        if (!view || !player || !view->transform().isChildOf(player->transform())) {
            problem("", "the player's view is not live after the intro");
            return std::nullopt;
        }
        return view->transform().position();
    }

    // Collects the enemies from their spawn points, compares their number with the kill target,
    // then plays the intro and tests a sight line to each head. The enemy pointers are held across
    // the intro's steps, so they must stay valid through it.
    void standard(World& world, const Level& level) {
        LevelManager* controller = LevelManager::Instance.get();
        if (!controller) {
            problem("", "the level has no standard level controller");
            return;
        }
        // Each enemy is kept with its index in the file because failed entries are left out: if
        // enemies[1] is missing, the second entry here still reports as enemies[2].
        std::vector<std::pair<std::size_t, Enemy*>> enemies;
        for (std::size_t i = 0; i < level.enemies.size(); ++i) {
            // The lookup depends on the scene naming its points "SpawnPoint 0", "SpawnPoint 1" and
            // so on, in file order.
            GameObject* point = world.findByName("SpawnPoint " + std::to_string(i));
            auto* spawn = point ? point->getComponent<EnemyInstantiatePoint1>() : nullptr;
            Enemy* enemy = spawn && spawn->g ? spawn->g->getComponent<Enemy>() : nullptr;
            if (!enemy) {
                problem(ProblemLog::at("enemies", i), "its spawn point created no enemy");
                continue;
            }
            enemies.emplace_back(i, enemy);
        }
        // Only too few is a problem: with 5 to kill, 4 enemies are reported and 6 are accepted.
        if (static_cast<int>(enemies.size()) < controller->EnemyToKill) {
            problem("targets", std::to_string(controller->EnemyToKill) +
                                   " to kill, but the level makes " +
                                   std::to_string(enemies.size()) + " enemies");
        }
        const std::optional<Vec3> eye = playIntro(world);
        if (!eye) return;
        const GameObject* player = world.findWithTag("Player");
        for (auto [i, enemy] : enemies) {
            Transform& root = enemy->transform();
            Transform* head = findTagged(root, "Head");
            if (!head) {
                problem(ProblemLog::at("enemies", i), "the enemy has no part tagged \"Head\"");
                continue;
            }
            // The player's rig is ignored because the eye sits inside it, and its own colliders
            // could otherwise end the line at once.
            if (auto why = lineBlocked(*eye, head->position(), root, &player->transform())) {
                problem(ProblemLog::at("enemies", i),
                        "its head cannot be seen from the firing position: " + *why);
            }
        }
    }

    // Serves the zombie and prison modes, whose controllers both offer Instance, EnemyWaves and
    // _spawnPoint. It plays no intro: the eye is taken from the spawn point, not from the live
    // camera.
    template <class Controller>
    void spawning(World& world, const Level& level) {
        Controller* controller = Controller::Instance.get();
        if (!controller) {
            problem("", "the level has no level controller");
            return;
        }
        for (std::size_t w = 0; w < controller->EnemyWaves.size(); ++w) {
            if (controller->EnemyWaves[w].EnemyList.empty()) {
                problem(ProblemLog::at("waves", w), "the wave has no spawner");
            }
        }
        // Falls back to the firing position in the file when the controller has no spawn point.
        const Vec3 eye = controller->_spawnPoint ? controller->_spawnPoint->transform().position()
                                                 : level.firing.at;
        const NavigationSystem& navigation = world.system<NavigationSystem>();
        for (const auto& [name, spawner] : level.spawners) {
            const std::string field = "spawners." + name;
            // One point stands for the whole spawner: the surface point nearest its centre. The
            // rest of the radius is not tested.
            const std::optional<Vec3> on = navigation.nearestPoint(spawner.centre, spawner.radius);
            if (!on) {
                problem(field + ".centre", "no navigation surface within its radius of " +
                                               metres(spawner.radius) +
                                               ": it would never place an enemy");
                continue;
            }
            // What comes out of a spawner must be in view from the firing position.
            const Vec3 head = *on + Vec3(0.f, 1.6f, 0.f);
            RaycastHit hit;
            const Vec3 along = head - eye;
            // The ray ends 0.2 m short of head height above that point, so with the eye 20 m away
            // it covers 19.8 m. Any hit on the way counts as blocking, even one without a
            // transform.
            if (Physics::raycast(eye, along, hit, glm::length(along) - 0.2f)) {
                const Transform* t = hit.transform();
                problem(field + ".centre",
                        "where it places enemies cannot be seen from the firing position: the "
                        "line stops at " +
                            (t ? t->gameObject().name() : std::string("something")) + " after " +
                            metres(hit.distance));
            }
        }
    }

    // Checks the waves twice, as the controller holds them and as the file lists them, then looks
    // for cover between each wave's route and its soldiers.
    void gunship(World& world, const Level& level) {
        GunshipLevelManager* controller = GunshipLevelManager::Instance.get();
        if (!controller) {
            problem("", "the level has no gunship level controller");
            return;
        }
        std::set<const GameObject*> seen;
        int total = 0;
        for (std::size_t w = 0; w < controller->EnemyWaves.size(); ++w) {
            const auto& list = controller->EnemyWaves[w].EnemyList;
            if (list.empty()) problem(ProblemLog::at("waves", w), "the wave has no spawn point");
            for (const Ref<GameObject>& point : list) {
                // An empty reference is not counted, so it can surface below as a total that
                // differs from the target.
                if (!point) continue;
                // Repeats are counted too: two waves of 3 that share one point give a total of 6
                // but only 5 distinct points in `seen`.
                ++total;
                // A point in two waves would complete the later wave before it is flown.
                if (!seen.insert(point.get()).second) {
                    problem(ProblemLog::at("waves", w),
                            "the spawn point " + point->name() + " is in an earlier wave too");
                }
            }
        }
        // In the file a wave's spawn points are its own; the same spot in a later wave is the
        // same point listed twice, and its enemy would stand there twice over.
        for (std::size_t w = 0; w < level.gunshipWaves.size(); ++w) {
            for (std::size_t e = 0; e < level.gunshipWaves[w].enemies.size(); ++e) {
                const Vec3 at = level.gunshipWaves[w].enemies[e].at;
                // Looking only at earlier waves compares each pair once and puts the problem on
                // the later one, as in waves[2].enemies[1] standing where waves[0].enemies[0]
                // stands. Enemies within one wave are not compared.
                for (std::size_t v = 0; v < w; ++v) {
                    const auto& earlier = level.gunshipWaves[v].enemies;
                    for (std::size_t f = 0; f < earlier.size(); ++f) {
                        if (glm::distance(earlier[f].at, at) < 0.5f) {
                            problem(ProblemLog::at(ProblemLog::at("waves", w) + ".enemies", e),
                                    "stands where " +
                                        ProblemLog::at(ProblemLog::at("waves", v) + ".enemies", f) +
                                        " stands: one spawn point in two waves");
                        }
                    }
                }
            }
        }
        // Stricter than the standard mode: too many spawn points are reported as well as too few.
        if (total != controller->EnemyToKill) {
            problem("targets", std::to_string(controller->EnemyToKill) +
                                   " to kill, but the waves hold " + std::to_string(total) +
                                   " spawn points");
        }
        // Only the intro's success matters here; the returned view is not used, since the eyes
        // below come from the route.
        if (!playIntro(world)) return;
        // Each wave's soldiers stand where its route shows them: from at least one waypoint of
        // it (at the seat's height above the route) the head is in the open.
        const Transform* helicopter =
            controller->_helicopterPath ? &controller->_helicopterPath->transform() : nullptr;
        const float seatHeight = level.seat.y;
        for (std::size_t w = 0; w < level.gunshipWaves.size(); ++w) {
            const levels::GunshipWave& wave = level.gunshipWaves[w];
            for (std::size_t e = 0; e < wave.enemies.size(); ++e) {
                const Vec3 head = wave.enemies[e].at + Vec3(0.f, 1.65f, 0.f);
                bool visible = false;
                // Holds the obstacle met from the last waypoint tried. With an empty route it
                // stays empty and the soldier is reported as not visible.
                std::string why;
                for (const Vec3& p : wave.route) {
                    const Vec3 eye = p + Vec3(0.f, seatHeight, 0.f);
                    RaycastHit hit;
                    const Vec3 along = head - eye;
                    bool blocked = false;
                    // The ray stops 0.3 m short, so what lies at the head itself is not taken for
                    // cover.
                    for (const RaycastHit& h :
                         Physics::raycastAll(eye, along, glm::length(along) - 0.3f)) {
                        const Transform* t = h.transform();
                        // The helicopter and, below, the player's rig travel with the eye, so hits
                        // on them are passed over and the search goes on to the next hit.
                        if (!t || (helicopter && (t == helicopter || t->isChildOf(*helicopter))))
                            continue;
                        if (t->gameObject().compareTag("Player") ||
                            (world.findWithTag("Player") &&
                             t->isChildOf(world.findWithTag("Player")->transform())))
                            continue;
                        blocked = true;
                        why = "the line stops at " + t->gameObject().name();
                        break;
                    }
                    // One clear waypoint is enough, so the remaining ones are not tried.
                    if (!blocked) {
                        visible = true;
                        break;
                    }
                }
                if (!visible) {
                    problem(ProblemLog::at(ProblemLog::at("waves", w) + ".enemies", e),
                            "its head cannot be seen from any point of the wave's route: " + why);
                }
            }
        }
    }

    ProblemLog& m_log;
    int m_mode;
    int m_index;
    std::string m_file;
};

}  // namespace

// Every level file is loaded, but a scene is built only when the shared files were read and the
// level is wanted. A failure in one level is logged and the loop moves on to the next.
void checkLevels(ProblemLog& log, bool sharedFilesSound) {
    scenes::MissionSceneConfig config;
    config.contentDir = log.options().dir;
    // Makes the mission loader name files exactly as the log does. The lambda refers to `log`, so
    // the config must not outlive it.
    config.label = [&log](std::string_view relative) { return log.label(relative); };
    // The mission's diagnostics are about the run, not the content; the problems are reported.
    log::setStderr(false);
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (int index = 0; index < levelCountOfMode(mode); ++index) {
            const std::string file = levels::levelPath(mode, index).generic_string();
            auto level = levels::loadLevel(log.options().dir, mode, index, log.label(file));
            if (!level) {
                log.loaderProblem(file, level.error());
                continue;
            }
            // Recorded before the decision to build, so a level that is only read still appears
            // among the files read.
            log.loaded(file);
            const auto& only = log.options().build;
            // An empty list means every level; a list holding only {1, 0} builds the first level
            // of mode 1, while the others are still loaded.
            const bool wanted = only.empty() || std::find(only.begin(), only.end(),
                                                          std::pair{mode, index}) != only.end();
            if (!sharedFilesSound || !wanted) continue;
            auto prepared = scenes::prepareMission(config, mode, index);
            if (!prepared) {
                // Filed under the level being prepared, which by then is also listed as read.
                log.loaderProblem(file, prepared.error());
                continue;
            }
            LevelCheck(log, mode, index).run(*prepared, *level);
        }
    }
    // Reached on every path through the loops, since failures only `continue`; an early return
    // added above would leave the output switched off.
    log::setStderr(true);
}

}  // namespace lw::content_check
