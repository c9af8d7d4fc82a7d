// The parts of the level format that shape a place beyond the flat play area: a ground of given
// heights, props turned in pitch and roll, and the level's wind.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/app_controller.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/visual/environment.h"
#include "platform/visual/mesh_builder.h"
#include "platform/visual/mesh_renderer.h"
#include "scenes/mission/level_file.h"
#include "scenes/mission/mission_scene.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

using nlohmann::json;

// Each call parses the text afresh, so a test can change its copy without touching another test's.
// The level leaves out props, wind, light and ground heights, which lets tests add just the part
// they check and also read what a level without that part gets.
json smallLevel() {
    return json::parse(R"({
      "name": "test yard", "targets": 1, "prize": {"coins": 10, "gems": 0},
      "ground": {"size": 400, "colour": "#808080"},
      "firing": {"at": [0, 0, 0]},
      "cameras": [{"at": [0, 2, -2], "lookAt": [0, 1, 50]}, {"at": [5, 5, 20], "lookAt": [0, 1, 50]}],
      "enemies": [{"kind": "walker", "at": [0, 0, 50], "state": "idle"}]
    })");
}

// Goes through text, not the json object, so a test exercises the same parser that a level file's
// contents would. The name "t.json" is what refusals begin with, and 0 and 3 are the same pair
// that the scene test hands to prepareMission.
Result<levels::Level> parse(const json& doc) {
    return levels::parseLevel(doc.dump(), "t.json", 0, 3);
}

// A level's one prop, a unit `shape` at the origin, with `field` set to `value`: what a change
// merged into smallLevel() gives it.
json oneProp(const std::string& shape, const std::string& field, const json& value) {
    // A valid prop to begin with, so that the field set next is the only thing a refusal can be
    // about.
    json prop = {{"shape", shape}, {"at", {0, 0, 0}}, {"size", {1, 1, 1}}};
    prop[field] = value;
    // The list is spelled out with json::array because braces round a single json value can be
    // taken as a copy of that value, which would lose the list of one.
    return {{"props", json::array({prop})}};
}

TEST(LevelFormatTest, AGroundOfGivenHeightsIsSampledBetweenItsPoints) {
    json doc = smallLevel();
    // 3 x 3 samples over 400 m: x = -200, 0, 200 and z likewise; rows from -z, x fastest.
    doc["ground"]["heights"] = {0,  10, 20,  //
                                0,  10, 20,  //
                                40, 50, 60};
    // Nine heights make a 3 x 3 grid, and that side length is what the level keeps as its
    // resolution.
    auto level = parse(doc);
    ASSERT_TRUE(level.ok()) << level.error();
    EXPECT_EQ(level->ground.resolution, 3);
    const levels::Ground& g = level->ground;
    struct Case {
        Vec2 at;
        float height;
    };
    // The second number of each point is z. At (100, 0) the height lies halfway between 10 and 20,
    // so 15; at (0, 100) it lies halfway between the rows' 10 and 50, so 30. The point at 900 is
    // off the grid and takes the height of the nearest corner, 60.
    for (const Case& c :
         {Case{{-200.f, -200.f}, 0.f}, Case{{0.f, 0.f}, 10.f}, Case{{100.f, 0.f}, 15.f},
          Case{{0.f, 100.f}, 30.f}, Case{{200.f, 200.f}, 60.f}, Case{{900.f, 900.f}, 60.f}}) {
        EXPECT_NEAR(scenes::groundHeight(g, c.at), c.height, 1e-3f) << c.at.x << ", " << c.at.y;
    }
}

