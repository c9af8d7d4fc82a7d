/*
 * Looks the scope up afresh on each call and, when there is none, leaves ScopeView untouched.
 */
#include "app/longwatch/scope_bridge.h"

#include "platform/ballistics/dynamic_scope.h"
#include "platform/visual/scope_view.h"

namespace lw {

void ScopeBridge::lateFrame() {
    DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get();
    if (!scope) return;
    m_world.system<ScopeView>().show(scope->overlay());
}

}  // namespace lw
