/*
 * Copies a content picture onto a UI image, rounding only rounded rectangles' corners.
 */
#include "rewards/kv_reward.h"

namespace lw {

void ImageRef::applyTo(Image& image) const {
    image.sprite = sprite;
    image.color = color;
    image.shape = shape;
    image.cornerRadius = shape == ImageShape::RoundedRectangle ? 6.f : 0.f;
}

}  // namespace lw
