// The enemy state machine: every transition rule run through the real machine, states, animator
// and navigation agent; the first state from the holder; the state-change event; enemies walking
// the navigation surface to their gate.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/animation/controllers.h"
#include "tests/actors/actor_fixture.h"

namespace lw::test {
namespace {

using S = EnemyState;

// One tick from `from` with the target `distance` metres away, on the enemy's right (+X), so that
// a turn towards it shows.
struct TransitionCase {
    // Also becomes the generated test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Put on the holder rather than on the machine, so each row also runs the first frame's
    // reading of the holder.
    S from;
    float distance;
    // Copied straight into the enemy's flag; no death sequence runs, so a row shows what the state
    // itself does with a dead enemy.
    bool dead = false;
    bool gateDestroyed = false;
    // ---- expected ----
    S to = S::idle;
    // Parameters in neither list go unchecked, so a row has to name each one it cares about.
    std::vector<const char*> set = {};    // parameters reading true after the tick
    std::vector<const char*> clear = {};  // parameters reading false
    // Left empty, it does not skip the check: the test then requires that no destination was set.
    std::optional<float> speed = {};      // the agent's speed, and a destination at the walk point
    // Read only when speed is given; a row with a speed has to set it too, or the expected walk
    // point lands beyond the gate.
    float stop = 0.f;                     // the stop distance of that walk point
    bool facesTarget = false;
    // False is an expectation as well: the target must then still be the gate.
    bool targetsPlayer = false;
    bool keepsFacing = false;  // a limp body is left where the physics puts it
    bool agentDisabled = false;
    bool rootMotion = false;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in messages
    // instead of dumping the struct's bytes.
    friend void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }
};

// Rows use these constants so that the cases at and just past a limit move with the settings.
constexpr float kRange = StageSettings::kAttackRange;
constexpr float kChase = StageSettings::kZombieChaseRange;
constexpr float kStop = StageSettings::kStopDistanceFromGate;
constexpr float kPrisonStop = StageSettings::kPrisonStopDistanceFromGate;

const TransitionCase kTransitions[] = {
    {.name = "IdleStaysIdle", .from = S::idle, .distance = 5.f, .to = S::idle},
    {.name = "WanderWalks", .from = S::wander, .distance = 5.f, .to = S::wander, .set = {"Walk"}},
    {.name = "GlidingGlides",
     .from = S::gliding,
     .distance = 5.f,
     .to = S::gliding,
     .set = {"Gliding"}},
    {.name = "HostageHolds",
     .from = S::hostage,
     .distance = 5.f,
     .to = S::hostage,
     .set = {"HostageVillian"}},
    {.name = "RunningRuns",
     .from = S::runningstate,
     .distance = 5.f,
     .to = S::runningstate,
     .set = {"Running"}},
    {.name = "SpecificAnimationPlaysItsTrigger",
     .from = S::specificanimstate,
     .distance = 5.f,
     .to = S::specificanimstate,
     .set = {"Salute"}},
    {.name = "ChaseAtExactlyTheRangeStays",
     .from = S::enemychasestate,
     .distance = kRange,
     .to = S::enemychasestate,
     .facesTarget = true},
    {.name = "ChaseJustBeyondTheRangeDropsToIdle",
     .from = S::enemychasestate,
     .distance = kRange + 0.01f,
     .to = S::idle,
     .facesTarget = true},
    {.name = "ZombieInTheBandWalksToTheGate",
     .from = S::zombiechase,
     .distance = 10.f,
     .to = S::zombiechase,
     .set = {"IsWalk"},
     .speed = StageSettings::kZombieSpeed,
     .stop = kStop},
    {.name = "ZombieAtExactlyTheChaseRangeWalks",
     .from = S::zombiechase,
     .distance = kChase,
     .to = S::zombiechase,
     .set = {"IsWalk"},
     .speed = StageSettings::kZombieSpeed,
     .stop = kStop},
    {.name = "ZombieBeyondTheChaseRangeWaits",
     .from = S::zombiechase,
     .distance = kChase + 0.5f,
     .to = S::zombiechase,
     .clear = {"IsWalk"}},
    {.name = "ZombieAtExactlyTheStopDistanceAttacks",
     .from = S::zombiechase,
     .distance = kStop,
     .to = S::zombieattack,
     .clear = {"IsWalk"}},
    {.name = "DeadZombieInTheBandStaysPut",
     .from = S::zombiechase,
     .distance = 10.f,
     .dead = true,
     .to = S::zombiechase,
     .clear = {"IsWalk"}},
    {.name = "DeadZombieAtTheGateStillSwitches",
     .from = S::zombiechase,
     .distance = 1.f,
     .dead = true,
     .to = S::zombieattack},
    {.name = "ZombieAtABrokenGateStaysWithoutMoving",
     .from = S::zombiechase,
     .distance = 10.f,
     .gateDestroyed = true,
     .to = S::zombiechase,
     .clear = {"IsWalk"}},
    {.name = "ZombieStrikesAStandingGate",
     .from = S::zombieattack,
     .distance = kStop,
     .to = S::zombieattack,
     .set = {"Attack"},
     .clear = {"IsWalk"}},
    {.name = "ZombieAtABrokenGateWalksOn",
     .from = S::zombieattack,
     .distance = kStop,
     .gateDestroyed = true,
     .to = S::zombiechase,
     .set = {"Attack", "IsWalk"}},
    {.name = "PrisonerRunsForTheGate",
     .from = S::prisonchase,
     .distance = 10.f,
     .to = S::prisonchase,
     .set = {"IsWalk"},
     .speed = StageSettings::kPrisonSpeed,
     .stop = kPrisonStop},
    {.name = "PrisonerAtExactlyTheStopDistanceAttacks",
     .from = S::prisonchase,
     .distance = kPrisonStop,
     .to = S::prisonattack,
     .clear = {"IsWalk"}},
    {.name = "DeadPrisonerStaysPut",
     .from = S::prisonchase,
     .distance = 10.f,
     .dead = true,
     .to = S::prisonchase,
     .clear = {"IsWalk"}},
    {.name = "PrisonerAttackHandsOverToTheAnimation",
     .from = S::prisonattack,
     .distance = kPrisonStop,
     .to = S::prisonattack,
     .set = {"Attack"},
     .clear = {"IsWalk"},
     .agentDisabled = true,
     .rootMotion = true},
    {.name = "AttackTurnsOnThePlayer",
     .from = S::attackstate,
     .distance = 5.f,
     .to = S::attackstate,
     .set = {"Attack"},
     .targetsPlayer = true},
    {.name = "ADeadShooterNoLongerTurns",
     .from = S::attackstate,
     .distance = 5.f,
     .dead = true,
     .to = S::attackstate,
     .clear = {"Attack"},
     .targetsPlayer = true,
     .keepsFacing = true},
    {.name = "AnUnknownValueTicksIdleAndSwitchesToIt",
     .from = static_cast<S>(42),
     .distance = 5.f,
     .to = S::idle},
};

class TransitionTest : public StageTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, OneTickFromTheHoldersState) {
    const TransitionCase& c = GetParam();
    GameObject& target = gate(Vec3(c.distance, 0.f, 0.f));
    // Must be set before the tick, since the zombie states decide by it within that single frame.
    target.getComponent<GateHealthScript>()->_isDestroy = c.gateDestroyed;
    // The animator is off so that no animation transition can use up a trigger before the checks
    // below read it.
    HandEnemy e = handEnemy(holder(c.from), Vec3(0.f), /*animatorEnabled=*/false);
    e.enemy->Target = &target;
    e.enemy->m_isDead = c.dead;
    // Set for all rows, though only the specific-animation row expects this parameter to be set.
    e.root->getComponent<SpecificAniamationState>()->AnimationName = "Salute";
    GameObject& player = world->createObject("Player");
    player.setTag("Player");
    // The player is behind the origin on -Z and the gate is on +X, so the facing tells which of
    // the two the enemy turned to.
    player.transform().setPosition(Vec3(0.f, 0.f, -15.f));
    // The walk point lies along the enemy's facing, which the agent turns: face the gate first.
    if (c.speed) e.root->transform().lookAt(target.transform());
    // Taken before the tick, because the tick may turn the enemy. Both the walk point and the
    // kept-facing check need the direction from before.
    const Vec3 forward = e.root->transform().forward();

