/*
 * Plays the reveal as a chain of coroutines, each starting its successor as its last act, so the
 * order on screen is the order of the startRoutine calls and not of the numbers in the names. A
 * missing star, stamp or button is passed over and the chain goes on, so the later steps still
 * come.
 */
#include "rewards/completed_panel_co.h"

#include "core/audio_manager.h"
#include "core/pref_keys.h"
#include "mission/game_manager.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw {

void CompletedPanelCo::start() {
    // Storing the key ends the tutorial before the reveal has played: tutorial::running() asks
    // only whether it exists.
    pref::TutorialDone().set(1);
    startRoutine(_startwinco());
    play("WinSound");
}

// The chain: each routine waits, acts and starts the next; the sixth and seventh by name run in
// the opposite order of their numbers.

Routine CompletedPanelCo::_startwinco() {
    co_await WaitForSeconds(0.5f);
    showStar(0);
    co_await WaitForSeconds(0.1f);
    punch();
    play("StarVoice");
    startRoutine(_startwinco1());
}

Routine CompletedPanelCo::_startwinco1() {
    co_await WaitForSeconds(0.5f);
    showStar(1);
    co_await WaitForSeconds(0.1f);
    punch();
    play("StarVoice");
    startRoutine(_startwinco2());
}

// Here the punch comes with the star, before the short wait.
Routine CompletedPanelCo::_startwinco2() {
    co_await WaitForSeconds(0.5f);
    showStar(2);
    punch();
    co_await WaitForSeconds(0.1f);
    play("StarVoice");
    startRoutine(_startwinco3());
}

Routine CompletedPanelCo::_startwinco3() {
    co_await WaitForSeconds(1.f);
    showStar(3);
    play("StarVoice2");
    startRoutine(_startwinco4());
}

Routine CompletedPanelCo::_startwinco4() {
    // A wait of zero adds no delay of its own, so the fifth star follows the fourth far sooner
    // than the others follow each other.
    co_await WaitForSeconds(0.f);
    showStar(4);
    play("StarVoice2");
    startRoutine(_startwinco6());
}

Routine CompletedPanelCo::_startwinco6() {
    co_await WaitForSeconds(0.5f);
    if (_missionStamp) _missionStamp->setActive(true);
    play("StarVoice");
    startRoutine(_startwinco5());
}

Routine CompletedPanelCo::_startwinco5() {
    co_await WaitForSeconds(0.8f);
    if (_rewardsBtn.empty()) {
        log::error("CompletedPanelCo: no reward buttons to offer");
    } else {
        // The pick is used as an index unchecked, so the range has to exclude its upper bound:
        // three buttons give 0, 1 or 2.
        const int pick = random().range(0, static_cast<int>(_rewardsBtn.size()));
        if (const Ref<GameObject>& button = _rewardsBtn[static_cast<std::size_t>(pick)]) {
            button->setActive(true);
        }
    }
    startRoutine(_starwinco7());
}

Routine CompletedPanelCo::_starwinco7() {
    co_await WaitForSeconds(1.f);
    // With no game manager the answer counts as false and the continue button is left alone; the
    // sound below plays either way.
    const bool next = useInstance(GameManager::Instance, "ask for a next level",
                                  [](GameManager& manager) { return manager.CanContine; })
                          .value_or(false);
    if (next && _continue) _continue->setActive(true);
    play("NextBtn");
}

void CompletedPanelCo::showStar(int index) {
    // The size is tested first, so a list shorter than five is logged instead of read past its
    // end.
    if (index >= static_cast<int>(_stars.size()) || !_stars[static_cast<std::size_t>(index)]) {
        log::error("CompletedPanelCo: no star ", index);
        return;
    }
    _stars[static_cast<std::size_t>(index)]->setActive(true);
}

void CompletedPanelCo::punch() {
    if (_innerAnim) _innerAnim->setTrigger("Punch");
}

void CompletedPanelCo::play(std::string_view sound) {
    useInstance(AudioManager::instance, "play a reveal sound",
                [sound](AudioManager& audio) { audio.PlaySound(sound); });
}

}  // namespace lw