TEST(LevelFormatTest, PropsTurnInPitchAndRollAndTheLevelKeepsItsWind) {
    json doc = smallLevel();
    doc["props"] = {{{"shape", "box"},
                     {"at", {0, 0, 10}},
                     {"size", {4, 0.3, 6}},
                     {"yaw", 30},
                     {"pitch", -12},
                     {"roll", 20}}};
    doc["wind"] = {-4, 0, 1.5};
    auto level = parse(doc);
    ASSERT_TRUE(level.ok()) << level.error();
    ASSERT_EQ(level->props.size(), 1u);
    // The angles stay in degrees, signs included, just as the level gives them.
    EXPECT_FLOAT_EQ(level->props[0].yaw, 30.f);
    EXPECT_FLOAT_EQ(level->props[0].pitch, -12.f);
    EXPECT_FLOAT_EQ(level->props[0].roll, 20.f);
    EXPECT_EQ(level->wind, Vec3(-4.f, 0.f, 1.5f));
    EXPECT_EQ(parse(smallLevel())->wind, Vec3(0.f)) << "calm unless a level says otherwise";
}

TEST(LevelFormatTest, ALevelLightsItselfFromItsSunSkyAndFog) {
    json doc = smallLevel();
    doc["light"] = {{"sun", {0, 1, -1}},
                    {"sunColour", "#804020"},
                    {"zenith", "#102040"},
                    {"horizon", "#ff8000"},
                    {"fog", 0.004}};
    auto level = parse(doc);
    ASSERT_TRUE(level.ok()) << level.error();
    ASSERT_TRUE(level->light.has_value());
    const Environment& e = *level->light;
    // The direction is brought to unit length: (0, 1, -1) is √2 long, so its y becomes 1/√2, the
    // square root of 0.5.
    EXPECT_NEAR(e.towardsSun.y, std::sqrt(0.5f), 1e-5f);
    // The red byte 0x80 is 128, and the value kept is twice 128/255, about 1.004. A sun colour can
    // therefore reach beyond 1, which a plain colour text could not.
    EXPECT_NEAR(e.sunColor.r, 2.f * 128.f / 255.f, 1e-5f) << "given at half strength";
    // The sky colours are not doubled as the sun's is: blue 0x40 gives 64/255 here and green 0x80
    // gives 128/255 below.
    EXPECT_NEAR(e.skyZenith.b, 64.f / 255.f, 1e-5f);
    EXPECT_NEAR(e.skyHorizon.g, 128.f / 255.f, 1e-5f);
    EXPECT_EQ(e.ambientSky, Environment{}.ambientSky) << "what a level leaves out stays default";
    EXPECT_FLOAT_EQ(e.fogDensity, 0.004f);
    // With no light block the optional stays empty, so a reader can tell "not given" from a light
    // that happens to equal the defaults.
    EXPECT_FALSE(parse(smallLevel())->light.has_value());
}

