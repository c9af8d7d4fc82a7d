/*
 * Decides whether a control can be operated, which tint shows its state, and whether a button
 * press raises onClick, with clicks from code and from the pointer passing the same check.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"

namespace lw {

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            // The flag only ends the climb to the parents; the remaining groups on this same
            // object are still checked.
            stop |= g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

Graphic* Selectable::tintedGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

Color Selectable::stateColor() const {
    // Disabled wins over pressed, so a control switched off while held shows the disabled tint at
    // once.
    if (!isInteractable()) return colors.disabled;
    return m_pressed ? colors.pressed : colors.normal;
}

void Selectable::onPointerDown(const PointerEvent&) {
    m_pressed = isInteractable();
}

void Selectable::onPointerUp(const PointerEvent&) {
    m_pressed = false;
}

bool Button::click() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

}  // namespace lw
