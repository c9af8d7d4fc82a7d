/*
 * Drives animators with the parameters the game sets and checks the state, pose, scale, root
 * motion and hooks that come out. State changes are tested from a table: each row becomes one test
 * that builds a fresh object, plays its acts in order, runs frames after each, then compares the
 * final state and the entries counted. Poses need bones, so the later tests build a small rig by
 * hand and read its transforms between runs of frames. Nothing happens between frames: a parameter
 * set by a test shows its effect only once frames have run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/controllers.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using ControllerFn = std::shared_ptr<const AnimatorController> (*)();

// What the game does to an animator, one step of a scenario.
struct Act {
    // Bool and Trigger act once, before the frames of the act run. TriggerEachFrame acts inside
    // the frame loop, and Wait sets nothing.
    enum Op { Bool, Trigger, TriggerEachFrame, Wait } op;
    const char* parameter = "";
    bool value = true;
    // Zero runs no frame, so this act and the next are both in place when the next frame runs.
    // That is how a scenario clears IsWalk and asks for an Attack at the same moment.
    float seconds = 0.f;  // how long to run frames after the act (with the trigger each frame)
};

Act setBool(const char* p, bool v, float s = 0.5f) {
    return {Act::Bool, p, v, s};
}
// Sets the trigger once and then lets it be: if no transition can take it yet, it stays pending.
// The empty reload counts on this, as Bolt is set before the first frame together with Reload and
// is played once the reload is over.
Act trigger(const char* p, float s = 0.5f) {
    return {Act::Trigger, p, true, s};
}
// Mimics a state that sets its trigger on every update. A length is required here, because with
// zero seconds the loop would not run and the trigger would not be set at all.
Act everyFrame(const char* p, float s) {
    return {Act::TriggerEachFrame, p, true, s};
}
Act wait(float s) {
    return {Act::Wait, "", true, s};
}

struct Scenario {
    // Serves as the test's name and as the name of the object created, so it has to be unique in
    // the table and made of letters, digits or underscores, as GoogleTest demands.
    const char* name;
    ControllerFn controller;
    std::vector<Act> acts;
    const char* finalState;
    // States left out are not checked. Counts tell a state that was held from one that was entered
    // again: in the aim that is dropped, Walk is entered at the start and once more after Aim,
    // hence 2. For the zombie whose gate broke, strikes begin at 0 and 1 s, the pending trigger
    // gives a third at 2 s, and the last act runs on to 3.5 s so that Chase is reached.
    std::map<std::string, int> entries;  // times each state was entered, where it matters
    // GoogleTest finds this by argument lookup and prints a failing row by its name instead of
    // dumping its bytes.
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

// What the enemy states, the hostages, the weapon and the result panel set, and what the
// character must be doing afterwards.
const Scenario kScenarios[] = {
    {"SoldierStartsIdle", controllers::soldier, {wait(0.5f)}, "Idle", {{"Idle", 1}}},
    {"WandererSetsWalkEveryFrameAndWalksOnce",
     controllers::soldier,
     {everyFrame("Walk", 2.f)},
     "Walk",
     {{"Walk", 1}}},
    {"ParachutistGlides", controllers::soldier, {everyFrame("Gliding", 1.f)}, "Gliding", {}},
    {"HostageTakerHolds",
     controllers::soldier,
     {everyFrame("HostageVillian", 1.f)},
     "HostageVillian",
     {}},
    {"RunnerRuns", controllers::soldier, {everyFrame("Running", 1.f)}, "Running", {}},
    {"ShooterAimsOverAnyStateAndStaysThere",
     controllers::soldier,
     {everyFrame("Gliding", 0.5f), setBool("Attack", true, 0.1f), everyFrame("Gliding", 1.f)},
     "Aim",
     {{"Aim", 1}, {"Gliding", 1}}},
    {"AimDroppedGoesBackToTheLatchedWalk",
     controllers::soldier,
     {everyFrame("Walk", 0.5f), setBool("Attack", true, 0.5f), setBool("Attack", false, 0.5f)},
     "Walk",
     {{"Walk", 2}, {"Aim", 1}}},
    {"BriefcaseWalkerWaitsDespiteWalkEveryFrame",
     controllers::soldier,
     {everyFrame("Walk", 0.5f), setBool("Briefidle", true, 0.f), everyFrame("Walk", 2.f)},
     "Briefidle",
     {{"Walk", 1}}},
    {"BriefcaseWalkerWalksBackWhenCleared",
     controllers::soldier,
     {everyFrame("Walk", 0.5f), setBool("Briefidle", true, 1.f), setBool("Briefidle", false, 0.f),
      everyFrame("Walk", 1.f)},
     "Walk",
     {{"Walk", 2}, {"Briefidle", 1}}},
    {"AttackSetAsTriggerOnASoldierAims", controllers::soldier, {trigger("Attack")}, "Aim", {}},
    {"ZombieWalksOnIsWalk", controllers::zombie, {setBool("IsWalk", true)}, "Chase", {}},
    {"ZombieAtTheGateStrikesBackToBack",
     controllers::zombie,
     {setBool("IsWalk", true), setBool("IsWalk", false, 0.f), everyFrame("Attack", 3.5f)},
     "Attack",
     {{"Attack", 4}}},  // 1 s strikes, the first at once, then at 1, 2 and 3 s
    {"ZombieWhoseGateBrokeWalksAfterItsLastStrike",
     controllers::zombie,
     {setBool("IsWalk", false, 0.f), everyFrame("Attack", 1.5f), setBool("IsWalk", false, 0.f),
      trigger("Attack", 0.f), setBool("IsWalk", true, 2.f)},
     "Chase",
     {{"Attack", 3}}},  // the trigger set as the gate broke still gives one more strike
    {"ZombieToldToAttackByTheShooterStateStrikesToo",
     controllers::zombie,
     {setBool("Attack", true, 0.3f)},
     "Attack",
     {}},
    {"PrisonerRunsOnIsWalk", controllers::prisoner, {setBool("IsWalk", true)}, "Chase", {}},
    {"PrisonerAtTheGateAttacks",
     controllers::prisoner,
     {setBool("IsWalk", true), setBool("IsWalk", false, 0.f), everyFrame("Attack", 2.f)},
     "Attack",
     {{"Attack", 3}}},
    {"PrisonerRunningState", controllers::prisoner, {everyFrame("Running", 1.f)}, "Running", {}},
    {"HostageHoldsHandsUp", controllers::hostage, {wait(1.f)}, "HandsUp", {}},
    {"ReleasedHostageWalksAwayOnce",
     controllers::hostage,
     {everyFrame("IsRelease", 2.f)},
     "WalkAway",
     {{"WalkAway", 1}}},
    {"BriefcaseHostageWalksBack", controllers::hostage, {trigger("Walk")}, "Walk", {}},
    {"ReleasedWalkingHostageWalksAway",
     controllers::hostage,
     {trigger("Walk"), everyFrame("IsRelease", 1.f)},
     "WalkAway",
     {}},
    {"CivilianStandsThenWalks", controllers::civilian, {trigger("Walk")}, "Walk", {}},
    {"CivilianReleaseWalksAway",
     controllers::civilian,
     {everyFrame("IsRelease", 1.f)},
     "WalkAway",
     {}},
    {"WeaponBoltsAndSettles", controllers::weapon, {trigger("Bolt", 0.3f)}, "Bolt", {{"Bolt", 1}}},
    {"WeaponBoltEndsInIdle", controllers::weapon, {trigger("Bolt", 1.2f)}, "Idle", {{"Bolt", 1}}},
    {"EmptyReloadCyclesTheBoltAfterwards",
     controllers::weapon,
     {trigger("Reload", 0.f), trigger("Bolt", 2.7f)},
     "Bolt",
     {{"Reload", 1}, {"Bolt", 1}}},
    {"CameraKicksOnBolt", controllers::weaponCamera, {trigger("Bolt", 0.1f)}, "Bolt", {}},
    {"PanelPunchesThreeTimes",
     controllers::resultPanel,
     {trigger("Punch", 0.6f), trigger("Punch", 0.6f), trigger("Punch", 0.6f)},
     "Idle",
     {{"Punch", 3}}},
};

// WithParamInterface is added beside WorldTest rather than using TestWithParam, which would bring
// in testing::Test a second time as a base.
class AnimatorScenario : public test::WorldTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(AnimatorScenario, ParametersDriveTheStates) {
    const Scenario& s = GetParam();
    GameObject& g = world->createObject(s.name);
    auto& animator = g.addComponent<Animator>(s.controller());
    std::map<std::string, int> entered;
    // Subscribed before any frame has run, so the entry into the starting state is counted too:
    // the soldier that only waits expects one entry into Idle.
    animator.stateEntered().subscribe([&](const std::string& state) { ++entered[state]; });
    for (const Act& act : s.acts) {
        switch (act.op) {
            case Act::Bool:
                animator.setBool(act.parameter, act.value);
                break;
            case Act::Trigger:
                animator.setTrigger(act.parameter);
                break;
            // Nothing to set up front: the repeated trigger is set in the frame loop below, and a
            // wait only lets time pass.
            case Act::TriggerEachFrame:
            case Act::Wait:
                break;
        }
        // Adding a half rounds to the nearest whole frame. The cast alone cuts off the fraction,
        // so a quotient landing just under a whole number would lose a frame. Zero seconds gives
        // 0.5, cut to 0 frames.
        const int n = static_cast<int>(act.seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) {
            // Set ahead of the frame, so that the frame sees it. The one set last may find no
            // transition to take it and then outlives the act, which is what brings the soldier
            // back to Walk when the aim is dropped.
            if (act.op == Act::TriggerEachFrame) animator.setTrigger(act.parameter);
            frames(1);
        }
    }
    EXPECT_EQ(animator.currentStateName(), s.finalState);
    for (const auto& [state, times] : s.entries) {
        // Indexing adds a zero for a state that was not entered, so a missing entry fails as 0
        // against the expected count.
        EXPECT_EQ(entered[state], times) << "entries of " << state;
    }
}

INSTANTIATE_TEST_SUITE_P(Controllers, AnimatorScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& param) { return std::string(param.param.name); });

// A few named bones, enough to see poses.
class RigTest : public test::WorldTest {
  protected:
    // Builds a chain of bones whose offsets add up: the arm's joint lies 1 + 0.2 + 0.3 = 1.5 above
    // the root and 0.2 to the side, the leg's at 1 - 0.05 = 0.95. The names form the paths that
    // the tests look up.
    GameObject& rig(std::shared_ptr<const AnimatorController> controller) {
        GameObject& root = world->createObject("rig");
        GameObject& pelvis = world->createObject("Pelvis", &root.transform());
        pelvis.transform().setLocalPosition(Vec3(0.f, 1.f, 0.f));
        GameObject& chest = world->createObject("Chest", &pelvis.transform());
        chest.transform().setLocalPosition(Vec3(0.f, 0.2f, 0.f));
        GameObject& arm = world->createObject("UpperArm_R", &chest.transform());
        arm.transform().setLocalPosition(Vec3(0.2f, 0.3f, 0.f));
        GameObject& leg = world->createObject("UpperLeg_L", &pelvis.transform());
        leg.transform().setLocalPosition(Vec3(-0.1f, -0.05f, 0.f));
        // Added last, so the bones already exist and stand in their rest positions when the
        // animator is made.
        root.addComponent<Animator>(std::move(controller));
        return root;
    }
    // The path runs from the root's children downwards and must name a bone that exists, since the
    // result is dereferenced at once.
    static Transform& part(GameObject& root, const char* path) {
        return *root.transform().find(path);
    }
};

TEST_F(RigTest, ADisabledAnimatorLeavesThePoseAndTheStateAlone) {
    GameObject& root = rig(controllers::soldier());
    auto& animator = *root.getComponent<Animator>();
    Transform& leg = part(root, "Pelvis/UpperLeg_L");
    animator.setTrigger("Walk");
    seconds(0.3f);
    const Quat walking = leg.localRotation();
    seconds(0.2f);
    // The dot product of two unit quaternions is the cosine of half the angle between them. Below
    // 0.9999 means the leg turned by more than about 1.6 degrees in those 0.2 s.
    EXPECT_LT(glm::dot(walking, leg.localRotation()), 0.9999f) << "the walk moves the leg";

    animator.setEnabled(false);
    // What a ragdoll does to the body: physics puts the leg somewhere else.
    const Quat ragdoll = angleAxis(70.f, kRight);
    leg.setLocalRotation(ragdoll);
    // Set while the animator is off: it must not act now, yet must take effect after switching on
    // again.
    animator.setBool("Attack", true);
    seconds(1.f);
    // A dot product of 1 means the same rotation, so a whole second of frames wrote nothing over
    // the ragdoll's pose.
    EXPECT_FLOAT_EQ(glm::dot(leg.localRotation(), ragdoll), 1.f);
    EXPECT_EQ(animator.currentStateName(), "Walk");

    animator.setEnabled(true);
    seconds(0.5f);
    EXPECT_EQ(animator.currentStateName(), "Aim") << "parameters set meanwhile are kept";
}

TEST_F(RigTest, ClipsMoveTheirBonesFromTheRestPoseAndAPausedGameHoldsThem) {
    GameObject& root = rig(controllers::zombie());
    auto& animator = *root.getComponent<Animator>();
    Transform& arm = part(root, "Pelvis/Chest/UpperArm_R");
    const Vec3 shoulder = arm.localPosition();
    animator.setBool("IsWalk", true);
    seconds(1.f);
    // Zombies walk with their arms held out in front.
    const Vec3 hand = arm.rotation() * Vec3(0.f, -0.5f, 0.f);
    // The vector is an arm of length 0.5 hanging straight down, turned by the bone's world
    // rotation. Its forward part is at most 0.5 times the sine of the lift, so more than 0.4 needs
    // a lift of over 53 degrees.
    EXPECT_GT(hand.z, 0.4f);
    EXPECT_EQ(arm.localPosition(), shoulder) << "rotation only: the bone stays at its joint";

    // Frames still run at time scale zero, so this shows that the pose holds while updates go on.
    world->setTimeScale(0.f);
    const Quat held = arm.localRotation();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(glm::dot(arm.localRotation(), held), 1.f);
    world->setTimeScale(1.f);
}

// A figure nobody looks at is posed only once someone does, and then exactly as one looked at
// every frame: through a blend, on a part hanging below a bone, and when switched off.
TEST_F(RigTest, AFigureLookedAtLateShowsThePoseOfOneLookedAtEveryFrame) {
    GameObject& watched = rig(controllers::soldier());
    GameObject& unwatched = rig(controllers::soldier());
    // The rifle is an extra part that hangs below the arm, so its place in the world is right only
    // if the pose of the bones above it is up to date when it is read.
    for (GameObject* root : {&watched, &unwatched}) {
        GameObject& rifle = world->createObject("Rifle", &part(*root, "Pelvis/Chest/UpperArm_R"));
        rifle.transform().setLocalPosition(Vec3(0.f, -0.5f, 0.3f));
    }
    const char* const bones[] = {"Pelvis", "Pelvis/Chest", "Pelvis/Chest/UpperArm_R",
                                 "Pelvis/UpperLeg_L", "Pelvis/Chest/UpperArm_R/Rifle"};
    // Reading a transform counts as a look, so each call also brings the unwatched figure up to
    // date. The comparison is exact, with no tolerance: both figures have to arrive at identical
    // numbers, not merely close ones.
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const char* path : bones) {
            const Transform& a = part(watched, path);
            const Transform& b = part(unwatched, path);
            EXPECT_EQ(a.position(), b.position()) << path;
            EXPECT_EQ(a.rotation(), b.rotation()) << path;
            EXPECT_EQ(a.localScale(), b.localScale()) << path;
        }
    };
    // Gives both animators the same change with no frame in between, so their timelines stay
    // equal.
    auto act = [&](auto&& f) {
        f(*watched.getComponent<Animator>());
        f(*unwatched.getComponent<Animator>());
    };
    act([](Animator& a) { a.setTrigger("Walk"); });
    // The reads are the point of this loop, though their values are dropped: they make the first
    // figure the one looked at every frame. Attack is set after frame 20 has run, so by the check
    // at 24 four frames have seen it. After that check the second figure goes unread again until
    // the loop ends.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        for (const char* path : bones) (void)part(watched, path).position();
        if (i == 20) act([](Animator& a) { a.setBool("Attack", true); });  // a blend into the aim
        if (i == 24) same("halfway through the blend");
    }
    same("after the walk and the blend");
    // Neither figure is read during these frames nor the five after switching off, so the last
    // check is the first look at the pose left behind.
    frames(3);
    act([](Animator& a) { a.setEnabled(false); });
    frames(5);
    same("switched off");
}

TEST_F(RigTest, RootMotionMovesTheObjectOnlyWhenOn) {
    GameObject& root = rig(controllers::civilian());
    auto& animator = *root.getComponent<Animator>();
    root.transform().setRotation(angleAxis(90.f, kUp));  // facing +X
    animator.setTrigger("Walk");
    seconds(1.f);
    // With root motion off the walk plays on the spot for a full second.
    EXPECT_NEAR(glm::length(root.transform().position()), 0.f, 1e-6f);
    animator.setApplyRootMotion(true);
    seconds(2.f);
    // Two seconds at 1.4 m/s make 2.8 m; the margin of 0.1 m is about 0.07 s of walking. The z
    // check below shows that the motion follows the object's facing instead of a fixed world axis.
    EXPECT_NEAR(root.transform().position().x, 2.8f, 0.1f) << "1.4 m/s along its facing";
    EXPECT_NEAR(root.transform().position().z, 0.f, 1e-3f);
}

// Like the game's hook that turns root motion off for the time a state plays.
struct RootMotionOffHook : StateMachineBehaviour {
    void onStateEnter(Animator& a, const AnimatorStateInfo& s) override {
        a.setApplyRootMotion(false);
        journal->push_back("enter:" + std::string(s.name));
    }
    void onStateExit(Animator& a, const AnimatorStateInfo& s) override {
        // Turns root motion on whatever it was before entry, so the test switches it on first to
        // have the same value on both sides of the state.
        a.setApplyRootMotion(true);
        journal->push_back("exit:" + std::string(s.name));
    }
    // Borrowed from the test, which must set it before the state is first entered: both hooks
    // write through it without a check.
    std::vector<std::string>* journal = nullptr;
};

TEST_F(RigTest, StateHooksHearEntryAndExitInOrder) {
    // A copy of its own, so nothing here reaches the controller that controllers::prisoner() hands
    // out.
    auto controller = std::make_shared<AnimatorController>(*controllers::prisoner());
    GameObject& root = rig(controller);
    auto& animator = *root.getComponent<Animator>();
    std::vector<std::string> journal;
    // The hook sits on Attack alone while the subscription below hears every state left, which is
    // why Idle appears in the journal only as "left Idle".
    animator.addStateBehaviour<RootMotionOffHook>("Attack").journal = &journal;
    animator.stateExited().subscribe([&](const std::string& s) { journal.push_back("left " + s); });
    animator.setApplyRootMotion(true);
    animator.setTrigger("Attack");
    seconds(0.2f);
    EXPECT_TRUE(animator.isInState("Attack"));
    EXPECT_FALSE(animator.applyRootMotion());
    seconds(1.f);  // the punch ends, nothing asks for another
    EXPECT_TRUE(animator.isInState("Idle"));
    EXPECT_TRUE(animator.applyRootMotion());
    // Fixes the order: the old state's exit is announced before the new state's enter hook runs,
    // and on the way out the state's own hook comes before the announcement.
    EXPECT_EQ(journal, (std::vector<std::string>{"left Idle", "enter:Attack", "exit:Attack",
                                                 "left Attack"}));
}

int g_hooksMade = 0;
struct CountingHook : StateMachineBehaviour {
    CountingHook() { ++g_hooksMade; }
};

TEST_F(RigTest, HooksOnAControllerCopyAreMadeForEachAnimatorAndLeaveTheOriginalAlone) {
    // The counter is global and keeps its value when tests are repeated in one process, so it
    // starts over here.
    g_hooksMade = 0;
    auto copy = std::make_shared<AnimatorController>(*controllers::zombie());
    copy->addBehaviour<CountingHook>(copy->findState("Attack"));
    copy->addTransition(copy->findState("Idle"), copy->findState("Walk")).onTrigger("Shamble");
    rig(copy);
    rig(copy);
    // Two rigs, two hooks: adding the behaviour to the controller makes none by itself, or the
    // count would be 3.
    EXPECT_EQ(g_hooksMade, 2);
    // Naming a trigger on a transition is enough to declare it as a parameter of that controller.
    EXPECT_TRUE(copy->hasParameter(Animator::stringToHash("Shamble")));
    EXPECT_FALSE(controllers::zombie()->hasParameter(Animator::stringToHash("Shamble")));
    EXPECT_TRUE(controllers::zombie()
                    ->state(controllers::zombie()->findState("Attack"))
                    .behaviours.empty());
}

TEST_F(RigTest, TriggersByHashAndByNameAreTheSame) {
    GameObject& root = rig(controllers::weapon());
    auto& animator = *root.getComponent<Animator>();
    const int bolt = Animator::stringToHash("Bolt");
    // The second string is put together at run time in other storage, so equal hashes show that
    // the characters count and not the address.
    EXPECT_EQ(bolt, Animator::stringToHash(std::string("Bo") + "lt"));
    animator.setTrigger(bolt);
    // No frame runs up to the reset, so no transition can have taken the trigger: only
    // resetTrigger can clear it.
    EXPECT_TRUE(animator.getBool("Bolt"));
    animator.resetTrigger("Bolt");
    EXPECT_FALSE(animator.getBool(bolt));
    animator.setTrigger(bolt);
    seconds(0.1f);
    EXPECT_TRUE(animator.isInState("Bolt"));
    EXPECT_FALSE(animator.getBool("Bolt")) << "consumed by the transition";
}

TEST_F(RigTest, ThePanelPunchScalesAndReturnsToItsRestScale) {
    GameObject& panel = world->createObject("panel");
    // A rest scale other than 1 shows that the punch is relative to it: the peak of 2.3 is 1.15
    // times 2, and a punch that set the scale outright would lose the 2.
    panel.transform().setLocalScale(Vec3(2.f));
    auto& animator = panel.addComponent<Animator>(controllers::resultPanel());
    frames(2);
    animator.setTrigger("Punch");
    float peak = 0.f;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        // Sampled once a frame, so the very top of the punch may fall between two samples; the
        // 0.02 allowed on the peak covers that.
        peak = std::max(peak, panel.transform().localScale().x);
    }
    EXPECT_NEAR(peak, 2.3f, 0.02f);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 2.f);
}

}  // namespace
}  // namespace lw
