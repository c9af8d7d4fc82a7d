/*
 * Writes a tile's texts once at the start and restyles it on each UpdateInfo() call by comparing
 * its id with the day in line.
 */
#include "rewards/daily_reward.h"

#include <string>

#include "platform/engine/game_object.h"

namespace lw {

void DailyReward::start() {
    if (Text* t = dayText.get()) t->text = "DAY " + std::to_string(id + 1);
    if (Text* t = rewardText.get()) t->text = "+" + std::to_string(rewardCount);
}

Outline* DailyReward::tileOutline() {
    if (Outline* o = outline.get()) return o;
    return gameObject().getComponent<Outline>();
}

void DailyReward::UpdateInfo(std::int32_t availableReward) {
    Outline* o = tileOutline();
    if (o) {
        // The plain style goes on first, so a tile that was available loses its yellow outline
        // once the day moves on.
        o->effectColor = kOutline;
        o->effectDistance = kOutlineOffset;
    }
    bool lock = false, tick = false;
    if (id == availableReward) {
        m_state = State::Available;
        if (o) {
            o->effectColor = kAvailableOutline;
            o->effectDistance = kAvailableOffset;
        }
    } else if (id < availableReward) {
        // While waiting after day 7 the day in line is 7, so tiles 0 to 6 all land here.
        m_state = State::Claimed;
        tick = true;
    } else {
        m_state = State::Locked;
        lock = true;
    }
    if (GameObject* g = xlock.get()) g->setActive(lock);
    if (GameObject* g = tickmark.get()) g->setActive(tick);
}

}  // namespace lw
