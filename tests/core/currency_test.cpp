/*
 * Drives the currency store and its display over an in-memory saved file. Tests create a store,
 * change balances through its add and subtract calls, then compare three things: the balance it
 * reports, the integers in the saved file, and the change events. Balances live in the saved file
 * and not in the component, so a test can seed or alter them there directly. The display tests
 * subscribe through a component that writes text into callbacks, and need a frame to pass before
 * its first refresh.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/ui/graphic.h"

#include "core/currency_manager.h"
#include "core/currency_ui.h"
#include "tests/core/core_fixture.h"

namespace lw {
namespace {

class CurrencyTest : public test::CoreTest {
  protected:
    // Default settings pay no start grant that the tests can see, so balances begin at 0 unless
    // grants or seeded keys say otherwise.
    CurrencyManager& createStore(CurrencyManager::Settings s = {}) {
        return world->createObject("currency").addComponent<CurrencyManager>(s);
    }
    // A restart of the app: the store goes and a new one is created over the same saved file.
    CurrencyManager& restart(CurrencyManager::Settings s) {
        // The old store must be gone before the next is created, because a second store beside a
        // living one removes itself. References to the old store dangle after this call.
        world->destroyImmediate(CurrencyManager::instance->gameObject());
        return createStore(s);
    }
    // Records every change event as "coins:<key>" or "gems:<key>".
    std::vector<std::string> events;
    // The subscribers hold a pointer to this fixture. Call this after any setup whose events
    // should not be counted.
    void recordEvents() {
        CurrencyManager::coinsChangedEvent.subscribe(
            [this](const std::string& k) { events.push_back("coins:" + k); });
        CurrencyManager::gemsChangedEvent.subscribe(
            [this](const std::string& k) { events.push_back("gems:" + k); });
    }
};

CurrencyManager::Settings grants(std::int32_t coins, std::int32_t gems) {
    CurrencyManager::Settings s;
    s.coinDefaultValue = coins;
    s.gemsDefaultValue = gems;
    return s;
}

// The grant is written to the saved file together with the flag firstTimeUpdate, and that flag
// stops the next run from paying again.
TEST_F(CurrencyTest, FirstRunPaysTheStartGrantsOnceWithoutEvents) {
    recordEvents();
    CurrencyManager& first = createStore(grants(100, 10));
    EXPECT_EQ(first.GetCoins(), 100);
    EXPECT_EQ(first.GetGems(), 10);
    EXPECT_EQ(store->getInt("Coins"), 100);
    EXPECT_EQ(store->getInt("Crystals"), 10);
    EXPECT_EQ(store->getInt("firstTimeUpdate"), 1);
    EXPECT_TRUE(events.empty());

    // Spending makes the outcomes differ after the restart: 70 means nothing was paid, 170 would
    // mean a second grant, and 100 a reset to the default.
    first.SubtractCoins(30);
    CurrencyManager& second = restart(grants(100, 10));
    EXPECT_EQ(second.GetCoins(), 70) << "later runs pay nothing";
    EXPECT_EQ(second.GetGems(), 10);
}

// The two grants work differently on a first run with balances already saved: coins add up, 40 +
// 100 = 140, while gems are overwritten, so 99 becomes 10.
TEST_F(CurrencyTest, GrantAddsToAnEarlierCoinBalanceAndReplacesAnEarlierGemBalance) {
    store->setInt("Coins", 40);
    store->setInt("Crystals", 99);
    CurrencyManager& s = createStore(grants(100, 10));
    EXPECT_EQ(s.GetCoins(), 140);
    EXPECT_EQ(s.GetGems(), 10);
}

// With the flag set no grant is paid, yet the grant amounts still serve as the value of a missing
// key. Reading does not create the key; the first add does, writing 25 + 1 = 26.
TEST_F(CurrencyTest, AbsentBalancesReadAsTheGrantsBeforeAnyIsPaid) {
    store->setInt("firstTimeUpdate", 1);  // grants paid in an earlier run, balances gone
    CurrencyManager& s = createStore(grants(25, 5));
    EXPECT_FALSE(store->hasKey("Coins"));
    EXPECT_EQ(s.GetCoins(), 25);
    EXPECT_EQ(s.GetGems(), 5);
    s.AddCoins(1);
    EXPECT_EQ(store->getInt("Coins"), 26) << "an add starts from the default balance";
}

// The limit is the balance itself: 50 - 50 = 0 goes through and raises one event, while 0 - 1 is
// refused, logged with the name of the key, and leaves the count of events at one.
TEST_F(CurrencyTest, SubtractingToExactlyZeroIsAllowedAndOneMoreIsRefused) {
    CurrencyManager& s = createStore(grants(50, 0));
    recordEvents();
    s.SubtractCoins(50);
    EXPECT_EQ(s.GetCoins(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"coins:Coins"});

    test::LogCapture log;
    s.SubtractCoins(1);
    EXPECT_EQ(s.GetCoins(), 0);
    EXPECT_EQ(events.size(), 1u) << "a refused subtraction raises nothing";
    EXPECT_TRUE(log.contains("Coins"));
}

// Each amount is one more than the balance, 51 of 50 and 4 of 3. There is no partial payment down
// to zero.
TEST_F(CurrencyTest, RefusedSubtractionLeavesTheBalance) {
    CurrencyManager& s = createStore(grants(50, 3));
    recordEvents();
    s.SubtractCoins(51);
    s.SubtractGems(4);
    EXPECT_EQ(s.GetCoins(), 50);
    EXPECT_EQ(s.GetGems(), 3);
    EXPECT_TRUE(events.empty());
}

// The numbered subscribers are added before the recorder and must run as 0, 1, 2. The coin change
// at the end adds nothing to what they saw, as the recorder alone is checked for it.
TEST_F(CurrencyTest, EachCurrencyRaisesOnlyItsOwnEventInSubscriptionOrder) {
    CurrencyManager& s = createStore();
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        CurrencyManager::gemsChangedEvent.subscribe(
            [&order, i](const std::string&) { order.push_back(i); });
    }
    recordEvents();
    s.AddGems(5);
    EXPECT_EQ(events, std::vector<std::string>{"gems:Crystals"});
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    s.AddCoins(2);
    EXPECT_EQ(events.back(), "coins:Coins");
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// One row is run against both currencies, so coins and gems must obey the same limits.
struct RangeCase {
    std::int32_t balance;
    bool subtract;
    std::int32_t amount;
    std::optional<std::int32_t> after;  // empty: refused, the balance stays
};

// Rows sit on both sides of a limit. For example -5 + kMax is kMax - 5 and fits, but 0 - kMin
// would be kMax + 1 and is refused. Adding may take a balance below zero, whereas subtracting from
// a negative balance is refused even for an amount of 0.
const RangeCase kRangeCases[] = {
    {0, false, kMax, kMax},
    {kMax - 5, false, 5, kMax},
    {kMax, false, 1, {}},
    {1, false, kMax, {}},
    {kMax, false, kMax, {}},
    {0, false, kMin, kMin},  // adding a negative amount is not refused while it fits
    {-1, false, kMin, {}},
    {kMin, false, -1, {}},
    {-5, false, kMax, kMax - 5},
    {kMax, true, kMax, 0},
    {5, true, -5, 10},  // a negative subtraction adds
    {kMax, true, -1, {}},
    {0, true, kMin, {}},
    {kMax - 1, true, -1, kMax},
    {0, true, kMax, {}},
    {-5, true, 0, {}},  // below zero already: nothing may be taken
};

// GoogleTest finds this by argument lookup and uses it to name the failing row, such as "5 - -5";
// without it the row would print as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.balance << (c.subtract ? " - " : " + ") << c.amount;
}

class CurrencyRangeTest : public CurrencyTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CurrencyRangeTest, ABalanceNeverLeavesThe32BitRange) {
    const RangeCase& c = GetParam();
    CurrencyManager& s = createStore();
    // Seeded after the store exists, so the first-run grant can neither add to the coins nor
    // replace the gems.
    prefs().setInt("Coins", c.balance);
    prefs().setInt("Crystals", c.balance);
    recordEvents();
    test::LogCapture log;

    if (c.subtract) {
        s.SubtractCoins(c.amount);
        s.SubtractGems(c.amount);
    } else {
        s.AddCoins(c.amount);
        s.AddGems(c.amount);
    }

    // An empty result falls back to the starting balance, so the same two checks serve accepted
    // and refused rows.
    EXPECT_EQ(s.GetCoins(), c.after.value_or(c.balance));
    EXPECT_EQ(s.GetGems(), c.after.value_or(c.balance));
    if (c.after) {
        EXPECT_EQ(events, (std::vector<std::string>{"coins:Coins", "gems:Crystals"}));
    } else {
        EXPECT_TRUE(events.empty()) << "a refused change raises nothing";
        EXPECT_TRUE(log.contains("Coins") && log.contains("Crystals"));
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeValues, CurrencyRangeTest, ::testing::ValuesIn(kRangeCases));

// The coins would reach kMax - 10 + 11 = kMax + 1, so that grant is dropped whole and not cut to
// fit. The flag is set all the same, which means a later run does not try again.
TEST_F(CurrencyTest, ACoinGrantBeyondTheRangeIsSkippedAndTheGemGrantStillPaid) {
    prefs().setInt("Coins", kMax - 10);
    CurrencyManager& s = createStore(grants(11, 4));
    EXPECT_EQ(s.GetCoins(), kMax - 10);
    EXPECT_EQ(s.GetGems(), 4);
    EXPECT_EQ(prefs().getInt("firstTimeUpdate", 0), 1);
}

// Keys differ by case, so "coins" and "Coins" are two balances. The setting moves the store to the
// first, 12 + 3 = 15, and the event carries the key in use, not a fixed name.
TEST_F(CurrencyTest, CoinKeySetToTheRewardBoxKeySharesThatBalance) {
    CurrencyManager::Settings settings;
    settings.coinsPref = "coins";
    store->setInt("coins", 12);
    store->setInt("Coins", 500);
    CurrencyManager& s = createStore(settings);
    recordEvents();
    s.AddCoins(3);
    EXPECT_EQ(store->getInt("coins"), 15);
    EXPECT_EQ(store->getInt("Coins"), 500);
    EXPECT_EQ(events, std::vector<std::string>{"coins:coins"});
}

TEST_F(CurrencyTest, FirstStoreSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    for (int scene : {0, 1}) {
        // Both scenes build their own store, as a scene holding the object would, so the second
        // load produces a rival to the survivor.
        world->scenes().add(scene, {"scene", nullptr, [](World& w, const std::shared_ptr<void>&) {
                                        CurrencyManager::Settings s;
                                        s.coinDefaultValue = 100;
                                        w.createObject("currency").addComponent<CurrencyManager>(s);
                                    }});
    }
    world->loadScene(0);
    Ref<CurrencyManager> first = CurrencyManager::instance;
    ASSERT_TRUE(first);
    first->AddCoins(5);
    world->loadScene(1);
    // Gives the copy a frame to remove itself before the stores are counted.
    frames(1);
    EXPECT_EQ(CurrencyManager::instance, first);
    int stores = 0;
    for (GameObject* root : world->roots()) stores += root->getComponent<CurrencyManager>() ? 1 : 0;
    EXPECT_EQ(stores, 1);
    // A single grant and the add make 100 + 5 = 105; a paid copy would have made it 205.
    EXPECT_EQ(first->GetCoins(), 105) << "the copy paid no second grant";
}

// ---- the display ----

class CurrencyUiTest : public CurrencyTest {
  protected:
    // The dash means that nothing has been written, since a balance is shown as a decimal number.
    std::string coinsShown = "-", gemsShown = "-";
    // The sinks are set after the component is added but before a frame runs, so the first refresh
    // already finds them. Passing false leaves that sink empty.
    CurrencyUi& createDisplay(bool coins = true, bool gems = true) {
        auto& ui = world->createObject("display").addComponent<CurrencyUi>();
        if (coins) ui._coinsText = [this](const std::string& t) { coinsShown = t; };
        if (gems) ui._gemsText = [this](const std::string& t) { gemsShown = t; };
        return ui;
    }
};

// The first texts come from the refresh in the first frame, the later ones from events within the
// call itself, with no frame between. A negative add is allowed below zero: 8 - 10 shows as "-2".
TEST_F(CurrencyUiTest, ShowsBothBalancesAtStartAndFollowsChanges) {
    CurrencyManager& s = createStore(grants(1234567, 8));
    CurrencyUi& ui = createDisplay();
    frames(1);
    EXPECT_EQ(coinsShown, "1234567") << "plain decimal, no grouping";
    EXPECT_EQ(gemsShown, "8");
    EXPECT_TRUE(ui._updatedOnce);
    s.SubtractCoins(7);
    EXPECT_EQ(coinsShown, "1234560");
    s.AddGems(-10);
    EXPECT_EQ(gemsShown, "-2");
}

TEST_F(CurrencyUiTest, WritesIntoInterfaceTextsUntilTheyAreGone) {
    CurrencyManager& s = createStore(grants(40, 2));
    auto& ui = world->createObject("display").addComponent<CurrencyUi>();
    Text& coins = world->createObject("coins").addComponent<Text>();
    ui._coinsText = sinkFor(coins);
    frames(1);
    EXPECT_EQ(coins.text, "40");
    // The frame after this lets the destruction take effect while the display lives on, still
    // subscribed and still holding the sink.
    world->destroy(coins.gameObject());
    frames(1);
    s.AddCoins(1);  // the label is gone: nothing to write into, nothing breaks
    EXPECT_EQ(s.GetCoins(), 41);
}

// Neither text changes: the gem event has no sink to write to, and it must not cause the coin text
// to be rewritten either.
TEST_F(CurrencyUiTest, DisplayWithoutAGemTextIgnoresGemChanges) {
    CurrencyManager& s = createStore(grants(1, 1));
    CurrencyUi& ui = createDisplay(true, false);
    ui._updatedOnce = true;  // skip the first refresh, to see what the events alone do
    frames(1);
    s.AddGems(5);
    EXPECT_EQ(gemsShown, "-");
    EXPECT_EQ(coinsShown, "-");
}

// The change to 15 is missed while disabled. The next event makes the display read the whole
// balance, so it jumps from 10 to 16 and does not merely add 1 to the text.
TEST_F(CurrencyUiTest, DisabledDisplayKeepsTheOldValueUntilALaterChange) {
    CurrencyManager& s = createStore(grants(10, 0));
    CurrencyUi& ui = createDisplay();
    frames(1);
    ui.setEnabled(false);
    s.AddCoins(5);
    EXPECT_EQ(coinsShown, "10");
    ui.setEnabled(true);
    frames(1);
    EXPECT_EQ(coinsShown, "10") << "enabling does not refresh once it has been updated";
    s.AddCoins(1);
    EXPECT_EQ(coinsShown, "16");
}

TEST_F(CurrencyUiTest, SeveralDisplaysAreRefreshedInSubscriptionOrder) {
    CurrencyManager& s = createStore();
    std::vector<std::string> calls;
    for (const char* name : {"top", "shop", "wheel"}) {
        auto& ui = world->createObject(name).addComponent<CurrencyUi>();
        ui._coinsText = [&calls, name](const std::string& t) { calls.push_back(name + (":" + t)); };
    }
    frames(1);
    // Drops the texts of the first refresh, leaving just the calls made by the event.
    calls.clear();
    s.AddCoins(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"top:3", "shop:3", "wheel:3"}));
}

}  // namespace
}  // namespace lw