    frames(1);

    EXPECT_EQ(e.machine->CurrentState, c.to);
    for (const char* p : c.set) EXPECT_TRUE(e.animator->getBool(p)) << p;
    for (const char* p : c.clear) EXPECT_FALSE(e.animator->getBool(p)) << p;
    if (c.speed) {
        EXPECT_EQ(e.agent->speed(), *c.speed);
        // The walk point lies half a metre inside the stop distance, measured back from the gate
        // along the old facing. With a stop of 2 m and the gate at x = 10 it would be x = 8.5, so
        // an enemy heading there crosses the attack limit before it arrives.
        const Vec3 walkPoint = target.transform().position() - forward * (c.stop - 0.5f);
        EXPECT_NEAR(glm::distance(e.agent->destination(), walkPoint), 0.f, 1e-4f);
    } else {
        // The enemy stands at the origin, so zero is what an agent that was given no destination
        // reports.
        EXPECT_EQ(e.agent->destination(), Vec3(0.f)) << "no destination was asked for";
    }
    if (c.facesTarget) {
        EXPECT_NEAR(glm::dot(e.root->transform().forward(), Vec3(1.f, 0.f, 0.f)), 1.f, 1e-4f);
    }
    if (c.targetsPlayer) {
        // Target was the gate until the tick, so this shows that the state itself replaced it with
        // the player, even for a dead shooter.
        EXPECT_EQ(e.enemy->Target.get(), &player);
        if (!c.keepsFacing) {
            EXPECT_NEAR(glm::dot(e.root->transform().forward(), Vec3(0.f, 0.f, -1.f)), 1.f, 1e-4f);
        }
    } else {
        EXPECT_EQ(e.enemy->Target.get(), &target);
    }
    if (c.keepsFacing) {
        // Compared without a tolerance: the facing must be untouched, not merely close.
        EXPECT_EQ(e.root->transform().forward(), forward);
    }
    // Checked for every row, so the prisoner's attack is the one case allowed to switch the agent
    // off and root motion on.
    EXPECT_EQ(e.agent->enabled(), !c.agentDisabled);
    EXPECT_EQ(e.animator->applyRootMotion(), c.rootMotion);
}

