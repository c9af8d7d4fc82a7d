#pragma once
// The player's movement state. The player stands at a fixed firing position in this game, so the
// controller moves nothing; it reports what the player is doing (standing, walking, running) for
// the weapon, which drops the scope and takes the run pose while the player runs.
//
// It reads the "Horizontal" and "Vertical" axes and a run key when an input service exists, or
// takes its state from setState.

#include "platform/engine/world.h"
#include "platform/input/keys.h"

namespace lw {

class MovementController : public Component {
  public:
    static constexpr int kIdle = 0;
    static constexpr int kWalking = 1;
    static constexpr int kRunning = 2;

    // The new state, each time it changes.
    static Event<int> PlayerStateChanged;
    // The controller that woke last.
    static Ref<MovementController> Instance;

    // ---- scene data ----
    bool readInput = true;
    Key runKey = Key::LeftShift;
    float moveThreshold = 0.1f;  // axis length below which the player stands

    int currentState() const { return m_state; }
    // Raises PlayerStateChanged when the state differs from the current one.
    void setState(int state);

  protected:
    void awake() override;
    void update() override;

  private:
    int m_state = kIdle;
};

}  // namespace lw
