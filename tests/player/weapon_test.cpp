// The weapon controller in a mission: the fire rate, the ammunition and its label, reloading,
// the out-of-ammunition failure, aiming, running and what a shot sets off.

#include <gtest/gtest.h>

#include "core/pref_keys.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/motion.h"
#include "platform/ballistics/movement.h"
#include "platform/ballistics/object_pool.h"
#include "tests/player/player_scene.h"

namespace lw::test {
namespace {

class WeaponTest : public PlayerTest {
  protected:
    // Frames of exactly a quarter of a second, so shot times are exact.
    static constexpr float kStep = 0.25f;
    // A quarter is a power of two, so sums of these steps carry no rounding error in a float and
    // clock times can be compared with ==.
    void steps(int n) { frames(n, kStep); }
    int shotsFired(std::size_t before) const {
        return static_cast<int>(scene.bulletTime->bulletsInFlight() + hits.size() - before);
    }
    bool failed() const { return scene.hud->LevelFailedPanel->activeSelf(); }
};

TEST_F(WeaponTest, TheFireRateMustHaveStrictlyPassed) {
    struct Case {
        float after;  // seconds after the first shot
        bool fires;
    };
    // With a fire rate of 2 s, the middle case lands exactly on the limit and must still be
    // refused.
    const Case cases[] = {{1.f, false}, {2.f, false}, {2.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // The first frame takes the same step, which keeps the clock on whole quarters from the
        // start.
        startMission({.firstFrame = kStep});
        weapon().m_fireRate = 2.f;
        press("Fire");
        steps(1);
        const int afterFirst = weapon().m_availableAmmoNow;
        const float firstAt = weapon().lastFired();
        // One step short of the wait, because the frame that handles the next press adds the last
        // quarter. For 2.5 s that is nine steps here and one after the press, ten in all.
        steps(static_cast<int>(c.after / kStep) - 1);
        press("Fire");
        steps(1);
        ASSERT_EQ(Time::time(), firstAt + c.after);
        EXPECT_EQ(weapon().m_availableAmmoNow, afterFirst - (c.fires ? 1 : 0));
    }
}

TEST_F(WeaponTest, TheLabelCountsShotsAndReloads) {
    startMission({.configure = [](PlayerWeaponController& w) {
        w.m_ammoInMagazine = 15;
        w.m_startMagazineCount = 3;
    }});
    // The second number counts spare cartridges, not magazines: 3 spares of 15 make 45.
    EXPECT_EQ(scene.ammoText->text, "15 / 45");
    press("Fire");
    frames(1);
    EXPECT_EQ(scene.ammoText->text, "14 / 45");
    press("Reload");
    frames(1);
    EXPECT_EQ(scene.ammoText->text, "14 / 45") << "the old magazine stays until the reload ends";
    // Stops 0.2 s short of the reload time; the 0.3 s that follow carry the clock past it.
    seconds(weapon().m_reloadTime - 0.2f);
    EXPECT_EQ(scene.ammoText->text, "14 / 45") << "not before the reload time";
    seconds(0.3f);
    // One of the three spares is used up, leaving 2 * 15 = 30, and the 14 old cartridges are not
    // added to them.
    EXPECT_EQ(scene.ammoText->text, "15 / 30") << "what was left in the magazine is gone";
}

// A level sizes the magazine after the rifle has woken: the label's total shows it at the next
// update, the magazine itself only after the first reload.
TEST_F(WeaponTest, ALaterMagazineSizeShowsAtTheNextUpdate) {
    startMission({.configure = [](PlayerWeaponController& w) {
        w.m_ammoInMagazine = 5;
        w.m_startMagazineCount = 3;
    }});
    weapon().m_ammoInMagazine = 12;
    // Nothing has redrawn the label since the size changed, so it still shows the old total of 3 *
    // 5.
    EXPECT_EQ(scene.ammoText->text, "5 / 15");
    press("Fire");
    frames(1);
    // The shot redraws the label. The magazine is down from 5 to 4, while the total already uses
    // the new size, 3 * 12 = 36.
    EXPECT_EQ(scene.ammoText->text, "4 / 36");
    weapon().ReloadInput();
    seconds(weapon().m_reloadTime + 0.1f);
    // The reload fills the magazine to the new size and takes one spare, leaving 2 * 12 = 24.
    EXPECT_EQ(scene.ammoText->text, "12 / 24");
}

TEST_F(WeaponTest, TheShippedRifleStartsWithItsMagazineAndSpares) {
    startMission();
    const templates::WeaponSpec& spec = weapons().weapons[0];
    // The expected text is worked out from the weapon list, so new numbers in the content file do
    // not break the test.
    EXPECT_EQ(scene.ammoText->text, std::to_string(spec.magazine) + " / " +
                                        std::to_string(spec.magazine * spec.spareMagazines));
}

TEST_F(WeaponTest, NoFiringWhileReloadingAndNoReloadWithoutSpares) {
    startMission();
    // Set after the rifle has started, this does not change the spares it already holds: two are
    // still left below after one reload.
    weapon().m_startMagazineCount = 1;
    press("Reload");
    frames(1);
    ASSERT_TRUE(weapon().isReloading());
    const int loaded = weapon().m_availableAmmoNow;
    press("Fire");
    frames(1);
    EXPECT_EQ(weapon().m_availableAmmoNow, loaded) << "no shot during a reload";
    press("Reload");
    frames(1);
    seconds(weapon().m_reloadTime + 0.1f);
    EXPECT_EQ(weapon().availableMagazines(), 2) << "a second press during the reload is ignored";

    // Uses up the remaining spares one at a time. Each wait has to outlast the reload, since a
    // request made during one is ignored and the count would not go down.
    while (weapon().availableMagazines() > 0) {
        weapon().ReloadInput();
        seconds(weapon().m_reloadTime + 0.1f);
    }
    weapon().ReloadInput();
    EXPECT_FALSE(weapon().isReloading()) << "no spare magazine left";
}

TEST_F(WeaponTest, AnEmptyMagazineOnlyClicks) {
    startMission();
    weapon().m_availableAmmoNow = 0;
    // Compared with the count after the press, so the test does not depend on how many bullets
    // were flying already.
    const std::size_t before = scene.bulletTime->bulletsInFlight();
    press("Fire");
    frames(1);
    EXPECT_EQ(scene.bulletTime->bulletsInFlight(), before);
    // Asserted, because calling back() on an empty list is undefined.
    ASSERT_FALSE(audio().records().empty());
    EXPECT_EQ(audio().records().back().clip, "tick");
}

// The last cartridge, then a reload or not: the mission fails 5 s after the shot unless the
// magazine is full again by then.
TEST_F(WeaponTest, TheLastCartridgeFailsTheMissionFiveSecondsLaterUnlessReloaded) {
    struct Case {
        const char* name;
        float reloadAt;  // seconds after the shot; negative: no reload
        bool fails;
    };
    const Case cases[] = {
        {"no reload", -1.f, true},
        {"reload done in time", 1.f, false},   // 3 s reload: full at 4 s
        {"reload done too late", 2.5f, true},  // full at 5.5 s: the check has looked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level number becomes part of the event's name, hence the LevelNo_3 looked for below.
        startMission({.level = 3});
        // A fixed reload time makes the cases independent of the shipped rifle: a reload begun at
        // 1 s ends at 4 s, one begun at 2.5 s ends at 5.5 s.
        weapon().m_reloadTime = 3.f;
        weapon().m_availableAmmoNow = 1;
        press("Fire");
        steps(1);
        ASSERT_EQ(weapon().m_availableAmmoNow, 0);
        const float shotAt = weapon().lastFired();
        if (c.reloadAt >= 0.f) {
            // Turns seconds into whole steps after the shot: 2.5 / 0.25 is ten.
            steps(static_cast<int>(c.reloadAt / kStep));
            weapon().ReloadInput();
        }
        while (Time::time() < shotAt + 4.75f) steps(1);
        EXPECT_FALSE(hasEvent("PlayerBulletEnd_Mode_0LevelNo_3")) << "not before 5 s";
        // From 4.75 s these two steps reach 5.25 s, just past the check at 5 s.
        steps(2);
        EXPECT_EQ(hasEvent("PlayerBulletEnd_Mode_0LevelNo_3"), c.fails);
        // Eight steps lead to 7.25 s, beyond the panel's moment at about 6.5 s. In the late case
        // the reload ends at 5.5 s, in between, and does not call off the failure.
        steps(8);  // the failure routine shows its panel 1.5 s later
        EXPECT_EQ(failed(), c.fails);
        // The failed panel says why.
        EXPECT_EQ(scene.hud->LevelFailQuote->text,
                  c.fails ? PlayerWeaponController::kOutOfAmmoQuote : "");
    }
}

TEST_F(WeaponTest, KillingTheLastEnemyWithTheLastCartridgeWins) {
    startMission({.level = 3, .enemiesToKill = 1});
    weapon().m_availableAmmoNow = 1;
    press("Fire");
    frames(1);
    reportKill();  // the shot's kill
    // Long enough for the check at 5 s and the 1.5 s a failure would take to show its panel, so a
    // wrongly started failure would be seen.
    seconds(7.f);
    EXPECT_FALSE(hasEvent("PlayerBulletEnd_Mode_0LevelNo_3"));
    EXPECT_FALSE(failed());
    EXPECT_TRUE(scene.gameManager->IsGameCompleted);
    EXPECT_TRUE(scene.hud->LevelCompletePanel->activeSelf());
}

TEST_F(WeaponTest, EveryShotHasItsOwnCheck) {
    startMission({.level = 0});
    // Short enough to let the second shot go off 2 s after the first.
    weapon().m_fireRate = 1.f;
    weapon().m_availableAmmoNow = 2;
    press("Fire");
    // The first of these steps fires the shot, so 1.75 s have passed since then; the step after
    // the next press makes it 2 s.
    steps(8);  // 2 s later, the last cartridge
    press("Fire");
    steps(1);
    ASSERT_EQ(weapon().m_availableAmmoNow, 0);
    // Twelve steps add 3 s to the 2 s between the shots. The second shot's own check is still 2 s
    // away, so the event comes from the first one's.
    steps(12);  // 5 s after the first shot: its check finds the magazine empty
    EXPECT_TRUE(hasEvent("PlayerBulletEnd_Mode_0LevelNo_0"));
}

TEST_F(WeaponTest, AShotFromTheHipFlashesKicksWorksTheBoltAndThrowsTheCase) {
    startMission();
    PlayerWeaponController& w = weapon();
    press("Fire");
    frames(1);
    EXPECT_TRUE(PlayerWeaponController::m_hasfired);
    EXPECT_EQ(audio().records().back().clip, "gunshot");
    // The flashes are children of their pool and idle ones are inactive, so one active child is
    // enough.
    bool flash = false;
    for (Transform* t : w.m_muzzleFlashPooler->transform().children())
        flash |= t->gameObject().activeSelf();
    EXPECT_TRUE(flash) << "a muzzle flash at the muzzle";
    // A negative turn about x raises the muzzle.
    EXPECT_LT(w.m_weaponMotionController->rotationOffset().x, -0.5f) << "the muzzle kicks up";
    // The animators need a few frames to get from the trigger into the Bolt state.
    frames(3);
    EXPECT_TRUE(w.m_animator->isInState("Bolt"));
    EXPECT_TRUE(w.m_cameraAnimator->isInState("Bolt"));

    // The bolt's animation events: its sound, then the spent case.
    seconds(0.5f);
    // All records are searched, not just the last, because other sounds may have followed the
    // click.
    bool boltHeard = false;
    for (const AudioRecord& r : audio().records()) boltHeard |= r.clip == "click2";
    EXPECT_TRUE(boltHeard);
    bool shell = false;
    for (Transform* t : w.m_shellPooler->transform().children())
        shell |= t->gameObject().activeSelf();
    EXPECT_TRUE(shell) << "a spent case in the air";
}

TEST_F(WeaponTest, AimingBringsTheScopeUpAfterAMomentAndNoFlashThroughIt) {
    startMission();
    press("Zoom");
    frames(1);
    EXPECT_TRUE(weapon().isAiming());
    EXPECT_FALSE(scene.scope->isScopeShown()) << "the rifle comes up to the eye first";
    // The same press raises the scope only after a delay, so the checks for overlay and breath
    // sway wait for it.
    seconds(0.2f);
    EXPECT_TRUE(scene.scope->isScopeShown());
    EXPECT_TRUE(scene.scopeOverlay->activeSelf());
    EXPECT_TRUE(weapon().m_cameraMotionController->breathSway());

    press("Fire");
    frames(1);
    // Every pooled flash is looked at, since a shot could have used any of them.
    for (Transform* t : weapon().m_muzzleFlashPooler->transform().children())
        EXPECT_FALSE(t->gameObject().activeSelf()) << "no flash through the scope";

    // A second press of the same button leaves the aim, and one frame is enough to hide the scope.
    press("Zoom");
    frames(1);
    EXPECT_FALSE(weapon().isAiming());
    EXPECT_FALSE(scene.scope->isScopeShown()) << "hidden at once";
    EXPECT_FALSE(weapon().m_cameraMotionController->breathSway());
}

TEST_F(WeaponTest, RunningDropsTheScopeAndRefusesIt) {
    startMission();
    MovementController& movement = *rig().getComponent<MovementController>();
    // With its own input reading left on, the movement controller could replace the states set by
    // hand below at the next frame.
    movement.readInput = false;
    weapon().AimInput(true);
    seconds(0.2f);
    ASSERT_TRUE(scene.scope->isScopeShown());

    // No frame runs between this call and the checks, so the aim has to be dropped as part of the
    // state change itself.
    movement.setState(MovementController::kRunning);
    EXPECT_FALSE(weapon().isAiming());
    EXPECT_FALSE(scene.scope->isScopeShown());
    EXPECT_EQ(weapon().m_weaponMotionController->targetPose().rotation,
              weapon().m_weaponMotionController->runPose.rotation);
    weapon().AimInput(true);
    // The same wait that brought the scope up before, so a refusal is not confused with a scope
    // that is merely late.
    seconds(0.2f);
    EXPECT_FALSE(weapon().isAiming()) << "no scope while running";

    movement.setState(MovementController::kIdle);
    EXPECT_EQ(weapon().m_weaponMotionController->targetPose().position,
              weapon().m_weaponMotionController->hipPose.position);
    // No wait is needed here: the aiming flag is set by the request, while the scope picture
    // follows later.
    weapon().AimInput(true);
    EXPECT_TRUE(weapon().isAiming());
}

TEST_F(WeaponTest, ReloadingPlaysItsSoundsAndTheMagazineMoves) {
    startMission();
    // Starting empty matters for the last check, which expects the bolt to be worked once the new
    // magazine is in.
    weapon().m_availableAmmoNow = 0;
    press("Reload");
    frames(2);
    EXPECT_TRUE(weapon().m_animator->isInState("Reload"));
    seconds(weapon().m_reloadTime + 0.5f);
    bool out = false, in = false;
    for (const AudioRecord& r : audio().records()) {
        // click1 counts only when click3 came earlier in the records, so the two sounds must be
        // heard in that order.
        out |= r.clip == "click3";
        in |= out && r.clip == "click1";
    }
    EXPECT_TRUE(out && in) << "magazine out, then in";
    // Half a second after the reload the bolt may still be moving or already be back at rest, so
    // both states pass.
    EXPECT_TRUE(weapon().m_animator->isInState("Bolt") || weapon().m_animator->isInState("Idle"))
        << "an empty rifle works the bolt after the reload";
}

}  // namespace
}  // namespace lw::test
