#include "menus/button_feel.h"

#include "core/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance.h"

namespace lw {

void ButtonFeel::awake() {
    m_button = Ref<Button>(gameObject().getComponent<Button>());
    m_baseScale = transform().localScale();
    // An owned subscription: a destroyed feel is never called.
    if (Button* b = m_button.get()) {
        b->onClick.subscribe(this, &ButtonFeel::clicked);
        // Out of reach it darkens but stays solid: a locked card must not show the scene through.
        b->colors.disabled = kOffTint;
    }
}

void ButtonFeel::onDestroy() {
    if (Button* b = m_button.get()) b->onClick.unsubscribe(this, &ButtonFeel::clicked);
}

void ButtonFeel::update() {
    const Button* b = m_button.get();
    const bool pressed = b && b->isPressed() && b->isInteractable();
    if (pressed == m_shownPressed) return;
    m_shownPressed = pressed;
    transform().setLocalScale(pressed ? m_baseScale * kPressedScale : m_baseScale);
}

void ButtonFeel::onDisable() {
    if (m_shownPressed) transform().setLocalScale(m_baseScale);
    m_shownPressed = false;
}

void ButtonFeel::clicked() {
    if (clickSound.empty()) return;
    useInstance(AudioManager::instance, "play a button's click",
                [this](AudioManager& a) { a.PlaySound(clickSound); });
}

}  // namespace lw
