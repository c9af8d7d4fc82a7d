/*
 * Turns a screen size into pixels per canvas unit, and keeps the canvas registered with UiSystem
 * while it is enabled. scaleFactor() and size() both take the Device's screen size through
 * scaleFactorFor(). Settings that give no usable scale fall back to 1 there.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_system.h"

namespace lw {

float Canvas::scaleFactorFor(Vec2 screenSize) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        return constantScaleFactor > 0.f && std::isfinite(constantScaleFactor) ? constantScaleFactor
                                                                               : 1.f;
    }
    // The negated comparisons also catch NaN, which a plain <= 0 test would let through.
    if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f) || !(screenSize.x > 0.f) ||
        !(screenSize.y > 0.f)) {
        return 1.f;
    }
    if (scaleMode == ScaleMode::FitReference) {
        return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    }
    // Opposite changes cancel in logarithms: half the width and twice the height give -1 and 1, so
    // a match of 0.5 returns exp2(0) = 1.
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(world().system<Device>().screenSize());
}

Vec2 Canvas::size() const {
    const Vec2 screen = world().system<Device>().screenSize();
    return screen / scaleFactorFor(screen);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().getComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::onEnable() {
    world().system<UiSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace lw