// Uses the row's name as the test's suffix, so a failing rule can be run alone by name.
INSTANTIATE_TEST_SUITE_P(Rules, TransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- the driver ----

TEST_F(StageTest, TheFirstStateComesFromTheNearestHolderOnceAndRaisesNoChange) {
    // Three holders are nested, each with its own state: gliding outermost, running in the middle,
    // and the point right above the enemy. Whichever state comes out identifies the holder that
    // was read.
    InitialStatename& outer = holder(S::gliding);
    GameObject& middle = world->createObject("Middle", &outer.transform());
    InitialStatename& inner = middle.addComponent<InitialStatename>();
    inner.StateName = S::runningstate;
    GameObject& point = world->createObject("Point", &middle.transform());
    HandEnemy e = handEnemy(point.addComponent<InitialStatename>(), Vec3(0.f));
    // Goes through the enemy's parent, which shows that it hangs under the point. The value
    // changes after the enemy was built but before its first frame, so a machine that read the
    // holder at construction would fail.
    e.root->transform().parent()->gameObject().getComponent<InitialStatename>()->StateName =
        S::hostage;
    std::vector<BaseState*> entered;
    // Subscribed before the first frame, otherwise an event raised for the first state would go
    // unnoticed.
    e.machine->OnStateChange.subscribe([&](BaseState* s) { entered.push_back(s); });

    frames(1);
    EXPECT_EQ(e.machine->CurrentState, S::hostage) << "the point right above, not the outer ones";
    EXPECT_TRUE(entered.empty());

    // Only the first frame reads the holder.
    point.getComponent<InitialStatename>()->StateName = S::wander;
    frames(3);
    EXPECT_EQ(e.machine->CurrentState, S::hostage);
    EXPECT_TRUE(e.animator->isInState("HostageVillian"));
}

TEST_F(StageTest, SwitchesTellTheEnteredComponentAndUnknownValuesMapToIdle) {
    HandEnemy e = handEnemy(holder(S::idle), Vec3(0.f));
    // Lets the first state settle before anyone listens, so the list below holds nothing but the
    // switches.
    frames(1);
    std::vector<BaseState*> entered;
    e.machine->OnStateChange.subscribe([&](BaseState* s) { entered.push_back(s); });

    e.machine->SwitchToNewState(S::wander);
    e.machine->SwitchToNewState(static_cast<S>(-3));
    // Both events arrive without a frame in between, so a switch notifies its listeners during the
    // call.
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0], e.root->getComponent<WanderState>());
    // The event carries the idle component for -3 while CurrentState keeps the raw -3. Code that
    // compares CurrentState with idle won't see the two as equal until the next tick.
    EXPECT_EQ(entered[1], e.root->getComponent<IdleState>());
    EXPECT_EQ(e.machine->CurrentState, static_cast<S>(-3)) << "stored unchanged";

    // Looks the slots up directly, without switching, so the event count checked at the end is not
    // disturbed. The value 12 has no component of its own and falls back to idle.
    const struct {
        S value;
        BaseState* slot;
    } slots[] = {
        {S::idle, e.root->getComponent<IdleState>()},
        {S::zombieattack, e.root->getComponent<ZombieAttackState>()},
        {S::enemychasestate, e.root->getComponent<ChaseState>()},
        {S::attackstate, e.root->getComponent<AttackingState>()},
        {static_cast<S>(12), e.root->getComponent<IdleState>()},
    };
    for (const auto& row : slots) {
        EXPECT_EQ(e.machine->GetState(row.value), row.slot) << static_cast<int>(row.value);
    }

    // Ticked as idle, which answers idle: back to 0 on the same frame.
    frames(1);
    EXPECT_EQ(e.machine->CurrentState, S::idle);
    // The third event comes from the tick itself: idle ran for -3 and answered idle, which differs
    // from the stored value and so counts as a switch.
    EXPECT_EQ(entered.size(), 3u);
}

