/*
 * Turns the input axes and run key into an idle, walking or running state on each update, and
 * announces it through a static event.
 */
#include "platform/ballistics/movement.h"

#include <cmath>

#include "platform/input/input.h"

namespace lw {

Event<int> MovementController::PlayerStateChanged;
Ref<MovementController> MovementController::Instance;

void MovementController::awake() {
    Instance = this;
}

void MovementController::setState(int state) {
    if (state == m_state) return;
    // Stored before the event goes out, so handlers that read currentState() already see the new
    // state.
    m_state = state;
    PlayerStateChanged.invoke(state);
}

void MovementController::update() {
    if (!readInput) return;
    const Input* input = world().findSystem<Input>();
    if (!input) return;
    const Vec2 axes(input->getAxis(Input::kHorizontal), input->getAxis(Input::kVertical));
    if (glm::length(axes) < moveThreshold) {
        setState(kIdle);
    } else {
        setState(input->getKey(runKey) ? kRunning : kWalking);
    }
}

}  // namespace lw
