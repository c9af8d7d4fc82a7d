// Every shipped level, built headless from its file as the mission scene builds it: its intro is
// played (the briefing's start button pressed) and its targets are counted against EnemyToKill
// and against the level plan in content/README.md, which the levels are built from.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_instantiate_point.h"
#include "core/app_controller.h"
#include "mission/gunship_level_manager.h"
#include "mission/level_manager.h"
#include "mission/prison_level_manager.h"
#include "mission/ui_manager.h"
#include "mission/zombie_level_manager.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "scenes/mission/level_file.h"
#include "scenes/mission/mission_scene.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// At 30 frames a second, the 300, 60 and 12 * 30 frames stepped below are 10, 2 and 12 seconds of
// game time.
constexpr float kFrame = 1.f / 30.f;

// One row of the plan: what the level must be.
struct PlanRow {
    std::string place;
    int targets = 0;
    // Both stay 0 when the row's last cell holds no prize.
    int coins = 0, gems = 0;
};

// The plan's tables by mode, rows in level order.
std::map<int, std::vector<PlanRow>> readPlan() {
    // A heading picks the mode, and the numbered rows under it are added to that mode. A file that
    // cannot be opened gives an empty map, which the tests report as a missing mode.
    std::ifstream in(test::sourceDir() / "content/README.md");
    std::map<int, std::vector<PlanRow>> plan;
    int mode = -1;
    std::string line;
    // The first cell must be a number, so a table's header and its dashed line do not match. The
    // second group is what lies between that cell and the closing bar.
    const std::regex row(R"(^\|\s*(\d+)\s*\|(.*)\|\s*$)");
    const std::regex prize(R"((\d+)\s*/\s*(\d+))");
    while (std::getline(in, line)) {
        if (line.starts_with("### ")) {
            // A chapter heading inside the standard section must leave the mode alone, or the rows
            // of that chapter would fall to the last branch and be skipped.
            if (line.find("Standard missions") != std::string::npos)
                mode = kStandardMode;
            else if (line.find("Chapter") != std::string::npos && mode == kStandardMode) {
            } else if (line.find("Zombie") != std::string::npos)
                mode = kZombieMode;
            else if (line.find("Prison") != std::string::npos)
                mode = kPrisonMode;
            else if (line.find("Gunship") != std::string::npos)
                mode = kGunshipMode;
            else
                mode = -1;
            continue;
        }
        std::smatch m;
        if (mode < 0 || !std::regex_match(line, m, row)) continue;
        std::vector<std::string> cells;
        std::stringstream rest(m[2].str());
        for (std::string cell; std::getline(rest, cell, '|');) {
            // A blank cell becomes empty: npos as the count erases everything, and npos + 1 wraps
            // to 0 for the second call.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        // # | place | ... ; the targets column sits where each mode's table has it.
        const std::size_t targetsColumn = mode == kGunshipMode ? 3 : 2;
        PlanRow r;
        // Cells are counted without the row number, so the place is cell 0. at() and stoi() throw
        // on a row that is too short or has no number there, so it cannot pass as 0 targets.
        r.place = cells.at(0);
        r.targets = std::stoi(cells.at(targetsColumn));
        std::smatch p;
        const std::string& last = cells.back();
        // A last cell with "500 / 3" gives 500 coins and 3 gems.
        if (std::regex_search(last, p, prize)) {
            r.coins = std::stoi(p[1]);
            r.gems = std::stoi(p[2]);
        }
        // The row's own number is dropped. Its position in the vector serves as the level index,
        // so rows must stand in level order.
        plan[mode].push_back(r);
    }
    return plan;
}

const std::map<int, std::vector<PlanRow>>& plan() {
    static const auto p = readPlan();
    return p;
}

struct LevelId {
    int mode;
    int index;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of LevelId.
void PrintTo(const LevelId& id, std::ostream* os) {
    *os << levels::levelPath(id.mode, id.index).generic_string();
}

std::string levelName(const testing::TestParamInfo<LevelId>& info) {
    // GoogleTest needs unique names of letters, digits and underscores. The index is zero-based,
    // so a mode's first level ends in _1.
    return std::string(levels::modeFolder(info.param.mode)) + "_" +
           std::to_string(info.param.index + 1);
}

std::vector<LevelId> allLevels() {
    std::vector<LevelId> out;
    // The counts come from the game and not from the plan, so a level without a plan row fails its
    // test instead of dropping out of the run.
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (int i = 0; i < levelCountOfMode(mode); ++i) out.push_back({mode, i});
    }
    return out;
}

class EveryLevelTest : public testing::TestWithParam<LevelId> {
  protected:
    void SetUp() override { log::setStderr(false); }
    void TearDown() override { log::setStderr(true); }
};

TEST(LevelPlanTest, ThePlanHasARowForEveryLevel) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        ASSERT_TRUE(plan().contains(mode)) << levels::modeFolder(mode);
        EXPECT_EQ(static_cast<int>(plan().at(mode).size()), levelCountOfMode(mode))
            << levels::modeFolder(mode);
    }
}