TEST_F(StageTest, AMissingStateComponentLeavesItsSlotEmpty) {
    HandEnemy e = handEnemy(holder(S::gliding), Vec3(0.f));
    world->destroy(*e.root->getComponent<GlidingState>());
    frames(1);
    // Rebuilds the slots now that the component is gone. A known state without its component must
    // give null, unlike an unknown value, which maps to idle; callers of GetState have to expect
    // both.
    e.machine->InitStates();
    EXPECT_EQ(e.machine->GetState(S::gliding), nullptr);
    EXPECT_NE(e.machine->GetState(S::wander), nullptr);
}

TEST_F(StageTest, AGliderPlaysGlidingFromItsFirstFrameAndNeverLeavesIt) {
    // Starts five metres up, and no gate or player is placed, so nothing but the state itself
    // could end the glide.
    HandEnemy e = handEnemy(holder(S::gliding), Vec3(0.f, 5.f, 0.f));
    frames(1);
    EXPECT_EQ(e.machine->CurrentState, S::gliding);
    EXPECT_TRUE(e.animator->isInState("Gliding"));
    seconds(3.f);
    EXPECT_EQ(e.machine->CurrentState, S::gliding);
    EXPECT_TRUE(e.animator->isInState("Gliding"));
}

// ---- walking the navigation surface ----

