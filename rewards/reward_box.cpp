/*
 * Presents a reward and pays it into the saved state. onEnable() starts UnlockChest(), which
 * clears the cards, waits for the end of the frame and hands over to the coin or the experience
 * path; both show the count-up, store the new total and then bring the OK button. Cashtogive is
 * read for the count and again for the payment, so it must stay the same while a presentation
 * runs.
 */
#include "rewards/reward_box.h"

#include "core/pref_keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "rewards/balance_events.h"

namespace lw {
namespace {

constexpr float kCountWait = 0.01f;

}  // namespace

void RewardBox::setText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}

void RewardBox::setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void RewardBox::onEnable() {
    startRoutine(UnlockChest());
}

void RewardBox::OK() {
    gameObject().setActive(false);
}

std::int32_t RewardBox::countStep(std::int32_t shown, std::int32_t amount) {
    // With an amount of 1200 the steps are 100 up to 200, 50 up to 700, 20 up to 1100, 10 up to
    // 1190 and then 1.
    const std::int64_t d = std::int64_t{amount} - shown;
    if (d > 5000) return 1000;
    if (d > 2000) return 500;
    if (d > 1000) return 100;
    if (d > 500) return 50;
    if (d > 100) return 20;
    if (d > 10) return 10;
    return 1;
}

Routine RewardBox::UnlockChest() {
    setActive(OkBtn, false);
    setActive(CharacterCard, false);
    setActive(CoinsCard, false);
    // A box opened for coins after one for experience would show both cards otherwise.
    setActive(XpCard, false);
    co_await WaitForEndOfFrame{};
    setText(cardsFoundText, "");
    switch (mRewardType) {
        case RewardType::coins:
            GiveCash();
            break;
        case RewardType::xp:
            GiveXP();
            break;
        case RewardType::card:
            break;
    }
}

void RewardBox::GiveCash() {
    setActive(CoinsCard, true);
    startRoutine(fillCoins());
}

void RewardBox::GiveXP() {
    setActive(XpCard, true);
    startRoutine(fillXp());
}

Routine RewardBox::countUp() {
    const std::int32_t amount = Cashtogive;
    // No step is larger than the distance left, so the amount itself is shown; there the step is
    // 1, which takes k past it and ends the loop. The 64-bit k keeps that last step from
    // overflowing at the largest amount. A negative amount shows no number.
    for (std::int64_t k = 0; k <= amount; k += countStep(static_cast<std::int32_t>(k), amount)) {
        setText(cardsFoundText, std::to_string(k));
        co_await WaitForSeconds(kCountWait);
    }
}

void RewardBox::showCounter(bool shown) {
    if (Text* t = cardsFoundText.get()) t->gameObject().setActive(shown);
}

Routine RewardBox::fillCoins() {
    showCounter(false);
    const pref::IntKey coins = pref::coins();
    const std::int32_t old = coins.get();
    setText(TotalCashText, std::to_string(old));
    co_await WaitForSeconds(0.1f);
    showCounter(true);
    co_await WaitForSeconds(0.1f);
    // Waits for the whole count, so the payment comes after the last number.
    co_await startRoutine(countUp());
    setActive(highlightCash, true);
    co_await WaitForSeconds(1.2f);
    if (highlightCash) {
        setText(TotalCashText2, "+" + std::to_string(Cashtogive));
        setActive(highlightCash, false);
    }
    // A refused sum leaves the stored balance as it was, yet the OK button below still appears and
    // the panel can be closed.
    if (const std::optional<std::int32_t> total = paidSum(coins.name, old, Cashtogive)) {
        setText(TotalCashText, std::to_string(*total));
        coins.set(*total);
        prefs().flush();
        // Raised after the write, so a label that reads the balance in reply finds the new one.
        announceBalanceChange(coins.name);
    }
    co_await WaitForSeconds(0.1f);
    setActive(OkBtn, true);
}

Routine RewardBox::fillXp() {
    showCounter(false);
    const pref::IntKey xp = pref::Xp();
    const std::int32_t old = xp.get();
    co_await WaitForSeconds(0.1f);
    showCounter(true);
    co_await WaitForSeconds(0.1f);
    co_await startRoutine(countUp());
    // No event follows here: announceBalanceChange() reacts only to the coin and gem keys.
    if (const std::optional<std::int32_t> total = paidSum(xp.name, old, Cashtogive)) {
        xp.set(*total);
        prefs().flush();
    }
    co_await WaitForSeconds(0.1f);
    setActive(OkBtn, true);
}

}  // namespace lw
