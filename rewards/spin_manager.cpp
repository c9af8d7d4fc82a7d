/*
 * Decides when a free spin of the prize wheel is due and swaps the free and paid buttons to match.
 * The saved last-use time is read in start; fixedUpdate then redraws the countdown until
 * HasFreeSpin answers true, and UseFreeSpin stamps a new time, which begins the next wait. The
 * saved flag overrides the clock: above 0 it grants a spin whatever the time. Scene handles may be
 * empty, so they are tested before use.
 */
#include "rewards/spin_manager.h"

#include <charconv>
#include <cstdio>

#include "core/pref_keys.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"
#include "rewards/spin_wheel.h"

namespace lw {
namespace {

// The whole text has to be a number: "12a" stops short of the end and a value beyond 64 bits sets
// ec, and both give nullopt.
std::optional<std::uint64_t> parseTicks(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::uint64_t SpinManager::nowTicks() {
    return static_cast<std::uint64_t>(device().now().ticks());
}

void SpinManager::start() {
    const pref::StringKey saved = pref::lastFreeSpinUsed();
    std::optional<std::uint64_t> last;
    if (saved.exists()) {
        last = parseTicks(saved.get());
        // A value this game never writes: start the wait afresh rather than owe a spin.
        if (!last) {
            log::warn("prize wheel: saved \"", saved.name, "\" is not a tick count (\"",
                      saved.get(), "\"); treated as no saved time");
        }
    }
    // With no usable time the wait begins now, and is saved so that a restart does not begin it
    // again.
    if (!last) {
        last = nowTicks();
        saved.set(std::to_string(*last));
    }
    if (!pref::hasFreeSpin().exists()) pref::hasFreeSpin().set(0);
    lastFreeSpinUsed = *last;
    if (!HasFreeSpin()) {
        if (GameObject* b = FreeSpinBtn.get()) b->setActive(false);
        if (GameObject* b = SpinBtn.get()) b->setActive(true);
    }
}

float SpinManager::remainingSeconds() const {
    // Unsigned on purpose: a clock set back before the last use reads as a very long wait that
    // is over.
    const std::uint64_t elapsedMs = (nowTicks() - lastFreeSpinUsed) / 10000u;
    // With a period of 21600000 ms and 3600000 ms gone, 18000 seconds remain.
    return (TimeToOpen - static_cast<float>(elapsedMs)) / 1000.f;
}

bool SpinManager::HasFreeSpin() {
    if (pref::hasFreeSpin().get() > 0) return true;
    if (remainingSeconds() < 0.f) {
        if (Text* t = timeText.get()) t->text = "00:00:00";
        return true;
    }
    return false;
}

std::string SpinManager::countdownText(float remaining) {
    // Clamped so that a long-gone period or a huge wait cannot overflow the whole seconds.
    const float clamped = remaining < 0.f ? 0.f : (remaining > 2.0e9f ? 2.0e9f : remaining);
    // The cast drops the fraction. 83109 s splits into 23 h, then 309 s over, which is 5 min and 9
    // s.
    const long s = static_cast<long>(clamped);
    char text[48];
    std::snprintf(text, sizeof text, "%ldh %02ldm %02lds", s / 3600, s % 3600 / 60, s % 60);
    return text;
}

void SpinManager::refreshCountdown() {
    if (Text* t = timeText.get()) t->text = countdownText(remainingSeconds());
}

void SpinManager::fixedUpdate() {
    GameObject* free = FreeSpinBtn.get();
    // While the free button shows there is no wait to count, so the label is left alone.
    if (free && free->activeSelf()) return;
    refreshCountdown();
    if (HasFreeSpin()) {
        if (free) free->setActive(true);
        if (GameObject* b = SpinBtn.get()) b->setActive(false);
    }
}

void SpinManager::UseFreeSpin() {
    lastFreeSpinUsed = nowTicks();
    // Saved and flushed before the wheel turns, so quitting during the spin does not bring the
    // free spin back.
    pref::lastFreeSpinUsed().set(std::to_string(lastFreeSpinUsed));
    if (GameObject* b = FreeSpinBtn.get()) b->setActive(false);
    if (GameObject* b = SpinBtn.get()) b->setActive(true);
    pref::hasFreeSpin().set(0);
    prefs().flush();
    if (SpinWheel* wheel = _spinWheel.get()) {
        wheel->Spin(false);
    } else {
        log::warn("prize wheel panel: no wheel to spin");
    }
}

void SpinManager::UsePaidSpin() {
    if (SpinWheel* wheel = _spinWheel.get()) {
        wheel->Spin(true);
    } else {
        log::warn("prize wheel panel: no wheel to spin");
    }
}

void SpinManager::OpenSpinPanel() {
    if (GameObject* p = _spinPanel.get()) p->setActive(true);
}

void SpinManager::CloseSpinPanel() {
    if (GameObject* p = _spinPanel.get()) p->setActive(false);
}

}  // namespace lw