TEST_F(StageTest, AZombieWalksToTheGateStrikesItAndWalksOnWhenItBreaks) {
    GameObject& target = gate(Vec3(0.f, 0.f, 12.f));
    HandEnemy e = handEnemy(holder(S::zombiechase), Vec3(0.f));
    // Uses the zombie's own animation graph, since the test later expects the animator to reach
    // its Attack state.
    e.animator->setController(controllers::zombie());
    e.enemy->Target = &target;

    bool arrived = false;
    // At most 1200 frames, 20 seconds at 60 a second. The loop ends in the very frame of the
    // switch, so the position checked below is where the zombie was when it began to attack.
    for (int i = 0; i < 60 * 20 && !arrived; ++i) {
        frames(1);
        arrived = e.machine->CurrentState == S::zombieattack;
    }
    ASSERT_TRUE(arrived) << "still "
                         << glm::distance(e.root->transform().position(),
                                          target.transform().position())
                         << " m from the gate";
    EXPECT_LE(glm::distance(e.root->transform().position(), target.transform().position()), kStop);
    // Kept to show that neither the strikes nor the broken gate lead to a new destination.
    const Vec3 lastDestination = e.agent->destination();
    frames(30);
    EXPECT_TRUE(e.animator->isInState("Attack"));
    EXPECT_EQ(e.agent->destination(), lastDestination);

    // One tick later the attack hands back to the chase and sets IsWalk. The chase then finds the
    // gate broken and asks for nothing, so the state stays and the destination remains the old
    // one.
    target.getComponent<GateHealthScript>()->_isDestroy = true;
    frames(1);
    EXPECT_EQ(e.machine->CurrentState, S::zombiechase);
    EXPECT_TRUE(e.animator->getBool("IsWalk"));
    frames(30);
    EXPECT_EQ(e.machine->CurrentState, S::zombiechase);
    EXPECT_EQ(e.agent->destination(), lastDestination) << "no destination past a broken gate";
}

TEST_F(StageTest, APrisonerRunsUntilTheStopDistanceThenTheAttackMovesIt) {
    // The gate is on the diagonal, so the prisoner has to turn on its way. The walk point follows
    // its facing, which is why the destination keeps changing.
    GameObject& target = gate(Vec3(8.f, 0.f, 8.f));
    HandEnemy e = handEnemy(holder(S::prisonchase), Vec3(0.f));
    e.animator->setController(controllers::prisoner());
    e.enemy->Target = &target;

    std::vector<Vec3> destinations;
    // The machine takes its state from the holder in the first frame; without this frame the
    // loop's condition could fail before the chase has begun.
    frames(1);
    for (int i = 0; i < 60 * 10 && e.machine->CurrentState == S::prisonchase; ++i) {
        frames(1);
        // Stores a destination only when it differs from the last one, so the size counts changes
        // and not frames.
        if (destinations.empty() || destinations.back() != e.agent->destination()) {
            destinations.push_back(e.agent->destination());
        }
    }
    // The loop also ends after 600 frames, so this tells an arrival from a timeout.
    ASSERT_EQ(e.machine->CurrentState, S::prisonattack);
    EXPECT_GT(destinations.size(), 2u) << "re-targeted as it turned on the way";
    EXPECT_LE(glm::distance(e.root->transform().position(), target.transform().position()),
              kPrisonStop);
    EXPECT_EQ(e.agent->speed(), StageSettings::kPrisonSpeed);
    // The switch and the attack's first tick are separate frames: the agent is turned off and root
    // motion turned on by the attack's own tick, not by the change of state.
    frames(1);
    EXPECT_FALSE(e.agent->enabled());
    EXPECT_TRUE(e.animator->applyRootMotion());
    EXPECT_TRUE(e.animator->isInState("Attack"));
}

}  // namespace
}  // namespace lw::test
