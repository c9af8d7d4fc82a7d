/*
 * Finds a graphic's rectangle and keeps an image's fill between 0 and 1.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace lw {

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

void Image::setFillAmount(float amount) {
    // std::clamp would hand NaN back, so it is tested first.
    m_fillAmount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

}  // namespace lw
