/*
 * Drives a reward box through its presentation frame by frame and checks what the player sees
 * against what reaches the saved balances. The fixture builds a closed panel with stand-alone
 * labels, cards and buttons; a test seeds the store, calls open(), then either steps a set number
 * of frames or lets countedNumbers() run until the OK button appears. Payment comes during the
 * presentation, so balances are read after the count, and OK() closes the panel before the next
 * opening. The cases cover counting steps, both paying kinds, closing early, integer overflow and
 * the kind that pays nothing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/currency_ui.h"
#include "core/text_sink.h"
#include "rewards/reward_box.h"
#include "tests/rewards/rewards_fixture.h"

namespace lw {
namespace {

class RewardBoxTest : public test::RewardsTest {
  protected:
    RewardBoxTest() {
        panel = &world->createObject("RewardBox");
        panel->setActive(false);
        box = &panel->addComponent<RewardBox>();
        Transform* p = &panel->transform();
        counter = &world->createObject("Count", p).addComponent<Text>();
        total = &world->createObject("Total", p).addComponent<Text>();
        plus = &world->createObject("Plus", p).addComponent<Text>();
        coinsCard = &world->createObject("CoinsCard", p);
        xpCard = &world->createObject("XpCard", p);
        characterCard = &world->createObject("CharacterCard", p);
        highlight = &world->createObject("Highlight", p);
        ok = &world->createObject("OkBtn", p);
        highlight->setActive(false);
        box->cardsFoundText = counter;
        box->TotalCashText = total;
        box->TotalCashText2 = plus;
        box->CoinsCard = coinsCard;
        box->XpCard = xpCard;
        box->CharacterCard = characterCard;
        box->highlightCash = highlight;
        box->OkBtn = ok;
    }
    // Activates the panel before writing the kind and amount, so the box must not rely on them
    // during activation: at that moment they still hold the previous opening's values. They are in
    // place by the next frame.
    void open(RewardBox::RewardType type, std::int32_t amount) {
        panel->setActive(true);
        box->mRewardType = type;
        box->Cashtogive = amount;
    }
    // Runs the presentation to its end; every number the counter showed, in order.
    std::vector<std::string> countedNumbers(int maxFrames = 2000) {
        std::vector<std::string> shown;
        // If the OK button is already showing, no frame runs and the list is empty. Tests that
        // come here straight from open() therefore depend on activation having hidden it.
        for (int i = 0; i < maxFrames && !ok->activeSelf() && panel->activeSelf(); ++i) {
            frames(1);
            // A number held for several frames is recorded once. Text on a hidden counter is
            // skipped, since it may be left from an earlier opening.
            if (counter->gameObject().activeInHierarchy() && !counter->text.empty() &&
                (shown.empty() || shown.back() != counter->text)) {
                shown.push_back(counter->text);
            }
        }
        return shown;
    }

    GameObject* panel = nullptr;
    RewardBox* box = nullptr;
    Text *counter = nullptr, *total = nullptr, *plus = nullptr;
    GameObject *coinsCard = nullptr, *xpCard = nullptr, *characterCard = nullptr;
    GameObject *highlight = nullptr, *ok = nullptr;
};

// The numbers from `from` (inclusive) to `to` (exclusive) in steps of `step`.
void appendRun(std::vector<std::string>& out, int from, int to, int step) {
    // The end is exclusive so that runs join without repeats: 0 to 91 by 10 ends at 90, and the
    // next run starts at 91.
    for (int k = from; k < to; k += step) out.push_back(std::to_string(k));
}

// The step depends on what is left to count. For 12000, 6000 still moves by 1000, but at 7000 the
// remaining 5000 brings steps of 500, and at 11990 the last 10 go one by one.
TEST_F(RewardBoxTest, CountsUpInStepsThatShrinkNearTheAmount) {
    std::vector<std::string> hundred;
    appendRun(hundred, 0, 91, 10);
    appendRun(hundred, 91, 101, 1);

    std::vector<std::string> twelveThousand;
    appendRun(twelveThousand, 0, 7000, 1000);
    appendRun(twelveThousand, 7000, 10000, 500);
    appendRun(twelveThousand, 10000, 11000, 100);
    appendRun(twelveThousand, 11000, 11500, 50);
    appendRun(twelveThousand, 11500, 11900, 20);
    appendRun(twelveThousand, 11900, 11990, 10);
    appendRun(twelveThousand, 11990, 12001, 1);

    const std::pair<int, std::vector<std::string>> cases[] = {
        {100, hundred}, {12000, twelveThousand}, {0, {"0"}}, {3, {"0", "1", "2", "3"}}};
    for (const auto& [amount, expected] : cases) {
        // Clearing the balance makes the stored total equal this case's amount alone.
        store->setInt("coins", 0);
        open(RewardBox::RewardType::coins, amount);
        EXPECT_EQ(countedNumbers(), expected) << amount;
        EXPECT_EQ(store->getInt("coins"), amount);
        box->OK();
        EXPECT_FALSE(panel->activeSelf());
    }
}

TEST_F(RewardBoxTest, CoinPaymentShowsTheOldBalanceThenPaysIntoCoinsAndRefreshesTheLabels) {
    currencyStore();
    Text& label = world->createObject("CoinLabel").addComponent<Text>();
    CurrencyUi& ui = label.gameObject().addComponent<CurrencyUi>();
    ui._coinsText = sinkFor(label);
    store->setInt("coins", 40);
    store->setInt("Coins", 999);  // not the balance the player sees
    frames(1);
    EXPECT_EQ(label.text, "40");

    open(RewardBox::RewardType::coins, 100);
    frames(2);
    EXPECT_TRUE(coinsCard->activeSelf());
    EXPECT_FALSE(xpCard->activeSelf());
    EXPECT_EQ(total->text, "40");
    EXPECT_FALSE(counter->gameObject().activeSelf()) << "the count is hidden at first";
    // The numbers are not needed here; the call only runs the presentation to its end.
    countedNumbers();
    EXPECT_TRUE(ok->activeSelf());
    EXPECT_EQ(total->text, "140");
    EXPECT_EQ(plus->text, "+100");
    EXPECT_FALSE(highlight->activeSelf());
    EXPECT_EQ(store->getInt("coins"), 140);
    EXPECT_FALSE(store->dirty()) << "flushed";
    EXPECT_EQ(label.text, "140") << "the coin label shows the reward at once";
    EXPECT_EQ(store->getInt("Coins"), 999);
}

TEST_F(RewardBoxTest, ExperiencePaymentAddsToXp) {
    store->setInt("Xp", 5);
    store->setInt("coins", 7);
    open(RewardBox::RewardType::xp, 30);
    countedNumbers();
    EXPECT_TRUE(ok->activeSelf());
    EXPECT_TRUE(xpCard->activeSelf());
    EXPECT_FALSE(coinsCard->activeSelf());
    EXPECT_EQ(store->getInt("Xp"), 35);
    EXPECT_EQ(store->getInt("coins"), 7);
    EXPECT_FALSE(store->dirty());

    // The next box, for coins, shows the coin card alone.
    box->OK();
    // The experience card is still active from the first opening, so the box has to hide it
    // itself.
    open(RewardBox::RewardType::coins, 1);
    frames(2);
    EXPECT_TRUE(coinsCard->activeSelf());
    EXPECT_FALSE(xpCard->activeSelf());
}

TEST_F(RewardBoxTest, ClosingBeforeOkPaysNothingAndReopeningStartsAfresh) {
    store->setInt("coins", 10);
    open(RewardBox::RewardType::coins, 500);
    frames(30);
    ASSERT_FALSE(counter->text.empty());
    ASSERT_NE(counter->text, "0") << "counting";
    panel->setActive(false);  // closed mid-count
    // Gives a count that survived the closing time to pay, which would change the 10 coins.
    frames(300);
    EXPECT_EQ(store->getInt("coins"), 10);

    open(RewardBox::RewardType::coins, 500);
    const std::vector<std::string> shown = countedNumbers();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0");
    // A payment from the abandoned opening as well would give 1010.
    EXPECT_EQ(store->getInt("coins"), 510) << "paid once";
}

TEST_F(RewardBoxTest, APaymentThatWouldLeaveTheIntegerRangeIsRefused) {
    // Adding 10 passes the maximum by 5; a wrapped sum would be stored as a large negative number.
    const std::int32_t nearTop = std::numeric_limits<std::int32_t>::max() - 5;
    for (auto [type, key] : {std::pair{RewardBox::RewardType::coins, "coins"},
                             std::pair{RewardBox::RewardType::xp, "Xp"}}) {
        // A new capture for each kind, so the message logged for coins cannot satisfy the check
        // for experience.
        test::LogCapture log;
        store->setInt(key, nearTop);
        open(type, 10);
        countedNumbers();
        EXPECT_EQ(store->getInt(key), nearTop) << key << ": not stored wrapped";
        EXPECT_TRUE(log.contains("beyond the 32-bit range")) << key;
        box->OK();
    }
}

TEST_F(RewardBoxTest, TheCardKindShowsNoCardNoCountAndNoOkButton) {
    // Shown beforehand, so the checks below prove that the box hides them.
    coinsCard->setActive(true);
    characterCard->setActive(true);
    ok->setActive(true);
    store->setInt("coins", 3);
    open(RewardBox::RewardType::card, 100);
    // A fixed wait, because this kind never shows the OK button that countedNumbers() stops on.
    frames(200);
    EXPECT_FALSE(coinsCard->activeSelf());
    EXPECT_FALSE(characterCard->activeSelf());
    EXPECT_FALSE(xpCard->activeSelf());
    EXPECT_FALSE(ok->activeSelf());
    EXPECT_EQ(counter->text, "");
    EXPECT_EQ(store->getInt("coins"), 3);
}

}  // namespace
}  // namespace lw
