/*
 * Exercises the prize wheel from the weighted draw through the eased turn to the payout. Spin()
 * picks a prize, a number of turns and a curve, the frames that follow turn the wheel, and the
 * payout comes when the turn ends. The wheel() helper builds a wheel and runs its start step,
 * while spinToEnd() steps frames until spinning clears. Tests that need another setup before the
 * start step build the component by hand. Balances live in the fixture's store, so they carry over
 * from one wheel to the next within a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "rewards/spin_wheel.h"
#include "tests/rewards/rewards_fixture.h"

namespace lw {
namespace {

class SpinWheelTest : public test::RewardsTest {
  protected:
    // A wheel with one prize per weight, each paying its index + 1 coins.
    SpinWheel& wheel(const std::vector<std::int32_t>& weights,
                     std::vector<AnimationCurve> curves = {
                         AnimationCurve::linear(0.f, 0.f, 1.f, 1.f),
                         AnimationCurve::easeInOut(0.f, 0.f, 1.f, 1.f)}) {
        GameObject& o = world->createObject("Wheel");
        // Prizes and curves are filled in after the component is added but before the first frame,
        // because the start step derives the draw list and the angle per prize from them.
        SpinWheel& w = o.addComponent<SpinWheel>();
        for (std::size_t i = 0; i < weights.size(); ++i) {
            Kv_Reward p;
            p._name = "prize " + std::to_string(i);
            p.priority = weights[i];
            p._rewards.push_back({"coins", static_cast<std::int32_t>(i) + 1, true});
            w.prize.push_back(p);
        }
        w.animationCurves = std::move(curves);
        frames(1);  // its start step
        return w;
    }
    // Runs the spin to its end; the game time it took.
    float spinToEnd(SpinWheel& w, float dt = 0.05f) {
        const double begin = world->time();
        // The cap of 2000 frames is 100 s at the default step, far beyond the longest spin of 12 s
        // (240 frames). A wheel that never stops therefore fails the check below instead of
        // hanging the test.
        for (int i = 0; i < 2000 && w.spinning; ++i) frames(1, dt);
        EXPECT_FALSE(w.spinning);
        return static_cast<float>(world->time() - begin);
    }
    // Adding a full turn first brings a slightly negative angle into [0, 360): -54 becomes 306.
    static float restingAngle(const SpinWheel& w) { return std::fmod(w.angle() + 360.f, 360.f); }
};

TEST_F(SpinWheelTest, DrawsEachPrizeInProportionToItsPositivePriority) {
    struct Case {
        std::vector<std::int32_t> weights;
        std::vector<double> expected;
    };
    // Zero and negative weights take no share and do not reduce the total: {-2, 1, 0} draws its
    // second prize every time.
    const Case cases[] = {
        {{1, 1, 2}, {0.25, 0.25, 0.5}},
        {{0, 3, 0, 1}, {0.0, 0.75, 0.0, 0.25}},
        {{-2, 1, 0}, {0.0, 1.0, 0.0}},
    };
    constexpr int kDraws = 40000;
    for (const Case& c : cases) {
        SpinWheel& w = wheel(c.weights);
        std::vector<int> count(c.weights.size(), 0);
        for (int i = 0; i < kDraws; ++i) ++count[static_cast<std::size_t>(w.GetRewardNumber())];
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            const double share = double(count[i]) / kDraws;
            // An excluded prize is checked by exact count, since a single wrong draw in 40,000
            // would pass a tolerance of 0.02.
            if (c.expected[i] == 0.0) {
                EXPECT_EQ(count[i], 0) << "prize " << i << " has no positive weight";
            } else {
                // One standard deviation is at most 0.0025 here: 0.02 is eight of them.
                EXPECT_NEAR(share, c.expected[i], 0.02) << "prize " << i;
            }
        }
        world->destroyImmediate(w.gameObject());
    }
}

TEST_F(SpinWheelTest, TheAnglePerPrizeIsAWholeNumberOfDegrees) {
    // The fraction is cut off: 360 / 7 is 51.43 and gives 51, leaving 3 degrees over after seven
    // prizes. An empty wheel gives 0 rather than dividing by zero.
    const std::pair<int, float> cases[] = {{7, 51.f}, {8, 45.f}, {5, 72.f}, {36, 10.f}, {0, 0.f}};
    for (auto [n, angle] : cases) {
        SpinWheel& w = wheel(std::vector<std::int32_t>(static_cast<std::size_t>(n), 1));
        EXPECT_EQ(w.anglePerItem, angle) << n << " prizes";
        world->destroyImmediate(w.gameObject());
    }
}

TEST_F(SpinWheelTest, SevenPrizesStopExactlyOnMultiplesOfFiftyOneDegrees) {
    currencyStore();
    SpinWheel& w = wheel({1, 1, 1, 1, 1, 1, 1});
    std::set<int> stops;
    std::vector<std::int32_t> paid;
    // The event carries the index of the prize paid, which is compared with the one drawn when the
    // spin began.
    w.prizePaid.subscribe([&](std::int32_t i) { paid.push_back(i); });
    for (int spin = 0; spin < 40; ++spin) {
        w.Spin(false);
        ASSERT_TRUE(w.spinning);
        // Read right after Spin(), which settles the prize before the wheel starts to move.
        const std::int32_t drawn = w.itemNumber;
        spinToEnd(w);
        // Wherever the previous spin left it, the wheel rests on the drawn prize.
        EXPECT_NEAR(restingAngle(w), 51.f * float(drawn), 1e-2f) << "spin " << spin;
        ASSERT_FALSE(paid.empty());
        EXPECT_EQ(paid.back(), drawn);
        // Rounding can reach 360, which is the same stop as 0, so the remainder folds the two
        // together.
        stops.insert(static_cast<int>(std::lround(restingAngle(w))) % 360);
    }
    EXPECT_EQ(stops, (std::set<int>{0, 51, 102, 153, 204, 255, 306}))
        << "the last prize sits at 306, 54 degrees before the first";
    EXPECT_EQ(paid.size(), 40u);
}

TEST_F(SpinWheelTest, TurnsAlongTheDrawnEasingCurve) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float at;        // share of the spin's duration
        float progress;  // share of the travel expected there
    };
    // The last curve reaches its end value at half time and stays there, so at 0.75 the wheel
    // already shows its target while the spin is still running.
    const Case cases[] = {
        {"linear, half way", AnimationCurve::linear(0.f, 0.f, 1.f, 1.f), 0.5f, 0.5f},
        {"linear, a fifth", AnimationCurve::linear(0.f, 0.f, 1.f, 1.f), 0.2f, 0.2f},
        {"done by half time",
         AnimationCurve({{0.f, 0.f, 2.f, 2.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}), 0.75f,
         1.f},
    };
    constexpr float dt = 0.05f;
    for (const Case& c : cases) {
        // A single curve leaves the random choice of easing only one outcome.
        SpinWheel& w = wheel({1, 1, 1, 1}, {c.curve});
        frames(1, dt);
        // A start away from zero shows that the turn begins where the wheel stands and still ends
        // on the prize's own angle.
        w.transform().setLocalEulerAngles({0.f, 0.f, 30.f});
        w.Spin(false);
        // The target is an absolute angle, not an offset from the start. Prize 2 after 4 turns
        // gives 180 + 1440 = 1620 degrees over 6 s; a linear curve half way shows 30 + 1590 / 2 =
        // 825, which is 105 on the dial.
        const float target = 90.f * float(w.itemNumber) + 360.f * float(w.randomTime);
        const float duration = 1.5f * float(w.randomTime);
        // Only whole frames can be run. Three turns last 90 frames, so a share of 0.75 is 67.5 and
        // rounds to 68; the curve is therefore evaluated at the time actually reached, not at
        // c.at.
        const int n = static_cast<int>(std::lround(c.at * duration / dt));
        frames(n, dt);
        const float shown = 30.f + (target - 30.f) * c.curve.evaluate(float(n) * dt / duration);
        const float expected = std::fmod(shown, 360.f);
        EXPECT_NEAR(restingAngle(w), expected, 0.05f) << c.name;
        // Checks the table itself: the curve must give the progress its row claims, within the
        // error of rounding to a frame.
        EXPECT_NEAR(c.curve.evaluate(float(n) * dt / duration), c.progress, 0.03f) << c.name;
        // The timer ends the spin, not the curve: the last case is still spinning although it has
        // arrived.
        EXPECT_TRUE(w.spinning) << c.name;
        spinToEnd(w);
        EXPECT_NEAR(restingAngle(w), 90.f * float(w.itemNumber), 1e-2f) << c.name;
        world->destroyImmediate(w.gameObject());
    }
}

TEST_F(SpinWheelTest, SpinsLastOneAndAHalfSecondsPerTurnForThreeToEightTurns) {
    SpinWheel& w = wheel({1, 1, 1, 1});
    std::map<int, int> turns;
    for (int spin = 0; spin < 60; ++spin) {
        w.Spin(false);
        const int t = w.randomTime;
        ++turns[t];
        const float took = spinToEnd(w);
        // The routine checks its timer once per 0.05 s frame.
        EXPECT_GE(took, 1.5f * float(t) - 1e-3f) << t << " turns";
        EXPECT_LE(took, 1.5f * float(t) + 0.05f + 1e-3f) << t << " turns";
    }
    std::set<int> seen;
    for (auto [t, n] : turns) seen.insert(t);
    // Both ends of the range have to turn up within the 60 spins, so narrowing it on either side
    // fails here.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7, 8}));
}

TEST_F(SpinWheelTest, ASpinAskedForWhileTurningChangesNothing) {
    currencyStore();
    store->setInt("coins", 500);
    SpinWheel& w = wheel({1, 1, 1});
    int payouts = 0;
    w.prizePaid.subscribe([&](std::int32_t) { ++payouts; });
    w.Spin(false);
    const int turns = w.randomTime, drawn = w.itemNumber;
    frames(5);
    // Had this request been accepted, the balance would drop to 400 and a new draw could replace
    // the running one.
    w.Spin(true);
    w.Spin(false);
    EXPECT_EQ(w.randomTime, turns);
    EXPECT_EQ(w.itemNumber, drawn);
    EXPECT_EQ(store->getInt("coins"), 500) << "the paid request charged nothing";
    spinToEnd(w);
    // The extra frames give a wrongly queued second spin or payout time to show itself.
    frames(20);
    EXPECT_EQ(payouts, 1);
    EXPECT_EQ(store->getInt("coins"), 500 + drawn + 1);
}

TEST_F(SpinWheelTest, APaidSpinCostsAHundredCoinsAndSpinsEvenWhenTheBalanceIsShort) {
    currencyStore();
    // One coin short is enough to skip the charge: 99 stays 99 and the wheel spins anyway. Exactly
    // 100 is charged down to 0, so the cost never takes a balance below zero.
    const std::pair<int, int> cases[] = {{150, 50}, {100, 0}, {99, 99}};
    for (auto [balance, after] : cases) {
        store->setInt("coins", balance);
        SpinWheel& w = wheel({1, 0});  // always the first prize: one coin
        w.Spin(true);
        EXPECT_TRUE(w.spinning) << balance;
        EXPECT_EQ(store->getInt("coins"), after) << balance;
        spinToEnd(w);
        EXPECT_EQ(store->getInt("coins"), after + 1) << balance;
        world->destroyImmediate(w.gameObject());
    }
}

TEST_F(SpinWheelTest, PaysEveryEntryInOrderCoinsThroughTheCurrencyStore) {
    currencyStore();
    recordBalanceEvents();
    store->setInt("coins", 20);
    store->setInt("Crystals", 7);
    store->setInt("uWeapon2", 9);
    SpinWheel& w = wheel({1, 0});
    // Edited after the start step, so the payout has to read the prize list as it stands when the
    // spin ends.
    Kv_Reward& p = w.prize[0];
    p._name = "Chest";
    p._sp = {"chest", Color::yellow(), ImageShape::Ellipse};
    // The flag chooses between adding (true) and storing the value as it is (false). The order of
    // the two uWeapon2 entries matters: 9 + 5 = 14 is then replaced by 1, while the reverse order
    // would leave 6.
    p._rewards = {{"coins", 500, false},  // coins are added, whatever the flag says
                  {"Crystals", 50, true},
                  {"uWeapon2", 5, true},
                  {"uWeapon2", 1, false},  // stores exactly its value after the add above
                  {"Xp", 3, true}};
    GameObject& panel = world->createObject("Result");
    // Hidden at first, so finding it active later proves that the payout opened it.
    panel.setActive(false);
    Image& picture = world->createObject("Picture").addComponent<Image>();
    Text& name = world->createObject("Name").addComponent<Text>();
    w.rewardPanel = &panel;
    w.rewardPanelsprite = &picture;
    w.rewardPaneltext = &name;

    w.Spin(false);
    spinToEnd(w);
    EXPECT_EQ(store->getInt("coins"), 520);
    EXPECT_EQ(store->getInt("Crystals"), 57);
    EXPECT_EQ(store->getInt("uWeapon2"), 1);
    // Nothing was saved under this key, so the add starts from zero.
    EXPECT_EQ(store->getInt("Xp"), 3);
    EXPECT_EQ(balanceEvents, (std::vector<std::string>{"coins:coins", "gems:Crystals"}))
        << "both balance labels hear of the prize";
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(name.text, "Chest");
    EXPECT_EQ(picture.sprite, "chest");
    EXPECT_EQ(picture.color, Color::yellow());
}

TEST_F(SpinWheelTest, AnEntryThatWouldLeaveTheIntegerRangeIsRefusedAndTheOthersPaid) {
    currencyStore();
    // Ten below the largest 32-bit value, so adding 50 would overflow.
    const std::int32_t nearTop = std::numeric_limits<std::int32_t>::max() - 10;
    store->setInt("Crystals", nearTop);
    store->setInt("coins", 1);
    SpinWheel& w = wheel({1, 0});
    w.prize[0]._rewards = {{"Crystals", 50, true}, {"coins", 4, true}};
    test::LogCapture log;
    w.Spin(false);
    spinToEnd(w);
    // The refused entry leaves the balance as it was; it is not raised to the maximum instead.
    EXPECT_EQ(store->getInt("Crystals"), nearTop);
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_TRUE(log.contains("beyond the 32-bit range"));
}

TEST_F(SpinWheelTest, TheStartStepFillsThePictureAndNameSlots) {
    // Built by hand because the slots must be attached before the start step, which wheel() would
    // already have run.
    GameObject& o = world->createObject("Wheel");
    SpinWheel& w = o.addComponent<SpinWheel>();
    for (int i = 0; i < 3; ++i) {
        Kv_Reward p;
        p._name = std::to_string(100 * (i + 1));
        p._sp.sprite = "coins" + std::to_string(i);
        p.priority = 1;
        w.prize.push_back(p);
        w._rewardSprites.push_back(&world->createObject("Icon").addComponent<Image>());
        w._rewardTexts.push_back(&world->createObject("Label").addComponent<Text>());
    }
    frames(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w._rewardSprites[std::size_t(i)]->sprite, "coins" + std::to_string(i));
        EXPECT_EQ(w._rewardTexts[std::size_t(i)]->text, std::to_string(100 * (i + 1)));
    }
    // The list holds prize indices, here one apiece as each weight is 1.
    EXPECT_EQ(w._probabilityList, (std::vector<std::int32_t>{0, 1, 2}));
}

TEST_F(SpinWheelTest, AHiddenWheelNeitherChargesNorSpinsAndANewOneSpinsAtOnce) {
    currencyStore();
    store->setInt("coins", 300);
    SpinWheel& hidden = wheel({1, 1});
    // An inactive wheel cannot run its turn, so the request must be dropped before the 100 coins
    // are taken, and showing the wheel again must not revive it.
    hidden.gameObject().setActive(false);
    hidden.Spin(true);
    hidden.gameObject().setActive(true);
    EXPECT_FALSE(hidden.spinning);
    EXPECT_EQ(store->getInt("coins"), 300) << "nothing charged for a spin that cannot turn";

    // Spun in the frame its panel opens, before its start step.
    GameObject& o = world->createObject("Fresh");
    SpinWheel& fresh = o.addComponent<SpinWheel>();
    fresh.prize = {Kv_Reward{"a", {}, {{"coins", 7, true}}, 1}};
    // No frame has run yet, so Spin() has to do the setup itself before it can draw.
    fresh.Spin(true);
    EXPECT_TRUE(fresh.spinning);
    EXPECT_EQ(store->getInt("coins"), 200);
    frames(1);  // the start step must not set it up a second time mid-spin
    // Ignored because the first spin is still turning. The final 207 is 300 - 100 + 7: one charge
    // and one payout.
    fresh.Spin(false);
    EXPECT_TRUE(fresh.spinning);
    spinToEnd(fresh);
    EXPECT_EQ(store->getInt("coins"), 207);
}

TEST_F(SpinWheelTest, AWheelWithNothingToDrawRefusesToSpin) {
    // Opened before the wheel is built, so it also catches what the start step logs.
    test::LogCapture log;
    SpinWheel& w = wheel({0, 0});
    w.Spin(false);
    EXPECT_FALSE(w.spinning);
    EXPECT_TRUE(log.contains("no prize can be drawn"));
}

TEST_F(SpinWheelTest, TheSpaceKeySpinsUnpaidOnlyWhereTheDevelopmentShortcutIsOn) {
    currencyStore();
    store->setInt("coins", 300);
    for (bool shortcut : {false, true}) {
        GameObject& o = world->createObject("Wheel");
        SpinWheel& w = o.addComponent<SpinWheel>();
        // The prizes pay nothing, so a balance below 300 could only come from a charge.
        w.prize = {Kv_Reward{"a", {}, {}, 1}, Kv_Reward{"b", {}, {}, 1}};
        w.debugSpinKey = shortcut;
        frames(1);
        world->system<Input>().tapKey(Key::Space);
        // Two frames let the key press be seen and are far shorter than the shortest spin of 4.5
        // s, so a started wheel is still turning at the check.
        frames(2);
        EXPECT_EQ(w.spinning, shortcut);
        EXPECT_EQ(store->getInt("coins"), 300);
        // Removed so that the next pass has only its own wheel to answer the key.
        world->destroyImmediate(o);
    }
}

}  // namespace
}  // namespace lw
