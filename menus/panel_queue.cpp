/*
 * Keeps at most one of the listed panels open by looking at their active flags once per frame.
 * Other code simply activates a panel; lateUpdate() then lets it stay as m_shown or hides it and
 * puts it in m_waiting. Closing the shown panel frees the place for the front of that line.
 */
#include "menus/panel_queue.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace lw {

int PanelQueue::rank(const GameObject* panel) const {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].get() == panel) return static_cast<int>(i);
    }
    // A panel that is not listed ranks after all listed ones.
    return static_cast<int>(panels.size());
}

void PanelQueue::lateUpdate() {
    GameObject* shown = m_shown.get();
    if (shown && !shown->activeSelf()) shown = nullptr;
    // Dropping dead references first keeps front().get() below from being null.
    std::erase_if(m_waiting, [](const Ref<GameObject>& p) { return !p.get(); });
    // Everything open now but the one shown joins the line; of several opened together, the
    // first in order is shown.
    for (const Ref<GameObject>& ref : panels) {
        GameObject* panel = ref.get();
        if (!panel || panel == shown || !panel->activeSelf()) continue;
        if (!shown) {
            shown = panel;
            continue;
        }
        panel->setActive(false);
        // A waiting panel that is activated again is hidden again but keeps a single place.
        const bool queued =
            std::any_of(m_waiting.begin(), m_waiting.end(),
                        [panel](const Ref<GameObject>& p) { return p.get() == panel; });
        if (!queued) m_waiting.emplace_back(panel);
    }
    // A waiting panel that was opened from outside and is now shown must not open a second time
    // later.
    std::erase_if(m_waiting, [shown](const Ref<GameObject>& p) { return p.get() == shown; });
    std::stable_sort(m_waiting.begin(), m_waiting.end(),
                     [this](const Ref<GameObject>& a, const Ref<GameObject>& b) {
                         return rank(a.get()) < rank(b.get());
                     });
    if (!shown && !m_waiting.empty()) {
        shown = m_waiting.front().get();
        m_waiting.erase(m_waiting.begin());
        shown->setActive(true);
    }
    m_shown = Ref<GameObject>(shown);
}

}  // namespace lw
