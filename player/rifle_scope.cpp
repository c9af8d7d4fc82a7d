#include "player/rifle_scope.h"

#include <algorithm>

#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw {

void RifleScope::apply() {
    useInstance(DynamicScopeSystem::Instance, "give the scope the rifle's zoom",
                [this](DynamicScopeSystem& scope) {
                    scope.m_zoomLevels = zoomLevels;
                    scope.setWeaponObject(&transform().root().gameObject());
                    Slider* bar = scope._zoomBar.get();
                    if (!bar) {
                        log::warn("rifle scope: the scope has no zoom slider");
                        return;
                    }
                    // Widened first, so the value never leaves the range on the way and the
                    // slider reports nothing: moving it here is not the player zooming.
                    bar->setMinValue(std::min(bar->minValue(), sliderMin));
                    bar->setMaxValue(std::max(bar->maxValue(), sliderMax));
                    bar->setValueWithoutNotify(sliderMin);
                    bar->setMinValue(sliderMin);
                    bar->setMaxValue(sliderMax);
                });
}

}  // namespace lw
