#pragma once
// How a menu button answers a finger: it sinks a little while pressed and plays its click sound
// when it fires; while it cannot be pressed it is dimmed. Buttons whose operation plays a sound
// of its own leave `clickSound` empty, so a press never sounds twice.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/selectable.h"

namespace lw {

class ButtonFeel : public Component {
  public:
    static constexpr float kPressedScale = 0.92f;
    static constexpr Color kOffTint{0.55f, 0.55f, 0.55f, 1.f};

    std::string clickSound;

  protected:
    void awake() override;
    void onDestroy() override;
    void update() override;
    void onDisable() override;

  private:
    void clicked();
    Ref<Button> m_button;
    bool m_shownPressed = false;
    Vec3 m_baseScale{1.f};  // the scale the scene gave it
};

}  // namespace lw
