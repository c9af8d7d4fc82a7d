/*
 * Runs a prize wheel whose outcome is fixed before it moves. Spin draws the prize index and the
 * number of turns, works out the final angle from them, and hands over to spinRoutine, which eases
 * the rotation frame by frame and then calls GiveReward. The index travels between these steps in
 * itemNumber, so it must not change while spinning is set. The draw depends on the weighted list
 * built by setUp, which has to run before the first spin.
 */
#include "rewards/spin_wheel.h"

#include "core/currency_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/storage/pref_store.h"
#include "rewards/balance_events.h"

namespace lw {

void SpinWheel::start() {
    if (!m_setUp) setUp();
}

void SpinWheel::setUp() {
    m_setUp = true;
    // Prizes beyond the slots are still drawn and paid; they only lack a picture or name on the
    // wheel.
    for (std::size_t i = 0; i < prize.size(); ++i) {
        if (i < _rewardSprites.size()) {
            if (Image* slot = _rewardSprites[i].get()) prize[i]._sp.applyTo(*slot);
        }
        if (i < _rewardTexts.size()) {
            if (Text* slot = _rewardTexts[i].get()) slot->text = prize[i]._name;
        }
    }
    if (prize.size() > _rewardSprites.size() || prize.size() > _rewardTexts.size()) {
        log::warn("prize wheel '", gameObject().name(), "': ", prize.size(), " prizes but ",
                  _rewardSprites.size(), " picture and ", _rewardTexts.size(), " name slots");
    }
    spinning = false;
    // The division is in whole degrees: 8 prizes give 45, 7 give 51. An empty wheel is kept away
    // from the division by zero.
    anglePerItem = prize.empty() ? 0.f : static_cast<float>(360 / static_cast<int>(prize.size()));
    _probabilityList.clear();
    // Weighting by repetition: priorities 2, 0, 1 give the list 0, 0, 2, so prize 0 is twice as
    // likely as prize 2 and prize 1 cannot be drawn.
    for (std::size_t i = 0; i < prize.size(); ++i) {
        for (std::int32_t k = 0; k < prize[i].priority; ++k) {
            _probabilityList.push_back(static_cast<std::int32_t>(i));
        }
    }
}

void SpinWheel::update() {
    if (!debugSpinKey) {
        Component::update();  // nothing to do per frame: off the per-frame list
        return;
    }
    if (world().system<Input>().getKeyDown(Key::Space)) Spin(false);
}

// The list must not be empty; Spin checks this before calling.
std::int32_t SpinWheel::GetRewardNumber() {
    const int n = static_cast<int>(_probabilityList.size());
    return _probabilityList[static_cast<std::size_t>(world().random().range(0, n))];
}

float SpinWheel::angle() const {
    return transform().localEulerAngles().z;
}

void SpinWheel::Spin(bool paid) {
    if (spinning) return;
    // Checked before a paid spin is charged: a hidden wheel would take the coins and not turn.
    if (!gameObject().activeInHierarchy()) {
        log::warn("prize wheel '", gameObject().name(), "' is not shown; no spin");
        return;
    }
    // Asked for before its first start step (the frame its panel opens): set up now.
    if (!m_setUp) setUp();
    if (_probabilityList.empty()) {
        log::warn("prize wheel '", gameObject().name(), "': no prize can be drawn; no spin");
        return;
    }
    if (paid && !useInstance(CurrencyManager::instance, "a paid spin",
                             [](CurrencyManager& store) { store.SubtractCoins(kSpinPrice); })) {
        return;
    }
    randomTime = world().random().range(3, 9);
    itemNumber = GetRewardNumber();
    // With 8 prizes, prize 3 and 5 turns, the target is 45 x 3 + 360 x 5 = 1935 degrees, reached
    // in 7.5 seconds.
    const float target =
        anglePerItem * static_cast<float>(itemNumber) + 360.f * static_cast<float>(randomTime);
    startRoutine(spinRoutine(spinDuration(), target));
}

Routine SpinWheel::spinRoutine(float duration, float targetAngle) {
    spinning = true;
    float timer = 0.f;
    const float startAngle = angle();
    // The start angle is below 360 and the target at least 1080, so the wheel turns forward by
    // more than two turns wherever it last stopped. From 135 to 1935 it travels 1800.
    const float travel = targetAngle - startAngle;
    const AnimationCurve* curve = nullptr;
    if (!animationCurves.empty()) {
        const int n = static_cast<int>(animationCurves.size());
        curve = &animationCurves[static_cast<std::size_t>(world().random().range(0, n))];
    }
    while (timer < duration) {
        const float s = timer / duration;
        const float eased = curve ? curve->evaluate(s) : s;
        transform().setLocalEulerAngles({0.f, 0.f, startAngle + travel * eased});
        timer += Time::deltaTime();
        co_await NextFrame{};
    }
    // The target itself rather than start + travel, which float rounding could leave a hair off.
    transform().setLocalEulerAngles({0.f, 0.f, targetAngle});
    // Cleared before paying, because Spin refuses while it is set and a prizePaid listener may
    // want to start the next spin.
    spinning = false;
    GiveReward();
}

void SpinWheel::GiveReward() {
    if (itemNumber < 0 || static_cast<std::size_t>(itemNumber) >= prize.size()) {
        log::warn("prize wheel: no prize ", itemNumber, " to pay");
        return;
    }
    const Kv_Reward& p = prize[static_cast<std::size_t>(itemNumber)];
    if (Image* sprite = rewardPanelsprite.get()) p._sp.applyTo(*sprite);
    if (Text* text = rewardPaneltext.get()) text->text = p._name;
    if (GameObject* panel = rewardPanel.get()) panel->setActive(true);

    CurrencyManager* store = CurrencyManager::instance.get();
    if (!store) log::warn("prize wheel: no currency store; coin prizes are written directly");
    PrefStore& saved = prefs();
    for (const multiReward& r : p._rewards) {
        if (store && r.prefsValue == store->_coinsPref) {
            store->AddCoins(r.value);  // always added, whatever addValue says
        } else {
            // A reward without addValue replaces the stored number, so its sum starts from 0. When
            // paidSum gives no result the key keeps its old value.
            const std::int32_t base = r.addValue ? saved.getInt(r.prefsValue, 0) : 0;
            if (const std::optional<std::int32_t> sum = paidSum(r.prefsValue, base, r.value)) {
                saved.setInt(r.prefsValue, *sum);
                announceBalanceChange(r.prefsValue);
            }
        }
        log::info("prize wheel: ", r.prefsValue, " ", r.value);
    }
    // The free spin that led here was flushed when it was used; the prize should not be lost
    // to an abrupt end either.
    saved.flush();
    prizePaid.invoke(itemNumber);
}

}  // namespace lw
