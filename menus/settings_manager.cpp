/*
 * Applies the player's settings to the device and the mixer and writes them to the preferences.
 * Init() feeds the saved values through the same setters the buttons use, so highlight, effect and
 * stored value stay in step. The setters flush at once, so no separate save step is needed. The
 * settings button and the slider's tick work on their own.
 */
#include "menus/settings_manager.h"

#include "core/audio_manager.h"
#include "core/pref_keys.h"
#include "core/sound_names.h"
#include "platform/audio/audio_mixer.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/storage/pref_store.h"

namespace lw {

void SettingsManager::start() {
    if (turnOff) startRoutine(hideAtEndOfFrame());
}

Routine SettingsManager::hideAtEndOfFrame() {
    // The panel stays active through its first frame, and onEnable() has applied the settings by
    // then.
    co_await WaitForEndOfFrame{};
    if (CanvasGroup* g = _cg.get()) {
        // The group is made visible and responsive just before its object is hidden, so the next
        // activation shows a usable panel.
        g->alpha = 1.f;
        g->interactable = true;
        g->blocksRaycasts = true;
        g->gameObject().setActive(false);
    }
}

void SettingsManager::Init() {
    if (Slider* s = senstivitySlider.get()) s->setValue(pref::Senstivity().get());
    SetQuality(pref::Quality().get());
    // Any value but 0 counts as on and is stored back as 1, so a saved 2 becomes 1, the value
    // SwithcSFX() compares with.
    SetSFX(pref::Sfx().get() != 0);
    SetMusic(pref::Music().get() != 0);
}

void SettingsManager::SetHighlight(const std::vector<Ref<Image>>& _btns, int i) {
    for (const Ref<Image>& b : _btns) {
        if (Image* img = b.get()) img->sprite = _OffBtnSprite;
    }
    // An index outside the list leaves every button with the off sprite.
    if (i >= 0 && i < static_cast<int>(_btns.size())) {
        if (Image* img = _btns[static_cast<std::size_t>(i)].get()) img->sprite = _OnBtnSprite;
    }
}

void SettingsManager::SetQuality(int q) {
    SetHighlight(QualityImage, q);
    device().setQualityLevel(q);
    pref::Quality().set(q);
    prefs().flush();
}

void SettingsManager::setVolume(std::string_view parameter, float dB) {
    // Only the volume change is skipped; the callers still save the choice.
    if (!_mixer) {
        log::warn("SettingsManager: no mixer: skipped setting ", parameter);
        return;
    }
    _mixer->setFloat(parameter, dB);
}

void SettingsManager::SetSFX(bool sfx) {
    // The buttons are ordered on, off, so "on" is index 0.
    SetHighlight(sfxImage, sfx ? 0 : 1);
    setVolume("SfxVolume", sfx ? kOnDb : kOffDb);
    pref::Sfx().set(sfx ? 1 : 0);
    prefs().flush();
}

void SettingsManager::SetMusic(bool music) {
    SetHighlight(musicImage, music ? 0 : 1);
    setVolume("MusicVolume", music ? kOnDb : kOffDb);
    pref::Music().set(music ? 1 : 0);
    prefs().flush();
}

void SettingsManager::SwithcSFX() {
    SetSFX(pref::Sfx().get() != 1);
}

void SettingsManager::SwithcMusic() {
    SetMusic(pref::Music().get() != 1);
}

void SettingsManager::SetSenstivity() {
    if (Slider* s = senstivitySlider.get()) {
        pref::Senstivity().set(s->value());
        prefs().flush();
    }
}

void SettingsBtn::OnSettingsBtn() {
    // Toggles its own flag rather than reading the panel's state, so a panel closed by other means
    // leaves the flag as it was.
    isPanelActive = !isPanelActive;
    if (GameObject* p = _panel.get()) p->setActive(isPanelActive);
    if (Image* i = _btnImage.get()) i->sprite = isPanelActive ? _closeBtnSprite : _settingBtnSprite;
}

void SliderTikSound::onTriggerEnter(Collider& other) {
    if (!other.is2D() || !other.gameObject().compareTag("Tik")) return;
    useInstance(AudioManager::instance, "play the slider's tick",
                [](AudioManager& a) { a.PlaySound(sound::Tik); });
}

}  // namespace lw
