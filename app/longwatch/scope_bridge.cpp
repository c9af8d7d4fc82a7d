#include "app/longwatch/scope_bridge.h"

#include <cmath>
#include <string>

#include "platform/ballistics/dynamic_scope.h"
#include "platform/visual/scope_view.h"

namespace lw {

void fillScopeView(const ScopeOverlay& overlay, int screenWidth, ScopeView& view) {
    view.visible = overlay.shown;
    view.zoomLabel = overlay.zoomLabel;
    view.marks.clear();
    const float height = static_cast<float>(overlay.screenHeight);
    if (!(height > 0.f) || !(overlay.maskRadius > 0.f) || screenWidth <= 0) {
        view.visible = false;
        return;
    }
    view.centre = {overlay.maskCenter.x / static_cast<float>(screenWidth),
                   1.f - overlay.maskCenter.y / height};  // the view counts from the top
    view.radius = overlay.maskRadius / height;
    // The scope camera's field of view spans the screen height; the circle sees a share of it.
    const float halfTangent = std::tan(glm::radians(overlay.fieldOfView) * 0.5f);
    view.fieldOfView = glm::degrees(2.f * std::atan(halfTangent * 2.f * view.radius));
    for (const DropMark& m : overlay.marks) {
        view.marks.push_back({static_cast<float>(m.range), m.screenOffset / overlay.maskRadius,
                              std::to_string(m.range)});
    }
}

void ScopeBridge::lateFrame() {
    DynamicScopeSystem* scope = DynamicScopeSystem::Instance.get();
    if (!scope) return;
    ScopeView& view = m_world.system<ScopeView>();
    const ScopeOverlay& overlay = scope->overlay();
    const int width = static_cast<int>(std::lround(overlay.maskCenter.x * 2.f));
    fillScopeView(overlay, width, view);
}

}  // namespace lw
