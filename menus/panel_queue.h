#pragma once
// One panel at a time: a panel that opens while another is up waits its turn, and the next in
// line opens once the one shown closes. A fresh install opens the name box, the daily gift and
// the prize wheel together; a player meets them one after another, in the order of `panels`.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lw {

class GameObject;

class PanelQueue : public Component {
  public:
    std::vector<Ref<GameObject>> panels;  // first shown first

    GameObject* shown() const { return m_shown.get(); }
    std::size_t waiting() const { return m_waiting.size(); }

  protected:
    // After every per-frame step, so that what opened this frame is sorted before it is drawn.
    void lateUpdate() override;

  private:
    int rank(const GameObject* panel) const;

    Ref<GameObject> m_shown;
    std::vector<Ref<GameObject>> m_waiting;  // in the order of `panels`
};

}  // namespace lw
