// The rifles of content/weapons.json: the file as shipped, its validation, and each rig firing its
// own cartridge down the solver's curve.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "core/json_check.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/motion.h"
#include "platform/ballistics/object_pool.h"
#include "platform/ballistics/trajectory.h"
#include "player/rifle_scope.h"
#include "scenes/templates/rifle_model.h"
#include "scenes/templates/weapon_rig.h"
#include "tests/player/player_scene.h"
#include "tests/support/temp_dir.h"

namespace lw::test {
namespace {

using templates::WeaponList;
using templates::WeaponSpec;

// Returns a reference into the shipped list, which indexOf depends on. A missing calibre is
// recorded as a failure and the first rifle stands in, since a fatal assertion cannot be used in a
// function that returns a value.
const WeaponSpec& byCalibre(std::string_view calibre) {
    for (const WeaponSpec& w : shippedWeapons().weapons) {
        if (w.cartridge.calibre == calibre) return w;
    }
    ADD_FAILURE() << "no rifle in " << calibre;
    return shippedWeapons().weapons.front();
}

// The index comes from the element's address, so the argument must be a reference into the shipped
// list. A copy of a spec would give a meaningless number.
int indexOf(const WeaponSpec& weapon) {
    const auto& all = shippedWeapons().weapons;
    return static_cast<int>(&weapon - all.data());
}

double solverDrop(const WeaponSpec& w, double range, const ballistics::CatalogSettings& env) {
    ballistics::SolveOptions options;
    options.range = range;
    // A step as long as the range leaves no rows in between, so the last point of the table is the
    // drop at the range asked for.
    options.rangeStep = range;
    // Zero range and sight height come from the same settings as the air, so the result is
    // measured from the line of sight, negative below it, and can be compared with a shot fired
    // under those settings.
    options.zeroRange = env.zeroRange;
    options.sightHeight = env.sightHeight;
    const ballistics::Trajectory table = ballistics::solve(w.cartridge.bullet, env.air, options);
    EXPECT_TRUE(table.complete());
    // The guard keeps back() off an empty table. The failure has been recorded by then, and 0 only
    // lets the test finish.
    return table.points.empty() ? 0.0 : table.points.back().drop;
}

TEST(WeaponListTest, TheShippedListHasEightOrMoreDistinctRealRifles) {
    const WeaponList& list = shippedWeapons();
    ASSERT_GE(list.weapons.size(), 8u);
    std::set<std::string> names, calibres;
    std::set<std::tuple<int, float, float, float, bool, bool>> looks;
    for (const WeaponSpec& w : list.weapons) {
        SCOPED_TRACE(w.name);
        names.insert(w.name);
        calibres.insert(w.cartridge.calibre);
        // Two rifles count as alike only if all six values match. Of the stock's colour just the
        // red channel is compared, so a new rifle that differs in green or blue alone would fail
        // the test.
        looks.insert({static_cast<int>(w.look.stockStyle), w.look.stockColour.r,
                      w.look.barrelLength, w.look.scopeObjective, w.look.muzzleBrake,
                      w.look.bipod});
        EXPECT_TRUE(ballistics::bulletProblem(w.cartridge.bullet).empty());
        EXPECT_FALSE(w.scope.levels.empty());
    }
    // A set drops duplicates, so equal sizes mean that no name occurs twice. The looks are checked
    // in the same way.
    EXPECT_EQ(names.size(), list.weapons.size());
    EXPECT_GE(calibres.size(), 8u) << "one cartridge per rifle, near enough";
    EXPECT_EQ(looks.size(), list.weapons.size()) << "no two rifles look alike";
    EXPECT_EQ(list.weapons[0].shop.price, 0) << "the first rifle is every player's";
}

// Real loads: the magnums and the long, slender match bullets carry further and fall less at
// 800 m than a .308 Winchester; the light .223 falls most.
TEST(WeaponListTest, DropsAt800mRankAsTheRealLoadsDo) {
    const ballistics::CatalogSettings env;
    auto drop = [&](std::string_view calibre) { return solverDrop(byCalibre(calibre), 800, env); };
    // Drops are negative, so the smaller value is the bullet that falls further: the .223 ends up
    // below the .308.
    EXPECT_LT(drop(".223 Remington"), drop(".308 Winchester"));
    EXPECT_LT(drop(".308 Winchester"), drop("6.5 Creedmoor"));
    EXPECT_LT(drop("6.5 Creedmoor"), drop(".338 Lapua Magnum"));
    EXPECT_LT(drop(".308 Winchester"), drop(".300 Winchester Magnum"));
    EXPECT_LT(drop(".338 Lapua Magnum"), drop(".50 BMG"));
    // 7.5 m over 800 m is 0.0094 rad, and at 3438 minutes to the radian that is about 32 MOA.
    EXPECT_NEAR(drop(".308 Winchester"), -7.5, 0.5) << "about 32 MOA for a 100 m zero";
}

// Only the first match is replaced, which is why most of the expected errors name weapons[0]. If
// the text is not found the file comes back unchanged, with a failure showing what was searched
// for.
std::string withChange(std::string_view from, std::string_view to) {
    std::string text = *content::readContentFile(sourceDir() / "content/weapons.json");
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(WeaponListTest, AFaultyFileIsRefusedNamingTheField) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Apart from the last two, each case makes one change to the shipped file, so the rest stays
    // valid and the error can only come from that field. The searched texts must match the file to
    // the letter, including the line breaks and indentation in the video ad case.
    const Case cases[] = {
        {withChange("\"dragModel\": \"G7\"", "\"dragModel\": \"G2\""),
         "weapons[0].cartridge.dragModel: expected one of \"G1\", \"G7\""},
        {withChange("\"bulletGrains\": 175", "\"bulletGrains\": \"175\""),
         "weapons[0].cartridge.bulletGrains: expected a number in [10, 1500]"},
        {withChange("\"magazine\": 5", "\"magazine\": 5.5"),
         "weapons[0].magazine: expected a whole number"},
        {withChange("\"colour\": \"#6e4526\"", "\"colour\": \"#6e45\""),
         "weapons[0].model.stock.colour: expected a colour as \"#rrggbb\", got \"#6e45\""},
        {withChange("\"sliderMax\": 11", "\"sliderMax\": 0"),
         "weapons[0].scope.sliderMax: expected a number in [1, 59]"},
        {withChange("\"unlock\": \"videoAd\",\n        \"price\": 0,\n        \"videoAds\": 3",
                    "\"unlock\": \"videoAd\",\n        \"price\": 0,\n        \"videoAds\": 0"),
         "weapons[4].shop.videoAds: expected at least 1 for a weapon unlocked by video ads"},
        {withChange("\"name\": \"Quillon 223\"", "\"name\": \"Birchline 308\""),
         "weapons[1].name: duplicate name \"Birchline 308\" (first at weapons[0])"},
        {withChange("\"fireRate\": 1.8", "\"fireRat\": 1.8"), "weapons[0].fireRat: unknown field"},
        {withChange("\"objective\": 0.05", "\"objective\": 0.021"),
         "weapons[0].model.scope.objective: expected at least the tube's diameter"},
        {"{\"weapons\": []}", "weapons: expected an array of 1 to 64 weapons"},
        {"[1, 2]", "content/weapons.json: "},
    };
    for (const Case& c : cases) {
        auto result = templates::parseWeaponList(c.text, "content/weapons.json");
        // Fatal, because the error is read straight afterwards and exists only when parsing
        // failed.
        ASSERT_FALSE(result.ok()) << c.error;
        EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
        // Finding the label at position 0 means that the message begins with it, so it says which
        // file was refused before it names the field.
        EXPECT_EQ(result.error().rfind("content/weapons.json: ", 0), 0u) << result.error();
    }
}

TEST(WeaponListTest, AFileThatCannotBeReadIsRefused) {
    TempDir dir;
    // The directory is new and empty, so the file does not exist. The message has to start with
    // the label given as the second argument, not with the temporary path.
    auto missing = templates::loadWeaponList(dir.path() / "weapons.json", "weapons.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind("weapons.json: ", 0), 0u) << missing.error();
    // A directory passed as the file must be reported as a folder, so that the message tells it
    // apart from a missing file.
    auto folder = templates::loadWeaponList(dir.path(), "weapons.json");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().find("folder"), std::string::npos) << folder.error();
}

class RigTest : public PlayerTest {};

TEST_F(RigTest, ARigCarriesItsRiflesDataAndParts) {
    const WeaponSpec& spec = byCalibre(".338 Lapua Magnum");
    // The rifle is found by calibre and turned into an index, so the test does not depend on its
    // place in the list.
    startMission({.weapon = indexOf(spec)});
    PlayerWeaponController& w = weapon();
    EXPECT_EQ(rig().name(), spec.name + " rig");
    EXPECT_FLOAT_EQ(w.m_fireRate, spec.fireRate);
    EXPECT_FLOAT_EQ(w.m_reloadTime, spec.reloadTime);
    EXPECT_EQ(w.m_startMagazineCount, spec.spareMagazines);
    EXPECT_TRUE(ballistics::sameBullet(w.m_bulletProperties, spec.cartridge.bullet));
    ASSERT_TRUE(w.m_fireReference && w.m_shellEjectReference && w.m_bulletTimeBullet);
    EXPECT_EQ(w.m_fireReference->name(), "Muzzle");
    Transform& model = w.m_animator->transform();
    EXPECT_TRUE(model.find("Bolt") && model.find("Magazine")) << "the animator's bones";
    // In the model's own space, the muzzle is measured from a point kBoreBelowScope under the
    // origin, where the bore runs. Only the distance is compared, not the direction.
    EXPECT_NEAR(glm::length(model.inverseTransformPoint(w.m_fireReference->transform().position()) -
                            Vec3(0.f, -templates::kBoreBelowScope, 0.f)),
                templates::muzzleDistance(spec.look), 1e-4f);
    EXPECT_TRUE(w.m_cameraMotionController && w.m_weaponMotionController && w.m_cameraAnimator);
    EXPECT_TRUE(w.m_muzzleFlashPooler && w.m_shellPooler && w.m_weaponSource);
    EXPECT_EQ(aimCamera().gameObject().tag(), "MainCamera");

    // The rifle's zoom went to the scene's scope and slider.
    EXPECT_EQ(scene.scope->m_zoomLevels.size(), spec.scope.levels.size());
    EXPECT_FLOAT_EQ(scene.zoomBar->maxValue(), spec.scope.sliderMax);
    // The slider starts at its lower end, so a rig begins at the start of its rifle's zoom range.
    EXPECT_FLOAT_EQ(scene.zoomBar->value(), spec.scope.sliderMin);
    EXPECT_TRUE(scene.hud->SliderFinger->activeSelf() == false) << "setting the range is no zoom";
}

// Fired level at a wall 600 m down the line of sight, each rifle's bullet lands where the solver
// puts its own load.
TEST_F(RigTest, EachRifleFiresItsOwnCartridge) {
    const char* calibres[] = {".308 Winchester", ".338 Lapua Magnum"};
    std::map<std::string, double> drops;
    for (const char* calibre : calibres) {
        SCOPED_TRACE(calibre);
        const WeaponSpec& spec = byCalibre(calibre);
        startMission({.weapon = indexOf(spec)});
        // The eye's height is taken before the shot, so later movement of the view cannot shift
        // the reference. With a level view, the height difference at the wall is the drop from the
        // line of sight.
        const Vec3 eye = aimCamera().transform().position();
        wallAhead(600.f, Vec3(60.f, 60.f, 0.5f));
        press("Fire");
        // Stops at the first hit, and the cap keeps a bullet that never lands from hanging the
        // test. startMission clears the hits, so the second rifle does not inherit the first
        // one's.
        for (int i = 0; i < 600 && hits.empty(); ++i) frames(1);
        ASSERT_EQ(hits.size(), 1u);
        const double drop = hits[0].point.y - eye.y;
        EXPECT_NEAR(drop, solverDrop(spec, 600.0, scene.bulletTime->environment()), 0.01);
        drops[calibre] = drop;
    }
    // Both drops are negative, so the difference is positive when the magnum falls less: drops of
    // -3 and -4 m would give 1.
    EXPECT_GT(drops[".338 Lapua Magnum"] - drops[".308 Winchester"], 0.8)
        << "the magnum falls a metre less at 600 m";
}

TEST_F(RigTest, AWeaponOutsideTheListHasNoRig) {
    LogCapture log;
    const int count = static_cast<int>(weapons().weapons.size());
    // The values just outside either end of the list. The last valid index, count - 1, is built
    // below to show that the limit is not one too low.
    for (int index : {-1, count}) {
        EXPECT_EQ(templates::createWeaponRig(*world, weapons(), index), nullptr) << index;
    }
    EXPECT_TRUE(log.contains("no weapon at index"));
    GameObject* rig = templates::createWeaponRig(*world, weapons(), count - 1);
    ASSERT_TRUE(rig);
    EXPECT_FALSE(rig->activeSelf()) << "kept inactive until picked";
}

TEST_F(RigTest, EveryShippedRigBuildsAndFires) {
    for (int i = 0; i < static_cast<int>(weapons().weapons.size()); ++i) {
        SCOPED_TRACE(weapons().weapons[static_cast<std::size_t>(i)].name);
        startMission({.weapon = i});
        press("Fire");
        // A tap is down in one frame and up in the next, so two frames cover the whole press. No
        // wall is placed, and the bullet is expected to be still in flight afterwards.
        frames(2);
        // Exactly one round is gone, so a single tap must not fire twice, whatever the rifle's
        // fire rate.
        EXPECT_EQ(weapon().m_availableAmmoNow,
                  weapons().weapons[static_cast<std::size_t>(i)].magazine - 1);
        EXPECT_EQ(scene.bulletTime->bulletsInFlight(), 1u);
    }
}

}  // namespace
}  // namespace lw::test