TEST(LevelFormatTest, BadHeightsTurnsWindAndLightAreRefusedNamingTheField) {
    struct Case {
        const char* what;
        // A merge patch joins objects field by field but replaces arrays whole. A ground change
        // thus keeps the colour from smallLevel(), while a list of props or heights stands exactly
        // as written here.
        json change;  // merged into the level
        // Compared as the beginning of the message only, so a case may stop before a part that is
        // not its concern, such as the upper count of heights or the full list of looks.
        std::string error;
    };
    // Each entry has one fault. The bad single heights sit in lists of four, a valid 2 x 2 grid,
    // so the refusal points at the element; the bad sky and fog come with a good sun for the same
    // reason. The looks pair up one to one with shapes: rock with sphere, house with box, trunk
    // with cylinder.
    const std::vector<Case> cases = {
        {"not a square grid",
         {{"ground", {{"size", 400}, {"heights", {0, 1, 2, 3, 4}}}}},
         "t.json: ground.heights: expected a square grid of heights (n x n), got 5"},
        {"too few",
         {{"ground", {{"size", 400}, {"heights", {1, 2}}}}},
         "t.json: ground.heights: expected a list of 4 to "},
        {"a height that is no number",
         {{"ground", {{"size", 400}, {"heights", {0, 1, "two", 3}}}}},
         "t.json: ground.heights[2]: expected a number"},
        {"a height far below the world",
         {{"ground", {{"size", 400}, {"heights", {0, 1, -900, 3}}}}},
         "t.json: ground.heights[2]: expected a number in [-500, 2000]"},
        {"a pitch past a turn", oneProp("box", "pitch", 400),
         "t.json: props[0].pitch: expected a number in [-360, 360]"},
        {"a look of no such name", oneProp("box", "look", "hovel"),
         "t.json: props[0].look: unknown look \"hovel\" (expected one of house, "},
        {"a rock's look on a box", oneProp("box", "look", "rock"),
         "t.json: props[0].look: \"rock\" dresses a sphere, not a box"},
        {"a house's look on a cylinder", oneProp("cylinder", "look", "house"),
         "t.json: props[0].look: \"house\" dresses a box, not a cylinder"},
        {"a trunk's look on a box", oneProp("box", "look", "trunk"),
         "t.json: props[0].look: \"trunk\" dresses a cylinder, not a box"},
        {"a look that is no text", oneProp("box", "look", 3), "t.json: props[0].look: expected "},
        {"a wind of two numbers", {{"wind", {3, 0}}}, "t.json: wind: expected [x, y, z]"},
        {"a gale", {{"wind", {50, 0, 0}}}, "t.json: wind: expected a wind of at most 40 m/s"},
        {"a sun below the horizon",
         {{"light", {{"sun", {0, -1, 0}}}}},
         "t.json: light.sun: expected a direction towards the sun, above the horizon"},
        {"a sky of no colour",
         {{"light", {{"sun", {0, 1, 0}}, {"zenith", "blue"}}}},
         "t.json: light.zenith: expected a colour"},
        {"fog like a wall",
         {{"light", {{"sun", {0, 1, 0}}, {"fog", 0.5}}}},
         "t.json: light.fog: expected a number in [0, 0.02]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = smallLevel();
        doc.merge_patch(c.change);
        auto level = parse(doc);
        // An assertion, not an expectation, because error() is read next and has meaning only for
        // a refused level.
        ASSERT_FALSE(level.ok());
        EXPECT_EQ(level.error().substr(0, c.error.size()), c.error) << level.error();
    }
}

// The built scene: bullets stop on the shaped ground where it rises, turned props stand turned,
// a dressed prop stops them where its plain box would, the bullets fly through the level's wind
// and the level's light is the scene's.
TEST(LevelFormatTest, TheMissionSceneIsBuiltWithTheShapedGroundTurnedPropsAndWind) {
    test::TempDir dir;
    // The whole content tree is copied so that one level can be replaced while everything else the
    // mission reads is still found beside it.
    std::filesystem::copy(test::sourceDir() / "content", dir.path(),
                          std::filesystem::copy_options::recursive);
    json doc = smallLevel();
    // A ridge 20 m high across the middle (z = 0) of a 400 m square; flat elsewhere.
    std::vector<float> heights(9 * 9, 0.f);
    // Nine samples over 400 m lie 50 m apart, so row 4 is at z = -200 + 4 * 50 = 0. The ground
    // climbs from 0 at z = -50 to 20 m at the ridge.
    for (int c = 0; c < 9; ++c) heights[4 * 9 + c] = 20.f;
    doc["ground"]["heights"] = heights;
    doc["firing"]["at"] = {0, 0, -100};
    doc["enemies"][0]["at"] = {0, 0, 100};
    doc["props"] = {{{"shape", "box"}, {"at", {30, 0, -50}}, {"size", {2, 6, 2}}, {"roll", 30}},
                    {{"shape", "box"},
                     {"at", {-30, 0, -50}},
                     {"size", {10, 6, 8}},
                     {"yaw", 90},
                     {"look", "house"}},
                    // A squashed boulder: drawn as the box it blocks, not a ball of its width.
                    {{"shape", "sphere"}, {"at", {60, 0, -70}}, {"size", {6, 2, 4}}, {"yaw", 20}}};
    doc["wind"] = {3, 0, 0};
    doc["light"] = {{"sun", {0.2, 0.3, 1}}, {"zenith", "#050a20"}};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before prepareMission reads it. Files count from one: level index 3 is 04.json.
    std::ofstream(dir.path() / "levels/standard/04.json") << doc.dump();

    scenes::MissionSceneConfig config;
    config.contentDir = dir.path();
    auto prepared = scenes::prepareMission(config, 0, 3);
    ASSERT_TRUE(prepared.ok()) << prepared.error();
    // These selections are static and must name the same mode and level that were prepared above.
    AppController::SelectedMode = 0;
    AppController::SelectedLevelId = 3;
    AppController::selectedweapon = 0;
    log::setStderr(false);
    {
        World world;
        // The builder captures the prepared mission by reference, so that result has to outlive
        // the load.
        world.scenes().add(
            scenes::kMissionSceneIndex,
            SceneDefinition{"Game", nullptr, [&](World& w, const std::shared_ptr<void>&) {
                                scenes::buildMission(w, **prepared);
                            }});
        world.loadScene(scenes::kMissionSceneIndex);
        world.step(1.f / 30.f);

        RaycastHit hit;
        // The ray runs level at 1.6 m. The slope rises 20 m in 50, so it reaches that height 4 m
        // past z = -50, at z = -46, which is what the expression below works out to.
        ASSERT_TRUE(Physics::raycast(Vec3(0.f, 1.6f, -100.f), Vec3(0.f, 0.f, 1.f), hit, 300.f));
        EXPECT_EQ(hit.transform()->gameObject().name(), "Terrain");
        EXPECT_NEAR(hit.point.z, -50.f * 18.4f / 20.f, 1.f)
            << "where the ridge's slope is 1.6 m up";

        GameObject* prop = world.findByName("Prop 0");
        ASSERT_NE(prop, nullptr);
        // The angle between the turned up axis and the vertical is the tilt. It shows the size of
        // the roll but not its direction.
        const Vec3 up = prop->transform().rotation() * Vec3(0.f, 1.f, 0.f);
        EXPECT_NEAR(std::acos(up.y), glm::radians(30.f), 1e-3f) << "rolled 30 degrees";

        // A dressed prop stops bullets at its plain box: the windows and the door are drawing.
        ASSERT_TRUE(Physics::raycast(Vec3(-30.f, 2.f, -100.f), Vec3(0.f, 0.f, 1.f), hit, 300.f));
        EXPECT_EQ(hit.transform()->gameObject().name(), "Prop 1");
        EXPECT_NEAR(hit.point.z, -55.f, 1e-3f) << "turned a right angle, it is 10 m deep";
        GameObject* house = world.findByName("Prop 1");
        ASSERT_NE(house, nullptr);
        EXPECT_GT(house->getComponentsInChildren<MeshRenderer>().size(), 4u) << "it is dressed";

        GameObject* boulder = world.findByName("Prop 2");
        ASSERT_NE(boulder, nullptr);
        // The sphere shape is blocked by a box collider on the same object as its renderer, so the
        // two can be compared directly, first in size and then in centre.
        const auto* drawn = boulder->getComponent<MeshRenderer>();
        const auto* blocks = boulder->getComponent<BoxCollider>();
        ASSERT_TRUE(drawn && blocks);
        EXPECT_EQ(mesh::unitScale(*drawn), blocks->size()) << "the drawn shape fills the box";
        EXPECT_EQ(drawn->offset, blocks->center());

        ASSERT_NE(BulletTimeSystem::current(), nullptr);
        EXPECT_EQ(BulletTimeSystem::current()->environment().air.wind, Vec3(3.f, 0.f, 0.f));

        ASSERT_NE(SceneLighting::current(), nullptr) << "the level lights the scene";
        // The last byte of #050a20 is 0x20, or 32, so this sky can only have come from the level
        // written above.
        EXPECT_NEAR(SceneLighting::current()->environment.skyZenith.b, 32.f / 255.f, 1e-5f);
        world.notifyQuitting();
    }
    log::setStderr(true);
}

}  // namespace
}  // namespace lw
