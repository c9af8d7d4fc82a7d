/*
 * Switches HUD elements named by pointer-to-member, so one helper serves single elements and
 * another serves lists. The helpers do not ask whether the tutorial runs; zoomInHints() does so
 * itself before its three changes.
 */
#include "player/tutorial_hints.h"

#include "core/pref_keys.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw::tutorial {

bool running() {
    // Existence decides, not the value: a stored 0 would end the guidance too.
    return !pref::TutorialDone().exists();
}

void setHint(HintMember hint, bool active, std::string_view action) {
    useInstance(UIManager::Instance, action, [&](UIManager& hud) {
        if (GameObject* object = (hud.*hint).get()) {
            object->setActive(active);
        } else {
            log::warn("tutorial: the HUD has no element to ", action);
        }
    });
}

void setHints(HintListMember hints, bool active, std::string_view action) {
    useInstance(UIManager::Instance, action, [&](UIManager& hud) {
        for (const Ref<GameObject>& ref : hud.*hints) {
            // An empty entry is skipped without a log line, unlike in setHint().
            if (GameObject* object = ref.get()) object->setActive(active);
        }
    });
}

void zoomInHints() {
    if (!running()) return;
    setHint(&UIManager::SliderFinger, false, "hide the zoom slider hint");
    setHints(&UIManager::FireBtn, true, "show the fire buttons");
    setHints(&UIManager::FireBtnsFinger, true, "show the fire button hints");
}

}  // namespace lw::tutorial