TEST_P(EveryLevelTest, BuildsPlaysItsIntroAndHasThePlannedTargets) {
    const auto [mode, index] = GetParam();
    ASSERT_TRUE(plan().contains(mode));
    // ASSERT ends the test when the plan is too short; EXPECT would go on and index past the end.
    ASSERT_LT(static_cast<std::size_t>(index), plan().at(mode).size());
    const PlanRow& row = plan().at(mode)[static_cast<std::size_t>(index)];

    scenes::MissionSceneConfig config;
    config.contentDir = test::sourceDir() / "content";
    auto prepared = scenes::prepareMission(config, mode, index);
    ASSERT_TRUE(prepared.ok()) << prepared.error();
    auto read = levels::loadLevel(config.contentDir, mode, index, "level");
    ASSERT_TRUE(read.ok()) << read.error();
    const levels::Level& level = *read;
    EXPECT_EQ(level.name, row.place) << "the level and its plan row name the same place";
    EXPECT_EQ(level.targets, row.targets);
    EXPECT_EQ(level.coins, row.coins);
    EXPECT_EQ(level.gems, row.gems);

    // These are static and keep their values from one test to the next, so each run sets all three
    // before its scene is loaded.
    AppController::SelectedMode = mode;
    AppController::SelectedLevelId = index;
    AppController::selectedweapon = 0;
    World world(WorldConfig{.seed = 7});
    auto mission = *prepared;
    // The builder runs later than this statement, so the lambda holds its own copy of the prepared
    // mission's handle.
    world.scenes().add(
        scenes::kMissionSceneIndex,
        SceneDefinition{"Game", nullptr, [mission](World& w, const std::shared_ptr<void>&) {
                            scenes::buildMission(w, *mission);
                        }});
    world.loadScene(scenes::kMissionSceneIndex);
    world.step(kFrame);
    UIManager* hud = UIManager::Instance.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->TotalToKill->text, std::to_string(row.targets)) << "the HUD's target count";

    // The frame limit keeps an intro that never pauses from hanging the test: the loop ends after
    // 10 seconds and the assertion on the time scale fails.
    if (mode == kStandardMode || mode == kGunshipMode) {
        // The opening shots, then the briefing with the game paused.
        for (int i = 0; i < 300 && world.timeScale() > 0.f; ++i) world.step(kFrame);
        ASSERT_EQ(world.timeScale(), 0.f) << "the intro reaches the briefing";
        ASSERT_TRUE(hud->ObjectivePanel->activeSelf());
        // Stands for pressing the start button; the two seconds that follow give the view time to
        // reach the player's rig.
        hud->changepriorityofcamera();
        for (int i = 0; i < 60; ++i) world.step(kFrame);
    } else {
        // The zombie and prison levels start at once; their spawn clock ticks every 5 s.
        for (int i = 0; i < 12 * 30; ++i) world.step(kFrame);
    }
    GameObject* player = world.findWithTag("Player");
    Camera* view = Camera::main();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(view->transform().isChildOf(player->transform()))
        << "after the intro the player looks through the rig";

    switch (mode) {
        case kStandardMode: {
            LevelManager* c = LevelManager::Instance.get();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->EnemyToKill, row.targets);
            int alive = 0;
            for (std::size_t i = 0; i < level.enemies.size(); ++i) {
                // Spawn points are found by their index in the level's enemy list. A missing
                // point, enemy or component is just not counted, so it shows up as a low total.
                GameObject* point = world.findByName("SpawnPoint " + std::to_string(i));
                auto* spawn = point ? point->getComponent<EnemyInstantiatePoint1>() : nullptr;
                if (spawn && spawn->g && spawn->g->getComponent<Enemy>() &&
                    !spawn->g->getComponent<Enemy>()->m_isDead) {
                    ++alive;
                }
            }
            EXPECT_GE(alive, c->EnemyToKill) << "an enemy for every target, alive after the intro";
            // The rig stands where the level puts the firing position.
            const Vec3 rig = player->transform().position();
            // The eye is expected 1.6 above the firing position, with less than one unit of drift.
            EXPECT_LT(
                glm::distance(view->transform().position(), level.firing.at + Vec3(0.f, 1.6f, 0.f)),
                1.f)
                << rig.x << " " << rig.y << " " << rig.z;
            break;
        }
        case kZombieMode:
        case kPrisonMode: {
            const int spawned = mode == kZombieMode ? ZombieLevelManager::Instance->_killCounter
                                                    : PrisonLevelManager::Instance->_killCounter;
            const int toKill = mode == kZombieMode ? ZombieLevelManager::Instance->EnemyToKill
                                                   : PrisonLevelManager::Instance->EnemyToKill;
            EXPECT_EQ(toKill, row.targets);
            // A wave may come out whole while one target is still owed. With 10 targets and a
            // biggest wave of 4, 9 spawned plus 4 gives 13, which is the bound 10 + 4 - 1.
            std::size_t biggest = 0;
            for (const auto& w : level.waves) biggest = std::max(biggest, w.size());
            EXPECT_GE(spawned, 1) << "two spawn ticks have placed someone";
            EXPECT_LE(spawned, row.targets + static_cast<int>(biggest) - 1);
            break;
        }
        default: {
            GunshipLevelManager* c = GunshipLevelManager::Instance.get();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->EnemyToKill, row.targets);
            int total = 0;
            for (const auto& wave : c->EnemyWaves) {
                EXPECT_FALSE(wave.EnemyList.empty());
                total += static_cast<int>(wave.EnemyList.size());
            }
            EXPECT_EQ(total, row.targets) << "the waves add up to the targets";
            // Must hold before the first wave is indexed below.
            ASSERT_FALSE(c->EnemyWaves.empty());
            for (const Ref<GameObject>& point : c->EnemyWaves[0].EnemyList) {
                ASSERT_TRUE(point);
                EXPECT_TRUE(point->activeInHierarchy()) << "the first wave is out";
            }
            break;
        }
    }
    world.notifyQuitting();
}

// The level's name ends the test name, so one level can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevelTest, testing::ValuesIn(allLevels()), levelName);

}  // namespace
}  // namespace lw
