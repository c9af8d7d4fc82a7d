#include "mission/gate_health_script.h"

#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "mission/game_manager.h"
#include "platform/engine/instance.h"
#include "platform/physics/collider.h"
#include "platform/sdk/analytics.h"

namespace lw {

namespace {
constexpr float kDamagePerStrike = 0.5f;
}

void GateHealthScript::start() {
    _healthbar->setMaxValue(Health);
    _healthbar->setValue(Health);
}

// No lower clamp: strikes after the break keep lowering the health but report nothing.
void GateHealthScript::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Hand")) return;
    Health -= kDamagePerStrike;
    _healthbar->setValue(Health);
}

// Runs after the frame's strikes, so several hits in one frame still break the gate once.
void GateHealthScript::lateUpdate() {
    if (Health <= 0.f && !_isDestroy) {
        _isDestroy = true;
        useInstance(GameManager::Instance, "fail the mission for the broken gate",
                    [this](GameManager& manager) { startRoutine(manager._levelFailed()); });
        analytics().logEvent(
            event::ZombieGateBroken(AppController::SelectedMode, AppController::SelectedLevelId));
    }
    if (!_isDestroy) return;
    for (const Ref<Rigidbody>& piece : _rbGate) {
        if (piece) piece->setIsKinematic(false);
    }
}

}  // namespace lw
